import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// One signed page in the list: a document icon (amber until the network has confirmed
// it, then green; amber again when the network no longer knows it), its title, its type
// line when it has a name, the first line of its text, the status and a chevron.
AbstractButton {
    id: tile
    property string title
    property string typeLine
    property string firstLine
    property string statusText
    property bool missing: false
    property bool confirmed: false

    implicitWidth: 320
    implicitHeight: texts.implicitHeight + 32
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: tile.title + ", " + tile.statusText

    FocusRing {
        radius: 20
    }
    background: Rectangle {
        radius: 20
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
        Rectangle {
            id: badge
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: 42
            height: 42
            radius: 12
            color: Theme.toneAlpha(tile.confirmed && !tile.missing ? "success" : "warning", 0.14)
            Icon {
                objectName: "signedTileIcon"
                anchors.centerIn: parent
                glyph: Icons.document
                size: 22
                color: Theme.tone(tile.confirmed && !tile.missing ? "success" : "warning")
            }
        }
        Column {
            id: texts
            anchors.left: badge.right
            anchors.leftMargin: 14
            anchors.right: chevron.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            BodyText {
                objectName: "signedTileTitle"
                width: parent.width
                text: tile.title
                size: 15
                weight: 700
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            BodyText {
                visible: tile.typeLine !== ""
                width: parent.width
                text: tile.typeLine
                size: 12
                muted: true
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            BodyText {
                width: parent.width
                text: tile.firstLine
                size: 13
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            BodyText {
                objectName: "signedTileStatus"
                width: parent.width
                text: tile.statusText
                size: 12
                weight: 700
                color: tile.confirmed && !tile.missing ? Theme.muted : Theme.warning
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.chevronRight
            size: 22
            color: Theme.muted
        }
    }
}
