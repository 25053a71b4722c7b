import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// The network state in the title bar: a glowing dot and a label in the state's colour
// on a faint pill of the same colour; its tooltip names the node, shown on hover and on
// keyboard focus.
Rectangle {
    id: pill
    property color stateColor: Theme.warning
    property string label
    property string tooltip

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 24
    radius: height / 2
    color: Qt.rgba(pill.stateColor.r, pill.stateColor.g, pill.stateColor.b, 0.12)
    activeFocusOnTab: true
    Accessible.role: Accessible.StaticText
    Accessible.name: "Network " + pill.label
    Accessible.description: pill.tooltip

    FocusRing {
        id: ring
        radius: pill.radius
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Item {
            width: 7
            height: 7
            anchors.verticalCenter: parent.verticalCenter
            SoftShadow {
                anchors.fill: parent
                color: Qt.rgba(pill.stateColor.r, pill.stateColor.g, pill.stateColor.b, 0.7)
                cornerRadius: 3.5
                blurRadius: 6
            }
            Rectangle {
                anchors.fill: parent
                radius: 3.5
                color: pill.stateColor
            }
        }
        Text {
            objectName: "networkPillLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.label
            color: Theme.smallText(pill.stateColor)
            font: Theme.body(11, 700)
        }
    }

    HoverHandler {
        id: hover
    }
    ToolTip.visible: (hover.hovered || ring.shown) && pill.tooltip !== ""
    ToolTip.text: pill.tooltip
    ToolTip.delay: 500
}
