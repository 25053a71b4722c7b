pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Documents

// Adds a document type of the user's own and lists, with a remove button each, the types
// added on this device. Adding closes it with `chosen(slug)`; "Close" gives nothing.
AppDialog {
    id: dialog
    objectName: "docTypesDialog"
    title: "Add a document type"
    width: Math.min(parent ? parent.width - 48 : 0, 420)
    signal chosen(string slug)

    onAboutToShow: {
        nameField.text = ""
        types.clearError()
    }
    onOpened: nameField.forceActiveFocus()

    DocTypesModel {
        id: types
        onAdded: slug => {
            dialog.close()
            dialog.chosen(slug)
        }
    }

    Column {
        width: parent.width
        spacing: 10

        AppTextField {
            id: nameField
            objectName: "docTypeNameField"
            width: parent.width
            placeholderText: "For example: Payslip"
            hasError: types.error !== ""
            inputMethodHints: Qt.ImhNoPredictiveText
            Accessible.name: "Document type"
            Accessible.description: types.error
            onTextEdited: types.clearError()
            onAccepted: types.add(nameField.text)
        }
        BodyText {
            objectName: "docTypeError"
            visible: types.error !== ""
            width: parent.width
            leftPadding: 16
            text: types.error
            size: 12
            color: Theme.error
        }
        BodyText {
            width: parent.width
            text: "Kept on this device only. Anyone checking a page sees the type as words, for example \"Bank statement\"."
            size: 13
            muted: true
        }
        Column {
            visible: types.customTypes.length > 0
            width: parent.width
            spacing: 4
            topPadding: 6
            SectionLabel {
                width: parent.width
                text: "Added on this device"
            }
            Repeater {
                model: types.customTypes
                Item {
                    id: typeRow
                    required property var modelData
                    objectName: "docTypeRow_" + typeRow.modelData.slug
                    width: parent.width
                    height: 44
                    BodyText {
                        anchors.left: parent.left
                        anchors.right: removeButton.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: typeRow.modelData.label
                        size: 15
                        weight: 600
                        elide: Text.ElideRight
                        wrapMode: Text.NoWrap
                    }
                    SignIconButton {
                        id: removeButton
                        objectName: "docTypeRemove_" + typeRow.modelData.slug
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.trash
                        tip: "Remove"
                        Accessible.name: "Remove " + typeRow.modelData.label
                        enabled: !types.busy
                        onClicked: types.remove(typeRow.modelData.slug)
                    }
                }
            }
        }
        Row {
            anchors.right: parent.right
            spacing: 8
            topPadding: 6
            TextButton {
                objectName: "docTypesClose"
                text: "Close"
                onClicked: dialog.close()
            }
            TextButton {
                objectName: "docTypesAdd"
                text: "Add"
                textColor: Theme.accent
                enabled: !types.busy
                onClicked: types.add(nameField.text)
            }
        }
    }
}
