pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements
import Qelt.Home

// The end of the home screen's list: the "Activity" heading with the count, and the
// placeholders before the first refresh, the empty note or one tile per record.
Column {
    id: activity
    property HomeScreenModel screenModel: null
    // The width of the content, placed `leftPadding` in.
    property real innerWidth: 0
    signal detailsRequested(var record)
    // Shift+Tab on the first tile: the rows above are made only when on screen.
    signal backtabFromFirst(int reason)
    // Tab on the last tile: out of the list.
    signal tabFromLast(int reason)

    bottomPadding: 32

    // Gives the keyboard focus to the first tile; false when there is none.
    function takeFirstFocus(reason: int): bool {
        const first = tiles.count > 0 ? tiles.itemAt(0) : null
        if (!first || !first.visible)
            return false
        first.forceActiveFocus(reason)
        return true
    }

    Item { width: 1; height: 30 }
    Item {
        width: activity.innerWidth
        height: activityHeading.implicitHeight
        DisplayText {
            id: activityHeading
            objectName: "activityHeading"
            text: "Activity"
            size: 21
            weight: 600
        }
        BodyText {
            objectName: "recentCount"
            visible: activity.screenModel.recentText !== ""
            anchors.right: parent.right
            anchors.verticalCenter: activityHeading.verticalCenter
            text: activity.screenModel.recentText
            size: 13
            muted: true
        }
    }
    Item { width: 1; height: 12 }

    // Transactions of unknown outcome first, then the ones found never sent.
    Column {
        objectName: "pendingList"
        visible: Wallet.pending.length > 0
        width: activity.innerWidth
        spacing: 10
        bottomPadding: 10
        Repeater {
            model: Wallet.pending
            PendingTile {
                required property var modelData
                required property int index
                objectName: "pendingTile_" + index
                width: activity.innerWidth
                record: modelData
            }
        }
    }
    // Each resolution of a pending transaction is told once.
    Connections {
        target: Wallet
        function onPendingResolved(message: string) {
            Toasts.showSuccess(message)
        }
    }

    Column {
        objectName: "skeletons"
        visible: !Wallet.loaded
        width: activity.innerWidth
        Repeater {
            model: 3
            TxSkeleton {
                width: activity.innerWidth
            }
        }
    }
    EmptyActivity {
        objectName: "emptyActivity"
        visible: Wallet.loaded && activity.screenModel.history.length === 0 && Wallet.pending.length === 0
        width: activity.innerWidth
    }
    Column {
        objectName: "activityList"
        visible: Wallet.loaded && activity.screenModel.history.length > 0
        width: activity.innerWidth
        spacing: 10
        // The model's history is empty until the first refresh and changes only with
        // its content, so a poll that brings nothing new keeps these tiles.
        Repeater {
            id: tiles
            model: activity.screenModel.history
            TxTile {
                id: txTile
                required property var modelData
                required property int index
                objectName: "txTile_" + txTile.index
                width: activity.innerWidth
                record: txTile.modelData
                onTapped: activity.detailsRequested(txTile.modelData)
                Keys.onTabPressed: event => {
                    if (txTile.index === tiles.count - 1)
                        activity.tabFromLast(Qt.TabFocusReason)
                    else
                        event.accepted = false
                }
                Keys.onBacktabPressed: event => {
                    if (txTile.index === 0)
                        activity.backtabFromFirst(Qt.BacktabFocusReason)
                    else
                        event.accepted = false
                }
            }
        }
    }
}
