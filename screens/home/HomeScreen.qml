import QtQuick
import QtQuick.Controls.Basic
import Qelt

// The wallet's home: balance, the two main actions, held assets and recent activity,
// with the network state in the title bar and the side menu beside the content (at
// least 900 wide) or in a drawer.
Rectangle {
    id: home
    readonly property bool wide: home.width >= 900
    // Set by a pull on the list until the reload it started ends.
    property bool reloading: false

    color: Theme.background

    onWideChanged: if (home.wide) drawer.close()

    HomeScreenModel {
        id: homeModel
    }

    HomeTitleBar {
        id: titleBar
        objectName: "homeTitleBar"
        anchors.left: parent.left
        anchors.right: parent.right
        wide: home.wide
        model: homeModel
        onMenuRequested: drawer.open()
    }

    SideMenu {
        id: permanentMenu
        objectName: "permanentMenu"
        visible: home.wide
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: 300
        model: homeModel

        Rectangle {
            // The line along the menu's right edge.
            parent: permanentMenu
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 1
            color: Theme.border
        }
    }

    HomeContent {
        id: scroller
        objectName: "homeScroller"
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: home.wide ? permanentMenu.right : parent.left
        anchors.right: parent.right
        screenModel: homeModel
        onDetailsRequested: record => details.show(record)
        onReloadRequested: {
            home.reloading = true
            Wallet.startReload()
        }
        // Around the list, the focus goes on in the screen's own order.
        onTabOut: reason => {
            const next = pullIndicator.nextItemInFocusChain(true)
            if (next)
                next.forceActiveFocus(reason)
        }
        onBacktabOut: reason => {
            const previous = scroller.nextItemInFocusChain(false)
            if (previous)
                previous.forceActiveFocus(reason)
        }
    }

    // The pull-to-refresh indicator: follows the pull, then stays while the reload runs.
    Rectangle {
        id: pullIndicator
        objectName: "pullIndicator"
        readonly property real restY: titleBar.height + 16
        visible: home.reloading || scroller.pullDistance > 0
        anchors.horizontalCenter: scroller.horizontalCenter
        y: home.reloading ? pullIndicator.restY
                          : titleBar.height - 40 + Math.min(scroller.pullDistance, scroller.pullThreshold + 16)
        width: 40
        height: 40
        radius: 20
        color: Theme.surface
        border.color: Theme.border
        border.width: 1
        opacity: home.reloading ? 1 : Math.min(1, scroller.pullDistance / scroller.pullThreshold)

        Spinner {
            anchors.centerIn: parent
            visible: pullIndicator.visible
            color: Theme.accent
        }
    }

    Connections {
        target: Wallet
        function onReloadFinished() {
            home.reloading = false
        }
    }

    Drawer {
        id: drawer
        objectName: "menuDrawer"
        edge: Qt.LeftEdge
        width: 300
        height: home.height
        focus: true
        // Without the style's line along the open edge: the menu fills all 300.
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        interactive: !home.wide && Navigation.depth === 1
        // For readers: the menu is a modal dialog while it is open.
        property string title: "Menu"
        onVisibleChanged: AccessibleTree.setModalOpen(drawer, drawer.visible)
        background: Rectangle {
            color: Theme.background
        }

        SideMenu {
            objectName: "drawerMenu"
            anchors.fill: parent
            inDrawer: true
            model: homeModel
            onCloseRequested: drawer.close()
        }
    }

    TxDetailsSheet {
        id: details
    }
}
