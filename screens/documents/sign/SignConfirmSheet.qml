pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements

// The last look before a page is signed: what is signed, how it prints and the fees, and
// a warning when the PDF already carries a digital signature. Only "Confirm and sign"
// proceeds (`confirmed`); "Cancel" and dismissing do nothing.
BottomSheet {
    id: sheet
    confirmItem: confirmButton
    title: "Sign this page"
    objectName: "signConfirmSheet"
    // [{label, value, emphasised}]
    property var rows: []
    property var fees: []
    property string warning
    signal confirmed()


    function show(data: var) {
        sheet.rows = data.rows
        sheet.fees = data.fees
        sheet.warning = data.warning
        sheet.open()
    }

    component SheetRow: InfoRow {
        required property var modelData
        objectName: "signConfirmRow_" + modelData.label
        width: parent ? parent.width : 0
        labelWidth: 120
        label: modelData.label
        value: modelData.value
        emphasised: modelData.emphasised
    }

    Column {
        width: parent.width
        spacing: 0

        DisplayText {
            width: parent.width
            text: "Sign this page"
            size: 20
            weight: 600
        }
        Item { width: 1; height: 16 }
        Panel {
            width: parent.width
            Column {
                width: parent.width
                Repeater {
                    model: sheet.rows
                    delegate: SheetRow {}
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.border
                }
                Repeater {
                    model: sheet.fees
                    delegate: SheetRow {}
                }
            }
        }
        Item { width: 1; height: 14 }
        Row {
            visible: sheet.warning !== ""
            width: parent.width
            spacing: 8
            bottomPadding: 12
            Icon {
                glyph: Icons.warning
                size: 18
                color: Theme.warning
            }
            BodyText {
                objectName: "signConfirmWarning"
                width: parent.width - 26
                text: sheet.warning
                size: 13
                color: Theme.warning
            }
        }
        BodyText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Read it once more: the signed text cannot be changed. To correct it, withdraw it and sign a new page."
            size: 13
            muted: true
        }
        Item { width: 1; height: 18 }
        FilledButton {
            id: confirmButton
            objectName: "signConfirmButton"
            width: parent.width
            text: "Confirm and sign"
            onClicked: {
                sheet.close()
                sheet.confirmed()
            }
        }
        Item { width: 1; height: 6 }
        TextButton {
            objectName: "signCancelButton"
            width: parent.width
            text: "Cancel"
            onClicked: sheet.close()
        }
    }
}
