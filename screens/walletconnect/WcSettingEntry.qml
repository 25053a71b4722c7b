import QtQuick
import Qelt.Elements

// One WalletConnect setting on the connected apps screen: its title, a field with the
// value in use, its error, a note, and "Save" and "Reset to default".
Column {
    id: entry
    property string title
    property string value
    property string defaultValue
    property string error
    property string note
    property string key
    property alias field: field
    signal save(string text)

    spacing: 0

    SectionLabel {
        width: entry.width
        text: entry.title
    }
    Item { width: 1; height: 10 }
    AppTextField {
        id: field
        objectName: entry.key + "Field"
        width: entry.width
        monospace: true
        font: Theme.mono(13)
        text: entry.value
        placeholderText: entry.defaultValue !== "" ? entry.defaultValue : "none"
        hasError: entry.error !== ""
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase | Qt.ImhUrlCharactersOnly
        Accessible.name: entry.title
        onAccepted: entry.save(field.text)
    }
    Item { width: 1; height: entry.error !== "" ? 8 : 0 }
    BodyText {
        objectName: entry.key + "Error"
        width: entry.width
        visible: entry.error !== ""
        text: entry.error
        color: Theme.error
        size: 13
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: entry.note !== "" ? 8 : 0 }
    BodyText {
        width: entry.width
        visible: entry.note !== ""
        text: entry.note
        muted: true
        size: 12
        wrapMode: Text.Wrap
    }
    Row {
        spacing: 4
        TextButton {
            objectName: entry.key + "Save"
            text: "Save"
            textColor: Theme.accent
            enabled: field.text.trim() !== entry.value
            onClicked: entry.save(field.text)
        }
        TextButton {
            objectName: entry.key + "Reset"
            text: "Reset to default"
            textColor: Theme.muted
            font: Theme.body(13, 600)
            onClicked: {
                field.text = entry.defaultValue
                entry.save("")
            }
        }
    }
}
