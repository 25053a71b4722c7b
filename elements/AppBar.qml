import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// The title bar of a pushed screen: the back action and the title at the start.
Rectangle {
    id: bar
    property string title
    property bool backEnabled: true
    signal back()

    implicitHeight: Theme.appBarHeight
    color: Theme.background

    ToolButton {
        id: backButton
        objectName: "backButton"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 48
        height: 48
        enabled: bar.backEnabled
        onClicked: bar.back()
        Accessible.name: "Back"
        FocusRing {
            radius: 24
        }
        contentItem: Icon {
            glyph: Icons.arrowBack
            color: backButton.enabled ? Theme.white : Theme.muted
        }
        background: Rectangle {
            radius: 24
            color: Theme.white
            opacity: backButton.down ? 0.12 : (backButton.hovered ? 0.06 : 0)
        }
    }
    DisplayText {
        objectName: "appBarTitle"
        anchors.left: backButton.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        text: bar.title
        size: 20
        weight: 600
        elide: Text.ElideRight
    }
}
