import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Settings

// The node endpoint editor: a note, the address field, a test of the node typed, and a
// way back to the default. "Save" answers the trimmed text; nothing changes before it.
AppDialog {
    id: dialog
    objectName: "endpointDialog"
    property string current: ""
    signal saved(string endpoint)

    title: "Node endpoint"
    width: Math.min(parent ? parent.width - 48 : 0, 468)

    onAboutToShow: {
        field.text = dialog.current
        model.clear()
        field.forceActiveFocus()
    }

    EndpointDialogModel {
        id: model
    }

    Column {
        width: dialog.availableWidth
        spacing: 12
        BodyText {
            width: parent.width
            wrapMode: Text.Wrap
            muted: true
            size: 13
            lineHeightFactor: 1.4
            text: "This is the node's REST API. The default is the test network's public gateway, which works from anywhere. Members of the test network can also use the hub directly at its private address, over plain http on port 8090 with the path /api."
        }
        AppTextField {
            id: field
            objectName: "endpointField"
            width: parent.width
            monospace: true
            inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
            placeholderText: model.defaultEndpoint
            Accessible.name: "Node endpoint"
            onAccepted: if (field.text.trim() !== "") save.clicked()
        }
        Text {
            objectName: "endpointResult"
            width: parent.width
            visible: model.result !== ""
            text: model.result
            wrapMode: Text.Wrap
            font: Theme.body(13, 600)
            color: model.success ? Theme.success : Theme.accentText
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        TextButton {
            objectName: "endpointReset"
            text: "Reset to default"
            textColor: Theme.muted
            font: Theme.body(13, 600)
            onClicked: field.text = model.defaultEndpoint
        }
    }
    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 12
        spacing: 4
        TextButton {
            id: save
            objectName: "endpointSave"
            text: "Save"
            textColor: Theme.accent
            onClicked: {
                const text = field.text.trim()
                dialog.close()
                if (text !== "")
                    dialog.saved(text)
            }
        }
        TextButton {
            objectName: "endpointCancel"
            text: "Cancel"
            onClicked: dialog.close()
        }
        TextButton {
            objectName: "endpointTest"
            text: "Test"
            enabled: !model.testing
            glyph: ""
            onClicked: model.test(field.text)
            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.left
                width: 16
                height: 16
                visible: model.testing
                color: Theme.white
            }
        }
    }
}
