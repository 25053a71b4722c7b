import QtQuick
import Qelt.Elements
import Qelt.Verifier

// Asks for a new verifier's address and the name people will see. "Continue" gives the
// trimmed address and the name as typed; closing the sheet otherwise gives nothing.
BottomSheet {
    id: sheet
    title: "Add a verifier"
    objectName: "addVerifierSheet"
    // The rules of the fields.
    required property VerifiersModel rules
    signal continued(string address, string name)

    function start() {
        addressBlock.text = ""
        nameBlock.text = ""
        sheet.open()
    }

    Column {
        width: parent.width
        spacing: 16

        BodyText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Add a verifier"
            size: 15
            weight: 600
            muted: true
        }
        FormFieldBlock {
            id: addressBlock
            objectName: "verifierAddressBlock"
            width: parent.width
            label: "Their address"
            hint: "cosmos1…"
            monospace: true
            errorText: sheet.rules.addressError(addressBlock.text)
        }
        FormFieldBlock {
            id: nameBlock
            objectName: "verifierNameBlock"
            width: parent.width
            label: "Name shown to the people they verify"
            hint: "e.g. Norvale Port of Spain office"
            errorText: sheet.rules.nameError(nameBlock.text)
            helpText: nameBlock.text.length + " / 64"
            Binding {
                target: nameBlock.field
                property: "maximumLength"
                value: 64
            }
        }
        FilledButton {
            objectName: "continueAddButton"
            width: parent.width
            text: "Continue"
            enabled: sheet.rules.canContinue(addressBlock.text, nameBlock.text)
            onClicked: {
                sheet.close()
                sheet.continued(addressBlock.text, nameBlock.text)
            }
        }
    }
}
