import QtQuick
import Qelt

// The last look before a transfer is signed: the amount, the recipient, the memo, the
// fee and, for the native coin, the total. Only "Confirm and send" proceeds (`confirmed`);
// "Cancel" and dismissing the sheet close it and nothing happens. While another payment is
// pending it says so, and "Confirm and send" waits for the user's tick.
BottomSheet {
    id: sheet
    title: "Confirm send"
    objectName: "confirmSheet"
    property string recipient
    property string amountText
    // "" when there is no total (a token: its total would mix two denominations).
    property string totalText
    // The network fee in qelm, as decimal text.
    property string fee
    property string memo
    signal confirmed()

    confirmItem: confirmButton
    onAboutToShow: pendingWarning.reset()

    Column {
        width: parent.width
        spacing: 0

        DisplayText {
            objectName: "confirmTitle"
            width: parent.width
            text: "Confirm send"
            size: 20
            weight: 600
        }
        Item { width: 1; height: 20 }
        DisplayText {
            objectName: "confirmAmount"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.amountText
            size: 36
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 20 }
        Panel {
            width: parent.width
            Column {
                width: parent.width
                InfoRow {
                    objectName: "confirmTo"
                    width: parent.width
                    label: "To"
                    value: Format.shortAddress(sheet.recipient, 14, 8)
                    valueStyle: "mono"
                }
                InfoRow {
                    objectName: "confirmMemo"
                    width: parent.width
                    visible: sheet.memo !== ""
                    label: "Memo"
                    value: sheet.memo
                }
                InfoRow {
                    objectName: "confirmFee"
                    width: parent.width
                    label: "Network fee"
                    value: Format.formatAmount(sheet.fee) + " Qelt"
                }
                Rectangle {
                    visible: sheet.totalText !== ""
                    width: parent.width
                    height: 1
                    color: Theme.border
                }
                InfoRow {
                    objectName: "confirmTotal"
                    width: parent.width
                    visible: sheet.totalText !== ""
                    label: "Total"
                    value: sheet.totalText
                    emphasised: true
                }
            }
        }
        Item { width: 1; height: 20 }
        PendingWarning {
            id: pendingWarning
            width: parent.width
        }
        FilledButton {
            id: confirmButton
            objectName: "confirmSendButton"
            width: parent.width
            enabled: pendingWarning.acknowledged
            text: "Confirm and send"
            onClicked: {
                sheet.close()
                sheet.confirmed()
            }
        }
        Item { width: 1; height: 6 }
        TextButton {
            objectName: "cancelSendButton"
            width: parent.width
            text: "Cancel"
            onClicked: sheet.close()
        }
    }
}
