pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements

// The last look before an asset message is signed: the form's title, the summary with
// its rows, the fees and what the wallet pays. Only "Confirm and sign" proceeds.
BottomSheet {
    id: sheet
    confirmItem: confirmButton
    onAboutToShow: pendingWarning.reset()
    title: sheet.review.title || ""
    objectName: "assetConfirmSheet"
    // The form model's review() data.
    property var review: ({})
    signal confirmed()

    Column {
        width: parent.width

        BodyText {
            objectName: "assetConfirmHeading"
            width: parent.width
            text: sheet.review.heading || ""
            size: 14
            weight: 700
            muted: true
        }
        Item { width: 1; height: 14 }
        DisplayText {
            objectName: "assetConfirmTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.review.title || ""
            size: 30
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 18 }
        Panel {
            width: parent.width
            Column {
                width: parent.width
                Repeater {
                    model: sheet.review.rows || []
                    InfoRow {
                        required property var modelData
                        required property int index
                        objectName: "assetConfirmRow_" + index
                        width: parent ? parent.width : 0
                        label: modelData.label
                        value: modelData.value
                    }
                }
                InfoRow {
                    objectName: "assetConfirmFee"
                    visible: (sheet.review.feeText || "") !== ""
                    width: parent.width
                    label: sheet.review.feeLabel || ""
                    value: sheet.review.feeText || ""
                }
                InfoRow {
                    objectName: "assetConfirmNetworkFee"
                    width: parent.width
                    label: "Network fee"
                    value: sheet.review.networkFeeText || ""
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.border
                }
                InfoRow {
                    objectName: "assetConfirmTotal"
                    width: parent.width
                    label: "You pay"
                    value: sheet.review.totalText || ""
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
            enabled: pendingWarning.acknowledged
            objectName: "assetConfirmButton"
            width: parent.width
            text: "Confirm and sign"
            onClicked: {
                sheet.close()
                sheet.confirmed()
            }
        }
        Item { width: 1; height: 6 }
        TextButton {
            objectName: "assetCancelButton"
            width: parent.width
            text: "Cancel"
            onClicked: sheet.close()
        }
    }
}
