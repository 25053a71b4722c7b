import QtQuick
import QtQuick.Controls.Basic
import Qelt
import Qelt.Elements
import Qelt.Lock
import Qelt.Updates
import Qelt.WalletConnect

// The application frame: the stack of screens with the root switch at its base, and
// the overlay above it that holds the toasts.
Item {
    id: app
    objectName: "qeltApp"
    // Whether the user works with the keyboard: read here so that the watch on the
    // keyboard starts with the window and its first key counts.
    readonly property bool keyboardUse: A11y.keyboard

    // Every `ToolTip.text` of a control shows one shared tool tip: it takes the theme's
    // look here, so that all tool tips look alike whatever the style's default.
    ToolTipStyle {
        id: toolTipStyle
    }
    Component.onCompleted: toolTipStyle.apply(app.ToolTip.toolTip, app)

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    // The item that had the focus when each screen above the root was opened, with its
    // objectName, by the depth it was opened from: closing the screen (or the one that
    // replaced it) gives the focus back to the action that opened it, or to the item of
    // that name where a list has made the action anew meanwhile.
    property var focusOrigins: ({})
    // The depth whose origin takes the focus back once the stack has settled; 0 for none.
    property int focusReturnDepth: 0

    function rememberFocus() {
        const item = app.Window.activeFocusItem
        app.focusOrigins[stack.depth] = { item: item, name: item ? item.objectName : "" }
    }
    function findShown(item: Item, name: string): Item {
        if (!item || !item.visible)
            return null
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = app.findShown(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function returnFocus(depth: int) {
        app.focusReturnDepth = depth
        if (!stack.busy)
            focusReturn.restart()
    }
    function restoreFocus() {
        const depth = app.focusReturnDepth
        if (depth === 0 || stack.busy)
            return
        app.focusReturnDepth = 0
        const entry = app.focusOrigins[depth]
        for (const key of Object.keys(app.focusOrigins)) {
            if (Number(key) >= depth)
                delete app.focusOrigins[key]
        }
        if (!entry)
            return
        const origin = (entry.item as Item) ?? (entry.name !== "" ? app.findShown(stack.currentItem, entry.name) : null)
        if (origin && origin.visible && origin.enabled)
            origin.forceActiveFocus(Qt.OtherFocusReason)
    }

    // Runs the focus return after the events in hand, the screens' own first focus among them.
    Timer {
        id: focusReturn
        interval: 0
        onTriggered: app.restoreFocus()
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
        // After the screens' own first focus (StackView.onActivated).
        onBusyChanged: if (!stack.busy && app.focusReturnDepth > 0) focusReturn.restart()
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
            app.rememberFocus()
            stack.push(Navigation.url(screen), properties)
        }
        function onReplaceRequested(screen: string, properties: var) {
            if (stack.depth > 1)
                stack.replace(stack.currentItem, Navigation.url(screen), properties)
            else {
                app.rememberFocus()
                stack.push(Navigation.url(screen), properties)
            }
        }
        function onPopRequested() {
            if (stack.depth > 1) {
                stack.pop()
                app.returnFocus(stack.depth)
            }
        }
        function onPopToRootRequested() {
            if (stack.depth > 1) {
                stack.pop(null)
                app.returnFocus(1)
            }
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
        // What was last told, and how many times something was (for tests).
        readonly property string spoken: AccessibleTree.announcement
        readonly property int serial: AccessibleTree.announcementSerial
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
