import QtQuick
import Qelt.Elements

// Shown while the node cannot be reached: the error and a way to the settings (when
// the settings screen exists).
Panel {
    id: banner
    property string text
    property bool canOpenSettings: false

    padding: 14
    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08)
    implicitHeight: Math.max(line.implicitHeight, 24) + 2 * banner.padding

    Item {
        id: line
        width: parent.width
        implicitHeight: Math.max(cloud.height, message.implicitHeight, settings.visible ? settings.implicitHeight : 0)
        height: line.implicitHeight

        Icon {
            id: cloud
            glyph: Icons.cloudOff
            size: 22
            color: Theme.accent
            anchors.verticalCenter: parent.verticalCenter
        }
        BodyText {
            id: message
            objectName: "offlineText"
            anchors.left: cloud.right
            anchors.leftMargin: 12
            anchors.right: settings.visible ? settings.left : parent.right
            anchors.rightMargin: settings.visible ? 8 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: banner.text
            size: 13
        }
        TextButton {
            id: settings
            objectName: "offlineSettingsButton"
            visible: banner.canOpenSettings
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Settings"
            onClicked: Navigation.push("SettingsScreen")
        }
    }
}
