import QtQuick
import Qelt.Elements

// The content of a button with a leading symbol: the glyph and the text, centred.
Item {
    id: label
    property string glyph
    property string text
    property color color: label.enabled ? Theme.white : Theme.muted

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 10
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            visible: label.glyph !== ""
            glyph: label.glyph
            size: 20
            color: label.color
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: label.text
            font: Theme.body(16, 700)
            color: label.color
        }
    }
}
