import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A second action beside a filled button: outlined, full width, 58 high. An optional
// `glyph` (from Icons) stands before the text.
Button {
    id: control
    property string glyph: ""
    // Why the button is disabled, for readers ("" says only that it is).
    property string disabledReason: ""

    implicitHeight: Theme.buttonHeight
    implicitWidth: Math.max(200, contentItem.implicitWidth + 48)
    padding: 0
    font: Theme.body(16, 700)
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
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: "transparent"
        border.color: Theme.border
        border.width: Theme.outlineWidth
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.white
            opacity: control.down ? 0.12 : (control.hovered && control.enabled ? 0.05 : 0)
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }
}
