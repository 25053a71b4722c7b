import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// The logo as the button that opens the side menu in the narrow layout.
AbstractButton {
    id: button
    implicitWidth: 48
    implicitHeight: 48
    Accessible.name: "Open menu"
    ToolTip.visible: button.hovered
    ToolTip.text: "Menu"
    ToolTip.delay: 500
    hoverEnabled: true

    FocusRing {
        radius: width / 2
    }

    contentItem: Item {
        NorvaleLogo {
            anchors.centerIn: parent
            width: 37.5
            height: 37.5
            size: 37.5
        }
    }
    background: Rectangle {
        radius: width / 2
        color: Theme.white
        opacity: button.down ? 0.12 : (button.hovered ? 0.06 : 0)
    }
}
