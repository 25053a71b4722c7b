import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A round icon button with its name as tooltip.
ToolButton {
    id: button
    property string glyph
    property string tip
    property color tint: Theme.white

    implicitWidth: 44
    implicitHeight: 44
    hoverEnabled: true
    Accessible.name: button.tip
    ToolTip.visible: button.hovered || button.visualFocus
    ToolTip.delay: 600
    ToolTip.text: button.tip
    contentItem: Icon {
        glyph: button.glyph
        size: 22
        color: button.enabled ? button.tint : Theme.muted
    }
    background: Rectangle {
        radius: 22
        color: Theme.white
        opacity: button.down ? 0.12 : (button.hovered ? 0.06 : 0)
    }
    FocusRing {
        radius: 22
    }
}
