import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A check box at the start of its line: red when ticked, an outlined square otherwise.
CheckBox {
    id: control
    padding: 0
    spacing: 12
    font: Theme.body(14, 500)
    Accessible.name: control.text
    // Why the box cannot be ticked, for readers ("" says only that it cannot).
    property string disabledReason: ""

    indicator: Rectangle {
        x: control.leftPadding
        y: (control.height - height) / 2
        implicitWidth: 20
        implicitHeight: 20
        radius: Theme.checkRadius
        color: control.checked ? Theme.accent : "transparent"
        border.color: control.checked ? Theme.accent : Theme.muted
        border.width: 1.5
        opacity: control.enabled ? 1 : 0.38
        FocusRing {
            target: control
            radius: Theme.checkRadius
        }
        Icon {
            anchors.centerIn: parent
            visible: control.checked
            glyph: Icons.check
            size: 16
            color: Theme.white
        }
    }
    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: Theme.white
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
    }
}
