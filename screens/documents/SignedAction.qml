import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// An action of the signed page screen: outlined, full width, an icon before its text,
// in the tone it is given.
Button {
    id: control
    property string glyph
    property string tone: ""

    readonly property color ink: !control.enabled ? Theme.muted : control.tone !== "" ? Theme.tone(control.tone) : Theme.white
    implicitHeight: 52
    implicitWidth: Math.max(200, contentItem.implicitWidth + 48)
    padding: 0
    font: Theme.body(15, 700)
    Accessible.name: control.text

    FocusRing {
        radius: Theme.buttonRadius
    }
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        Row {
            anchors.centerIn: parent
            spacing: 10
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: control.glyph
                size: 20
                color: control.ink
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                color: control.ink
            }
        }
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: "transparent"
        border.color: control.tone !== "" && control.enabled ? Theme.toneAlpha(control.tone, 0.5) : Theme.border
        border.width: Theme.outlineWidth
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.white
            opacity: control.down ? 0.12 : (control.hovered && control.enabled ? 0.05 : 0)
        }
    }
}
