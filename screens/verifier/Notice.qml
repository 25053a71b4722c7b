import QtQuick
import Qelt.Elements

// A coloured notice: the colour at 10 % behind, at 45 % around, the symbol in the colour
// and the text beside it.
Rectangle {
    id: notice
    property string glyph
    property color tint: Theme.accent
    property string text

    implicitHeight: noticeRow.implicitHeight + 28
    radius: 16
    color: Qt.rgba(notice.tint.r, notice.tint.g, notice.tint.b, 0.10)
    border.color: Qt.rgba(notice.tint.r, notice.tint.g, notice.tint.b, 0.45)
    border.width: 1
    Row {
        id: noticeRow
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 12
        Icon {
            glyph: notice.glyph
            size: 20
            color: notice.tint
        }
        BodyText {
            objectName: "noticeText"
            width: parent.width - 32
            text: notice.text
            size: 13
        }
    }
}
