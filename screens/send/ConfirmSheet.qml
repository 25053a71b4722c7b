import QtQuick
import Qelt.Elements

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
    // The focus opens on the summary, so that a reader hears what would be sent first.
    initialFocus: summary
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
            id: summary
            objectName: "confirmAmount"
            activeFocusOnTab: true
            Accessible.name: "Send " + sheet.amountText + " to " + sheet.recipient
                             + (sheet.memo !== "" ? ", memo " + sheet.memo : "")
                             + ", network fee " + Format.formatAmount(sheet.fee) + " Qelt"
                             + (sheet.totalText !== "" ? ", total " + sheet.totalText : "")
            FocusRing {
                radius: 12
            }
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
                    objectName: "confirmContact"
                    width: parent.width
                    readonly property string contact: Contacts.count >= 0 ? Contacts.nameFor(sheet.recipient) : ""
                    visible: contact !== ""
                    label: "Contact"
                    value: contact
                }
                InfoRow {
                    objectName: "confirmTo"
                    width: parent.width
                    label: "To"
                    value: Format.shortAddress(sheet.recipient, 14, 8)
                    valueStyle: "mono"
                }
                BodyText {
                    objectName: "confirmLookAlike"
                    readonly property string warning: Contacts.count >= 0 ? Contacts.lookAlikeWarning(sheet.recipient) : ""
                    visible: warning !== ""
                    width: parent.width
                    leftPadding: 8
                    rightPadding: 8
                    bottomPadding: 6
                    size: 13
                    weight: 700
                    color: Theme.accentLight
                    text: warning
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
