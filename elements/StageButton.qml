import QtQuick
import Qelt.Elements

// The action button of a screen that submits a transaction. While `stageText` is set the
// submission runs: the button is disabled and shows a small white spinner and the stage
// on dark red instead of its own text.
FilledButton {
    id: control
    property string stageText: ""
    readonly property bool running: control.stageText !== ""

    enabled: !control.running && control.ready
    Accessible.description: control.stageText
    // Whether the action may run when no submission does.
    property bool ready: true

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        Row {
            anchors.centerIn: parent
            visible: !control.running
            spacing: 10
            Icon {
                visible: control.glyph !== ""
                anchors.verticalCenter: parent.verticalCenter
                glyph: control.glyph
                size: 20
                color: control.enabled ? Theme.white : Theme.muted
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                color: control.enabled ? Theme.white : Theme.muted
            }
        }
        Row {
            anchors.centerIn: parent
            visible: control.running
            spacing: 12
            Spinner {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                color: Theme.white
                strokeWidth: 2.2
            }
            Text {
                objectName: "stageText"
                anchors.verticalCenter: parent.verticalCenter
                text: control.stageText
                font: Theme.body(15, 700)
                color: Theme.white
            }
        }
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: control.running ? Theme.accentDark : control.enabled ? Theme.accent : Theme.raised
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.white
            opacity: control.down ? 0.14 : (control.hovered && control.enabled ? 0.07 : 0)
        }
    }
}
