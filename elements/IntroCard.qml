import QtQuick
import Qelt.Elements

// The card at the top of a creation tab: what the tab makes, a few facts, and the
// action that starts it, or the reason it is not available.
Item {
    id: card
    property string icon
    property string title
    property string text
    // [{label, value}]
    property var facts: []
    property string actionLabel
    property bool canAct: true
    property string blockedText
    signal action()

    implicitWidth: 360
    implicitHeight: content.implicitHeight + 40

    DiagonalGradientBox {
        anchors.fill: parent
        radius: 24
        startColor: Theme.accentDark
        endColor: Theme.surface
        endStop: 0.75
        borderColor: Theme.border
        borderWidth: 1
    }

    Column {
        id: content
        x: 20
        y: 20
        width: card.width - 40

        Row {
            width: parent.width
            spacing: 10
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: card.icon
                size: 24
                color: Theme.white
            }
            DisplayText {
                objectName: "introCardTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 34
                text: card.title
                size: 22
                wrapMode: Text.Wrap
            }
        }
        Item { width: 1; height: 10 }
        BodyText {
            width: parent.width
            text: card.text
            size: 14
            color: Qt.rgba(1, 1, 1, 0.8)
        }
        Item { width: 1; height: 14 }
        Repeater {
            model: card.facts
            Item {
                id: fact
                required property var modelData
                width: parent ? parent.width : 0
                height: Math.max(factLabel.implicitHeight, factValue.implicitHeight) + 6
                BodyText {
                    id: factLabel
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width * 0.5
                    text: fact.modelData.label
                    size: 13
                    muted: true
                }
                BodyText {
                    id: factValue
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width * 0.5
                    horizontalAlignment: Text.AlignRight
                    text: fact.modelData.value
                    size: 14
                    weight: 800
                }
            }
        }
        Item { width: 1; height: 14 }
        FilledButton {
            id: actionButton
            objectName: "introCardAction"
            visible: card.canAct
            width: parent.width
            text: card.actionLabel
            onClicked: card.action()
            contentItem: Item {
                implicitWidth: children[0].implicitWidth
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.add
                        size: 20
                        color: Theme.white
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.actionLabel
                        font: Theme.body(16, 700)
                        color: Theme.white
                    }
                }
            }
        }
        BodyText {
            objectName: "introCardBlocked"
            visible: !card.canAct
            width: parent.width
            text: card.blockedText
            size: 13
            weight: 600
            color: Theme.warning
        }
    }
}
