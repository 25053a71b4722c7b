import QtQuick
import Qelt.Elements

// Adds or edits a contact: name (1 to 40 characters), address and an optional memo, with
// the error of what is typed under the fields. `index` -1 adds; an edited contact can be
// deleted from here.
AppDialog {
    id: dialog
    objectName: "contactDialog"
    property int index: -1
    property string name: ""
    property string address: ""
    property string memo: ""
    property string error: ""
    signal saved(string name)

    title: dialog.index >= 0 ? "Edit contact" : "New contact"
    width: Math.min(parent ? parent.width - 48 : 0, 440)

    onAboutToShow: {
        nameField.text = dialog.name
        addressField.text = dialog.address
        memoField.text = dialog.memo
        dialog.error = ""
    }
    onOpened: (dialog.address !== "" && dialog.name === "" ? nameField : dialog.name === "" ? nameField : addressField).forceActiveFocus()

    function save() {
        dialog.error = Contacts.save(nameField.text, addressField.text, memoField.text, dialog.index)
        if (dialog.error === "") {
            dialog.saved(nameField.text.trim())
            dialog.close()
        }
    }

    Column {
        width: dialog.availableWidth
        spacing: 10
        AppTextField {
            id: nameField
            objectName: "contactNameField"
            width: parent.width
            placeholderText: "Name"
            maximumLength: 40
            onAccepted: addressField.forceActiveFocus()
        }
        BodyText {
            width: parent.width
            size: 12
            muted: true
            leftPadding: 16
            text: nameField.text.length + " / 40"
        }
        AppTextField {
            id: addressField
            objectName: "contactAddressField"
            width: parent.width
            monospace: true
            placeholderText: "cosmos1…"
            Accessible.name: "Address"
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            onAccepted: memoField.forceActiveFocus()
        }
        AppTextField {
            id: memoField
            objectName: "contactMemoField"
            width: parent.width
            placeholderText: "Memo (optional, e.g. an exchange's deposit memo)"
            Accessible.name: "Memo"
            onAccepted: dialog.save()
        }
        Text {
            objectName: "contactError"
            width: parent.width
            visible: dialog.error !== ""
            text: dialog.error
            wrapMode: Text.Wrap
            font: Theme.body(13, 600)
            color: Theme.accentLight
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }
    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 12
        spacing: 4
        TextButton {
            objectName: "contactSave"
            text: "Save"
            onClicked: dialog.save()
        }
        TextButton {
            objectName: "contactCancel"
            text: "Cancel"
            onClicked: dialog.close()
        }
        TextButton {
            objectName: "contactDelete"
            visible: dialog.index >= 0
            text: "Delete"
            textColor: Theme.accentLight
            onClicked: {
                Contacts.remove(dialog.index)
                dialog.close()
            }
        }
    }
}
