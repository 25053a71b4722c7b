import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// The main action of a screen: red, full width, 58 high. While `busy` it shows a white
// progress indicator instead of its text. An optional `glyph` (from Icons) stands
// before the text.
Button {
    id: control
    property bool busy: false
    property string glyph: ""
    // Why the button is disabled, for readers ("" says only that it is).
    property string disabledReason: ""

    implicitHeight: Theme.buttonHeight
    implicitWidth: Math.max(200, contentItem.implicitWidth + 48)
    padding: 0
    font: Theme.body(16, 700)
    Accessible.name: control.text
    Accessible.description: control.busy ? "Working" : ""

    FocusRing {
        radius: Theme.buttonRadius
    }

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        Row {
            anchors.centerIn: parent
            visible: !control.busy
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
        Spinner {
            anchors.centerIn: parent
            visible: control.busy
            color: Theme.white
            strokeWidth: 2.5
        }
    }
    background: Rectangle {
        radius: Theme.buttonRadius
        color: control.enabled ? Theme.accent : Theme.raised
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.white
            opacity: control.down ? 0.14 : (control.hovered && control.enabled ? 0.07 : 0)
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }
}
