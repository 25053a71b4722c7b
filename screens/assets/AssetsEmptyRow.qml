import QtQuick
import Qelt.Elements

// A panel standing for an empty list: a grey icon and a grey text.
Panel {
    id: row
    property string glyph
    property string text

    Row {
        width: parent.width
        spacing: 12
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: row.glyph
            size: 22
            color: Theme.muted
        }
        BodyText {
            objectName: "emptyRowText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 34
            text: row.text
            size: 14
            muted: true
        }
    }
}
