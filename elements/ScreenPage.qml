import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A screen opened on the stack: the title bar with its back action over the content.
// `backEnabled: false` keeps the user on the screen while its own operation runs;
// `toastClearance` is the height of a bar at the bottom that toasts float above.
// Escape goes back; `initialFocus` takes the keyboard focus when the screen comes up.
FocusScope {
    id: page
    property string title
    property bool backEnabled: true
    property real toastClearance: 0
    // Set by a screen that leaves on its own terms (with a result): the back action then
    // only asks through `backRequested`.
    property bool handlesBack: false
    signal backRequested()
    // Readers know the screen by its title.
    Accessible.role: Accessible.Pane
    Accessible.name: page.title

    function goBack() {
        if (page.handlesBack)
            page.backRequested()
        else if (page.backEnabled)
            Navigation.pop()
    }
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
        onBack: page.goBack()
    }
    Item {
        id: body
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
    Keys.onEscapePressed: page.goBack()
}
