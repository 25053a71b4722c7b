import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A monospace address field: a person icon in front, a paste button at the end that
// asks for the clipboard's text (`pasteRequested`), and the error under it. `text`
// follows its owner; typing reports `edited(text)`.
Column {
    id: block
    property string text
    property string errorText
    signal edited(string text)
    signal pasteRequested()

    spacing: 6

    AppTextField {
        id: field
        objectName: "addressFieldInput"
        width: parent.width
        monospace: true
        placeholderText: "cosmos1…"
        leftPadding: 48
        rightPadding: 52
        hasError: block.errorText !== ""
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        Accessible.name: "Recipient address"
        onTextEdited: block.edited(field.text)
        Binding on text {
            value: block.text
        }

        Icon {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.person
            size: 20
            color: Theme.muted
        }
        ToolButton {
            id: pasteButton
            objectName: "addressPasteButton"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: 44
            hoverEnabled: true
            Accessible.role: Accessible.Button
            Accessible.name: "Paste"
            onClicked: block.pasteRequested()
            ToolTip.visible: pasteButton.hovered
            ToolTip.delay: 600
            ToolTip.text: "Paste"
            contentItem: Icon {
                glyph: Icons.paste
                size: 20
                color: Theme.white
            }
            background: Rectangle {
                radius: 22
                color: Theme.white
                opacity: pasteButton.down ? 0.12 : (pasteButton.hovered ? 0.06 : 0)
            }
        }
    }
    BodyText {
        objectName: "addressFieldError"
        visible: block.errorText !== ""
        width: parent.width
        leftPadding: 16
        text: block.errorText
        size: 12
        color: Theme.error
    }
    // Contacts and recent recipients as the user types; the look-alike warning.
    RecipientSuggestions {
        width: parent.width
        field: field
        typed: block.text
        onChosen: (address, memo) => block.edited(address)
    }
}
