import QtQuick
import Qelt.Elements

// A stamp that cannot be used: a QR symbol, the problem's title in bold amber and its
// detail.
Rectangle {
    id: card
    property string title
    property string detail
    readonly property color tone: "#FFB547"

    implicitHeight: problemRow.implicitHeight + 32
    radius: 22
    color: Qt.rgba(card.tone.r, card.tone.g, card.tone.b, 0.08)
    border.color: Qt.rgba(card.tone.r, card.tone.g, card.tone.b, 0.45)
    border.width: 1
    Accessible.role: Accessible.AlertMessage
    Accessible.name: card.title + ". " + card.detail

    Row {
        id: problemRow
        x: 16
        y: 16
        width: parent.width - 32
        spacing: 14
        Icon {
            glyph: Icons.qrCode
            size: 28
            color: card.tone
        }
        Column {
            width: parent.width - 42
            spacing: 6
            BodyText {
                objectName: "problemTitle"
                width: parent.width
                text: card.title
                size: 16
                weight: 700
                color: card.tone
            }
            BodyText {
                objectName: "problemDetail"
                width: parent.width
                text: card.detail
                size: 14
                muted: true
                lineHeightFactor: 1.4
            }
        }
    }
}
