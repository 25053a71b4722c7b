pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements
import Qelt.Identity

// The last look at the details before they are registered: the normalised name, phone
// and ID, the fees, and a reminder that they must match the ID card. Only "Confirm and
// sign" proceeds (`confirmed`); "Cancel" and dismissing the sheet change nothing.
BottomSheet {
    id: sheet
    confirmItem: confirmButton
    title: "Confirm your details"
    objectName: "registerConfirmSheet"
    // {label, value} of the name, phone and national ID.
    property var rows: []
    property var feeRows: []
    signal confirmed()

    Column {
        width: parent.width
        spacing: 0

        BodyText {
            objectName: "registerConfirmTitle"
            width: parent.width
            text: "Confirm your details"
            size: 15
            weight: 600
            muted: true
        }
        Item { width: 1; height: 16 }
        Panel {
            width: parent.width
            Column {
                width: parent.width
                Repeater {
                    model: sheet.rows
                    delegate: InfoRow {
                        required property var modelData
                        objectName: "confirm" + modelData.label.replace(/ /g, "")
                        width: parent.width
                        label: modelData.label
                        value: modelData.value
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.border
                }
                FeeRows {
                    width: parent.width
                    rows: sheet.feeRows
                }
            }
        }
        Item { width: 1; height: 14 }
        BodyText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "They must match your national ID card exactly, or the admin cannot verify you later."
            size: 13
            muted: true
        }
        Item { width: 1; height: 18 }
        FilledButton {
            id: confirmButton
            objectName: "confirmRegisterButton"
            width: parent.width
            text: "Confirm and sign"
            onClicked: {
                sheet.close()
                sheet.confirmed()
            }
        }
        Item { width: 1; height: 6 }
        TextButton {
            objectName: "cancelRegisterButton"
            width: parent.width
            text: "Cancel"
            onClicked: sheet.close()
        }
    }
}
