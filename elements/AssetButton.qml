import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A tappable row naming an asset: its badge, a title over a subtitle, and an up-down
// chevron that says another can be chosen.
AbstractButton {
    id: control
    property string symbol
    property string title
    property string subtitle

    implicitWidth: 320
    implicitHeight: 74
    hoverEnabled: true
    Accessible.name: "Asset " + control.title + ", " + control.subtitle
    Accessible.description: "Choose another asset"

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
            opacity: control.down ? 0.08 : (control.hovered && control.enabled ? 0.04 : 0)
        }
    }
    Item {
        anchors.fill: parent
        TokenBadge {
            id: badge
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            symbol: control.symbol
            size: 42
        }
        Column {
            anchors.left: badge.right
            anchors.leftMargin: 14
            anchors.right: chevron.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            BodyText {
                objectName: "assetButtonTitle"
                width: parent.width
                text: control.title
                size: 15
                weight: 700
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            BodyText {
                objectName: "assetButtonSubtitle"
                width: parent.width
                text: control.subtitle
                size: 13
                muted: true
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            glyph: Icons.unfoldMore
            size: 22
            color: Theme.muted
        }
    }
}
