import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A round icon action of a title bar, with its tooltip.
ToolButton {
    id: button
    property string glyph
    property string tip

    implicitWidth: 48
    implicitHeight: 48
    Accessible.name: button.tip
    ToolTip.visible: (button.hovered || button.visualFocus) && button.tip !== ""
    ToolTip.text: button.tip
    ToolTip.delay: 500

    FocusRing {
        radius: width / 2
    }

    contentItem: Icon {
        glyph: button.glyph
        size: 24
        color: Theme.white
    }
    background: Rectangle {
        radius: width / 2
        color: Theme.white
        opacity: button.down ? 0.12 : (button.hovered ? 0.06 : 0)
    }
}
