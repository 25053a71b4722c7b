import QtQuick
import Qelt.Elements
import Qelt.Home

// The scrolling body of the home screen: the offline banner, the balance card and the
// actions in the header, one row per held asset, and the activity in the footer. Rows
// are made only for what is on screen, however many tokens the wallet holds. Pulling the
// list down past `pullThreshold` asks for a reload.
ListView {
    id: list
    required property HomeScreenModel screenModel
    signal detailsRequested(var record)
    signal reloadRequested()

    // The column of the content: at most 520 wide, centred, 20 in from each side.
    readonly property real frameWidth: Math.min(list.width, 520)
    readonly property real innerX: Math.round((list.width - list.frameWidth) / 2) + 20
    readonly property real innerWidth: list.frameWidth - 40
    readonly property real rowHeight: 42 + 2 * 14

    // Where the list rests at its top: the header's top.
    readonly property real topY: list.headerItem ? list.headerItem.y : list.originY
    readonly property real pullDistance: Math.max(0, list.topY - list.contentY)
    // Whether the list shows its top: it stays there when the header grows or shrinks
    // (the banner, the assets heading), as the list itself would keep the rows in place.
    property bool atTop: true
    readonly property real pullThreshold: 72
    property bool armed: false

    clip: true
    // Always draggable, so that a short list can be pulled.
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragOverBounds
    model: list.screenModel.assetList

    onContentYChanged: {
        if (list.dragging)
            list.armed = list.pullDistance >= list.pullThreshold
        list.atTop = list.contentY <= list.topY + 1
    }
    Connections {
        target: list.headerItem
        function onHeightChanged() {
            if (list.atTop && !list.moving)
                toTop.restart()
        }
    }
    onDraggingChanged: {
        if (!list.dragging && (list.armed || list.pullDistance >= list.pullThreshold)) {
            list.armed = false
            list.reloadRequested()
        }
    }

    // Tab from the screen around enters the list at its first child and Shift+Tab at its
    // last: keep the header first and the footer last among the content's children (the
    // list makes them and the rows in no fixed order).
    onHeaderItemChanged: reorder.restart()
    onFooterItemChanged: reorder.restart()
    onCountChanged: reorder.restart()
    onContentHeightChanged: reorder.restart()
    // Both once the list has placed what it made.
    Timer {
        id: reorder
        interval: 0
        onTriggered: A11y.orderForTab(list.headerItem, list.footerItem)
    }
    Timer {
        id: toTop
        interval: 0
        onTriggered: list.positionViewAtBeginning()
    }

    // Moves the keyboard focus to asset row `index`, scrolling it into view first: rows
    // off screen do not exist until then.
    function focusRow(index: int, reason: int) {
        list.positionViewAtIndex(index, ListView.Contain)
        const row = list.itemAtIndex(index) as HomeAssetEntry
        if (row)
            row.takeFocus(reason)
    }
    // Tab after the last row: the first activity tile, else on after the list.
    function tabAfterRows(reason: int) {
        const activity = list.footerItem as HomeActivity
        if (!activity || !activity.takeFirstFocus(reason))
            list.tabOut(reason)
    }
    // Shift+Tab before the first tile: the last row, else the actions.
    function backtabBeforeTiles(reason: int) {
        if (list.count > 0)
            list.focusRow(list.count - 1, reason)
        else
            (list.headerItem as HomeTop).takeLastFocus(reason)
    }

    // Tab and Shift+Tab leaving the list: the rows of a ListView come and go as it
    // scrolls, so the screen moves the focus on around it.
    signal tabOut(int reason)
    signal backtabOut(int reason)

    // One panel behind all the rows, from the first to the last.
    Panel {
        objectName: "assetsPanel"
        parent: list.contentItem
        visible: list.count > 0
        z: -1
        padding: 0
        x: list.innerX
        y: list.headerItem ? list.headerItem.y + list.headerItem.height : 0
        width: list.innerWidth
        height: Math.max(0, list.count * (list.rowHeight + 1) - 1)
    }

    // The header, rows and footer are components that the list makes in a context of its
    // own: Qt 6.4 cannot make them when bound to this file (ComponentBehavior: Bound), so
    // they reach the list by its id, which qmllint takes for unqualified access.
    // qmllint disable unqualified
    header: HomeTop {
        width: list.width
        leftPadding: list.innerX
        innerWidth: list.innerWidth
        screenModel: list.screenModel
        onTabFromActions: reason => {
            if (list.count > 0)
                list.focusRow(0, reason)
            else
                list.tabAfterRows(reason)
        }
        onBacktabFromTop: reason => list.backtabOut(reason)
    }

    delegate: HomeAssetEntry {
        width: list.width
        innerX: list.innerX
        innerWidth: list.innerWidth
        rowHeight: list.rowHeight
        count: list.count
        canOpenNfts: list.screenModel.canOpenNfts
        onFocusRowRequested: (index, reason) => list.focusRow(index, reason)
        onTabAfterRows: reason => list.tabAfterRows(reason)
        onBacktabBeforeRows: reason => (list.headerItem as HomeTop).takeLastFocus(reason)
    }

    footer: HomeActivity {
        width: list.width
        leftPadding: list.innerX
        innerWidth: list.innerWidth
        screenModel: list.screenModel
        onDetailsRequested: record => list.detailsRequested(record)
        onBacktabFromFirst: reason => list.backtabBeforeTiles(reason)
        onTabFromLast: reason => list.tabOut(reason)
    }
    // qmllint enable unqualified
}
