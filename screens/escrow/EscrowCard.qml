import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// One escrow in the list: the token badge, the amount, who it is with and its number, the
// description on one line, the state in its colour, and a chevron.
AbstractButton {
    id: card
    property string symbol
    property string amountText
    property string counterpartyLine
    property string description
    property string statusText
    property string statusTone: "muted"

    implicitWidth: 320
    implicitHeight: texts.implicitHeight + 32
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: card.amountText + ", " + card.counterpartyLine + ", " + card.statusText

    background: Rectangle {
        radius: 20
        color: Theme.surface
        border.color: card.visualFocus ? Theme.accent : Theme.border
        border.width: card.visualFocus ? 2 : 1
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.white
            opacity: card.down ? 0.06 : (card.hovered ? 0.03 : 0)
        }
    }
    Item {
        anchors.fill: parent
        TokenBadge {
            id: badge
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            symbol: card.symbol
            size: 42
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
                objectName: "escrowCardAmount"
                width: parent.width
                text: card.amountText
                size: 16
                weight: 700
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            BodyText {
                width: parent.width
                text: card.counterpartyLine
                size: 12
                muted: true
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            BodyText {
                visible: card.description !== ""
                width: parent.width
                text: card.description
                size: 13
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            BodyText {
                objectName: "escrowCardStatus"
                width: parent.width
                text: card.statusText
                size: 13
                weight: 700
                color: Theme.tone(card.statusTone)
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
