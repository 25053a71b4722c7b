pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements

// The confirmation of a verifier action: the grey title, the person's name large, the
// rows with the network fee, a note, and the action's button. Only that button proceeds
// (`confirmed`); "Cancel" and every other way of closing answer no (`declined`).
BottomSheet {
    id: sheet
    confirmItem: confirmButton
    title: sheet.request.headline ?? ""
    objectName: "verifierConfirmSheet"
    // {title, headline, rows: [{label, value}], feeText, note, button}
    property var request: ({})
    property bool answered: false
    signal confirmed()
    signal declined()

    function ask(request) {
        sheet.request = request
        sheet.answered = false
        sheet.open()
    }
    onClosed: if (!sheet.answered) sheet.declined()

    Column {
        width: parent.width
        spacing: 0

        BodyText {
            objectName: "verifierConfirmTitle"
            width: parent.width
            text: sheet.request.title ?? ""
            size: 15
            weight: 600
            muted: true
        }
        Item { width: 1; height: 14 }
        DisplayText {
            objectName: "verifierConfirmHeadline"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.request.headline ?? ""
            size: 26
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 16 }
        Panel {
            width: parent.width
            Column {
                width: parent.width
                Repeater {
                    model: sheet.request.rows ?? []
                    delegate: InfoRow {
                        required property var modelData
                        objectName: "verifierConfirm" + modelData.label.replace(/ /g, "")
                        width: parent.width
                        label: modelData.label
                        value: modelData.value
                    }
                }
                InfoRow {
                    objectName: "verifierConfirmFee"
                    width: parent.width
                    label: "Network fee"
                    value: sheet.request.feeText ?? ""
                }
            }
        }
        Item { width: 1; height: 14 }
        BodyText {
            objectName: "verifierConfirmNote"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.request.note ?? ""
            size: 12
            muted: true
        }
        Item { width: 1; height: 18 }
        FilledButton {
            id: confirmButton
            objectName: "verifierConfirmButton"
            width: parent.width
            text: sheet.request.button ?? ""
            onClicked: {
                sheet.answered = true
                sheet.close()
                sheet.confirmed()
            }
        }
        Item { width: 1; height: 6 }
        TextButton {
            objectName: "verifierCancelButton"
            width: parent.width
            text: "Cancel"
            onClicked: sheet.close()
        }
    }
}
