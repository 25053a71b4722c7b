pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements

// The last look before an escrow transaction is signed: the heading in grey, the amount
// large, the rows of the action and the network fee, the explanation, and the action's
// button. Only that button proceeds (`confirmed`); "Cancel" and dismissing do nothing.
BottomSheet {
    id: sheet
    confirmItem: confirmButton
    onAboutToShow: pendingWarning.reset()
    title: sheet.heading
    objectName: "escrowConfirmSheet"
    property string heading
    property string bigText
    property string explanation
    property string button
    // [{label, value}]
    property var rows: []
    signal confirmed()

    // Shows the data of a model's review() or sheet().
    function show(data: var) {
        sheet.heading = data.heading
        sheet.bigText = data.bigText
        sheet.explanation = data.explanation
        sheet.button = data.button
        sheet.rows = data.rows
        sheet.open()
    }

    Column {
        width: parent.width
        spacing: 0

        BodyText {
            objectName: "escrowConfirmHeading"
            width: parent.width
            text: sheet.heading
            size: 15
            weight: 600
            muted: true
        }
        Item { width: 1; height: 16 }
        DisplayText {
            objectName: "escrowConfirmAmount"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.bigText
            size: 34
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 18 }
        Panel {
            width: parent.width
            Column {
                width: parent.width
                Repeater {
                    model: sheet.rows
                    delegate: InfoRow {
                        required property var modelData
                        objectName: "escrowConfirmRow_" + modelData.label
                        width: parent.width
                        labelWidth: 170
                        label: modelData.label
                        value: modelData.value
                    }
                }
                InfoRow {
                    objectName: "escrowConfirmFee"
                    width: parent.width
                    label: "Network fee"
                    value: "0.25 Qelt"
                }
            }
        }
        Item { width: 1; height: 16 }
        BodyText {
            objectName: "escrowConfirmExplanation"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.explanation
            size: 13
            muted: true
        }
        Item { width: 1; height: 20 }
        PendingWarning {
            id: pendingWarning
            width: parent.width
        }
        FilledButton {
            id: confirmButton
            enabled: pendingWarning.acknowledged
            objectName: "escrowConfirmButton"
            width: parent.width
            text: sheet.button
            onClicked: {
                sheet.close()
                sheet.confirmed()
            }
        }
        Item { width: 1; height: 6 }
        TextButton {
            objectName: "escrowConfirmCancel"
            width: parent.width
            text: "Cancel"
            onClicked: sheet.close()
        }
    }
}
