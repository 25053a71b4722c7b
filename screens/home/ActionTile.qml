import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// One of the two main actions under the balance card: an icon in a circle over the
// label. The primary tile's circle is red and glows.
AbstractButton {
    id: tile
    property string glyph
    property bool primary: false

    implicitHeight: 18 + 42 + 12 + label.implicitHeight + 18
    implicitWidth: 160
    hoverEnabled: true
    Accessible.name: tile.text

    FocusRing {
        radius: 22
    }

    background: Rectangle {
        radius: 22
        color: Theme.surface
        border.color: Theme.border
        border.width: 1
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.white
            opacity: tile.down ? 0.06 : (tile.hovered ? 0.03 : 0)
        }
    }
    Item {
        anchors.fill: parent
        Item {
            id: circle
            x: 18
            y: 18
            width: 42
            height: 42
            SoftShadow {
                visible: tile.primary
                anchors.fill: parent
                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.4)
                cornerRadius: 21
                offsetY: 4
                blurRadius: 14
            }
            Rectangle {
                anchors.fill: parent
                radius: 21
                color: tile.primary ? Theme.accent : Theme.white
            }
            Icon {
                anchors.centerIn: parent
                glyph: tile.glyph
                size: 20
                color: tile.primary ? Theme.white : Theme.background
            }
        }
        BodyText {
            id: label
            x: 18
            anchors.top: circle.bottom
            anchors.topMargin: 12
            text: tile.text
            size: 16
            weight: 700
        }
    }
}
