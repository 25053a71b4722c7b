import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// One held NFT: an image placeholder, "#{id}" over its collection, a lock when it cannot
// be sent, and a chevron. Activating it asks for the details sheet.
AbstractButton {
    id: row
    property string title
    property string subtitle
    property bool soulbound: false

    implicitHeight: 64
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: row.title + ", " + row.subtitle

    background: Rectangle {
        radius: 14
        color: Theme.white
        opacity: row.down ? 0.08 : row.hovered || row.visualFocus ? 0.04 : 0
    }
    contentItem: Item {}

    Item {
        anchors.fill: parent
        Rectangle {
            id: thumb
            anchors.verticalCenter: parent.verticalCenter
            width: 42
            height: 42
            radius: 12
            color: Theme.raised
            Icon {
                anchors.centerIn: parent
                glyph: Icons.image
                size: 20
                color: Theme.muted
            }
        }
        Column {
            anchors.left: thumb.right
            anchors.leftMargin: 12
            anchors.right: lock.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            BodyText {
                objectName: "nftRowTitle"
                width: parent.width
                text: row.title
                size: 15
                weight: 800
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            BodyText {
                width: parent.width
                text: row.subtitle
                size: 13
                muted: true
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
        }
        Icon {
            id: lock
            objectName: "nftRowLock"
            anchors.right: chevron.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            visible: row.soulbound
            width: row.soulbound ? lock.size : 0
            glyph: Icons.lock
            size: 18
            color: Theme.muted
            HoverHandler { id: lockHover }
            ToolTip.visible: lockHover.hovered
            ToolTip.text: "Soulbound: cannot be sent"
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.chevronRight
            size: 20
            color: Theme.muted
        }
    }
}
