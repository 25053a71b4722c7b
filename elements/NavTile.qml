import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// An entry of a menu or list of places: an icon in a faint red circle, title over subtitle,
// and a chevron when it leads somewhere.
AbstractButton {
    id: tile
    property string glyph
    property string title
    property string subtitle
    property bool chevron: true

    implicitWidth: 268
    implicitHeight: Math.max(42, texts.implicitHeight) + 2 * 14
    hoverEnabled: true
    Accessible.name: tile.title
    Accessible.description: tile.subtitle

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
            opacity: tile.down ? 0.06 : (tile.hovered && tile.enabled ? 0.03 : 0)
        }
    }
    Item {
        anchors.fill: parent
        Rectangle {
            id: circle
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 42
            height: 42
            radius: 21
            color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.14)
            Icon {
                anchors.centerIn: parent
                glyph: tile.glyph
                size: 20
                color: Theme.accent
            }
        }
        Column {
            id: texts
            anchors.left: circle.right
            anchors.leftMargin: 12
            anchors.right: end.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            BodyText {
                objectName: "navTileTitle"
                width: parent.width
                text: tile.title
                size: 16
                weight: 700
            }
            BodyText {
                objectName: "navTileSubtitle"
                width: parent.width
                text: tile.subtitle
                size: 13
                muted: true
            }
        }
        Icon {
            id: end
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: tile.chevron
            width: tile.chevron ? 22 : 0
            glyph: Icons.chevronRight
            size: 22
            color: Theme.muted
        }
    }
}
