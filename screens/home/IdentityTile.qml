import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// The account's identity in the side menu: the level's icon and word in its colour,
// the transfer limit, and "Register" or a chevron at the end.
AbstractButton {
    id: tile
    // HomeScreenModel.identityEntry of a known identity.
    property var entry: ({})
    readonly property color levelColor: Theme.tone(tile.entry.tone ?? "warning")

    implicitWidth: 268
    implicitHeight: Math.max(42, texts.implicitHeight) + 2 * 14
    hoverEnabled: true
    Accessible.name: (tile.entry.title ?? "") + ", " + (tile.entry.word ?? "")
    Accessible.description: tile.entry.subtitle ?? ""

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
            color: Qt.rgba(tile.levelColor.r, tile.levelColor.g, tile.levelColor.b, 0.14)
            Icon {
                objectName: "identityIcon"
                anchors.centerIn: parent
                glyph: Icons[tile.entry.icon ?? "badge"] ?? ""
                size: 20
                color: tile.levelColor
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
            Row {
                BodyText {
                    anchors.baseline: word.baseline
                    text: (tile.entry.title ?? "") + "  "
                    size: 16
                    weight: 700
                    wrapMode: Text.NoWrap
                }
                BodyText {
                    id: word
                    objectName: "identityWord"
                    text: tile.entry.word ?? ""
                    size: 13
                    weight: 700
                    color: tile.levelColor
                    wrapMode: Text.NoWrap
                }
            }
            BodyText {
                objectName: "identityLimit"
                width: parent.width
                text: tile.entry.subtitle ?? ""
                size: 13
                muted: true
            }
        }
        Item {
            id: end
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: registerText.visible ? registerText.implicitWidth : chevron.visible ? chevron.width : 0
            height: 22
            BodyText {
                id: registerText
                objectName: "identityRegister"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.entry.trailing === "register"
                text: "Register"
                size: 13
                weight: 800
                color: Theme.accentText
                wrapMode: Text.NoWrap
            }
            Icon {
                id: chevron
                objectName: "identityChevron"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.entry.trailing === "chevron"
                glyph: Icons.chevronRight
                size: 22
                color: Theme.muted
            }
        }
    }
}
