import QtQuick
import QtQuick.Controls.Basic
import Qelt

// The application frame: the stack of screens with the root switch at its base, and
// the overlay above it that holds the toasts.
Item {
    id: app
    objectName: "qeltApp"
    // Whether the user works with the keyboard: read here so that the watch on the
    // keyboard starts with the window and its first key counts.
    readonly property bool keyboardUse: A11y.keyboard

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    StackView {
        id: stack
        objectName: "stack"
        anchors.fill: parent
        focus: true
        initialItem: Root {
            objectName: "rootSwitch"
        }
        onDepthChanged: Navigation.setDepth(stack.depth)
        Component.onCompleted: AccessibleTree.markBehindModal(stack)

        pushEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.pageMs; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: Theme.pageMs; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.pageMs; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 1; to: 1.04; duration: Theme.pageMs; easing.type: Easing.OutCubic }
        }
        replaceEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.pageMs; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 0.94; to: 1; duration: Theme.pageMs; easing.type: Easing.OutCubic }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.pageMs; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 1; to: 1.04; duration: Theme.pageMs; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Theme.pageMs; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 1.04; to: 1; duration: Theme.pageMs; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Theme.pageMs; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 1; to: 0.94; duration: Theme.pageMs; easing.type: Easing.OutCubic }
        }
    }

    Connections {
        target: Navigation
        function onPushRequested(screen: string, properties: var) {
            stack.push(Qt.resolvedUrl(screen + ".qml"), properties)
        }
        function onReplaceRequested(screen: string, properties: var) {
            if (stack.depth > 1)
                stack.replace(stack.currentItem, Qt.resolvedUrl(screen + ".qml"), properties)
            else
                stack.push(Qt.resolvedUrl(screen + ".qml"), properties)
        }
        function onPopRequested() {
            if (stack.depth > 1)
                stack.pop()
        }
        function onPopToRootRequested() {
            if (stack.depth > 1)
                stack.pop(null)
        }
    }

    // WalletConnect proposals and requests, one sheet at a time above any screen.
    WcPrompts {
        anchors.fill: parent
    }

    // What readers are told as it happens (toasts, the network going and coming back):
    // a notification that shows anew for each text, which is when readers speak it.
    Item {
        id: announcer
        objectName: "announcer"
        width: 1
        height: 1
        visible: false
        Accessible.role: Accessible.Notification
        Accessible.name: AccessibleTree.announcement
        Connections {
            target: AccessibleTree
            function onAnnouncementChanged() {
                announcer.visible = false
                announcer.visible = true
                announcerHide.restart()
            }
        }
        Timer {
            id: announcerHide
            interval: 6000
            onTriggered: announcer.visible = false
        }
    }
    // Going offline and coming back are told once each.
    Connections {
        target: Wallet
        property bool wasOnline: true
        function onChanged() {
            if (Wallet.status !== "ready" || !Wallet.loaded)
                return
            if (Wallet.online !== wasOnline) {
                wasOnline = Wallet.online
                AccessibleTree.announce(Wallet.online ? "Back online" : "Offline: the wallet cannot reach the network")
            }
        }
    }

    // Overlay: toasts float above every screen.
    ToastHost {
        objectName: "toastHost"
        z: 100
        clearance: (stack.currentItem as ScreenPage)?.toastClearance ?? 0
    }

    // Checks for updates and covers everything while one is required.
    UpdatePrompts {
        anchors.fill: parent
    }

    // Covers everything while the app lock holds the wallet.
    LockScreen {}
}
