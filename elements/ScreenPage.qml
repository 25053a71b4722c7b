import QtQuick
import QtQuick.Controls.Basic
import Qelt

// A screen opened on the stack: the title bar with its back action over the content.
// `backEnabled: false` keeps the user on the screen while its own operation runs;
// `toastClearance` is the height of a bar at the bottom that toasts float above.
// Escape goes back; `initialFocus` takes the keyboard focus when the screen comes up.
FocusScope {
    id: page
    property string title
    property bool backEnabled: true
    property real toastClearance: 0
    property Item initialFocus: null
    default property alias content: body.data

    StackView.onActivated: {
        if (page.initialFocus)
            page.initialFocus.forceActiveFocus()
        else
            page.forceActiveFocus()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    AppBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        title: page.title
        backEnabled: page.backEnabled
        onBack: Navigation.pop()
    }
    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
    Keys.onEscapePressed: if (page.backEnabled) Navigation.pop()
}
