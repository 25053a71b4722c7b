import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A quiet action: white text with an optional leading icon.
Button {
    id: control
    // Why the button is disabled, for readers ("" says only that it is).
    property string disabledReason: ""
    property string glyph: ""
    property color textColor: Theme.white

    implicitHeight: 40
    implicitWidth: contentItem.implicitWidth + 24
    padding: 0
    font: Theme.body(14, 700)
    Accessible.name: control.text

    FocusRing {
        radius: 20
    }

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        Row {
            anchors.centerIn: parent
            spacing: 8
            Icon {
                visible: control.glyph !== ""
                glyph: control.glyph
                size: 18
                color: control.enabled ? control.textColor : Theme.muted
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: control.text
                font: control.font
                color: control.enabled ? control.textColor : Theme.muted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
    background: Rectangle {
        radius: 20
        color: Theme.white
        opacity: control.down ? 0.12 : (control.hovered && control.enabled ? 0.06 : 0)
        Behavior on opacity { NumberAnimation { duration: 120 } }
    }
}
