import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Home

// The wallet's home: balance, the two main actions, held assets and recent activity,
// with the network state in the title bar and the side menu beside the content (at
// least 900 wide) or in a drawer.
Rectangle {
    id: home
    readonly property bool wide: home.width >= 900
    // Set by a pull on the list until the reload it started ends.
    property bool reloading: false

    color: Theme.background

    onWideChanged: {
        if (home.wide)
            drawer.close()
        home.makeMenus()
    }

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

    // The menu beside the content on a wide window, made when the window is first wide.
    Item {
        id: permanentMenu
        visible: home.wide
        anchors.top: titleBar.bottom
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: 300
    }
    Component.onCompleted: home.makeMenus()
    function makeMenus() {
        if (home.wide && !home.wideMenu)
            home.wideMenu = wideMenuMaker.createObject(permanentMenu, {model: homeModel}) as SideMenu
    }
    property SideMenu wideMenu: null
    Component {
        id: wideMenuMaker
        SideMenu {
            id: wideMenu
            objectName: "permanentMenu"
            anchors.fill: parent

            Rectangle {
                // The line along the menu's right edge.
                parent: wideMenu
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: 1
                color: Theme.border
            }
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
        onDetailsRequested: record => {
            if (!home.details)
                home.details = detailsSheet.createObject(home) as TxDetailsSheet
            home.details.show(record)
        }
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

        // The menu is made when the drawer first moves.
        property SideMenu menu: null
        onPositionChanged: {
            if (drawer.position > 0 && !drawer.menu) {
                drawer.menu = drawerMenuMaker.createObject(drawer.contentItem, {model: homeModel}) as SideMenu
                drawer.menu.closeRequested.connect(drawer.close)
            }
        }
        // Opened from the keyboard or not, the first entry takes the focus.
        onOpened: drawer.menu?.focusFirst()
        Component {
            id: drawerMenuMaker
            SideMenu {
                objectName: "drawerMenu"
                anchors.fill: parent
                inDrawer: true
            }
        }
    }

    // The details sheet, made when the first details are asked for.
    property TxDetailsSheet details: null
    Component {
        id: detailsSheet
        TxDetailsSheet {}
    }
}
