import QtQuick
import Qelt.Elements

// One warning of the request sheet: a tinted panel with a warning sign and the text.
Rectangle {
    id: warning
    property string text
    property color tint: Theme.accent

    height: visible ? Math.max(warningText.implicitHeight, 20) + 28 + 8 : 0
    color: "transparent"
    Accessible.role: Accessible.AlertMessage
    Accessible.name: warning.text

    Rectangle {
        width: parent.width
        height: parent.height - 8
        radius: 16
        color: Qt.rgba(warning.tint.r, warning.tint.g, warning.tint.b, 0.12)
        border.color: Qt.rgba(warning.tint.r, warning.tint.g, warning.tint.b, 0.6)
        border.width: 1
        Icon {
            id: sign
            x: 14
            y: 14
            glyph: Icons.warning
            size: 20
            color: warning.tint
        }
        BodyText {
            id: warningText
            objectName: "requestWarningText"
            x: sign.x + sign.width + 10
            y: 14
            width: parent.width - x - 14
            size: 14
            text: warning.text
            wrapMode: Text.Wrap
        }
    }
}
