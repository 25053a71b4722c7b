pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements
import Qelt.Home

// The top of the home screen's list: the offline banner, the balance card, the two main
// actions and, when the wallet holds assets, their heading. Tab after the actions goes
// on through `tabFromActions`, since the rows below are made only when on screen.
Column {
    id: top
    property HomeScreenModel screenModel: null
    // The width of the content, placed `leftPadding` in.
    property real innerWidth: 0
    signal tabFromActions(int reason)
    // Shift+Tab on the first action without the banner above it: out of the list.
    signal backtabFromTop(int reason)

    topPadding: 8

    // Gives the keyboard focus to the last action of the top (Shift+Tab from below).
    function takeLastFocus(reason: int) {
        receiveTile.forceActiveFocus(reason)
    }

    OfflineBanner {
        objectName: "offlineBanner"
        visible: top.screenModel.offlineBanner
        width: top.innerWidth
        text: top.screenModel.offlineText
        canOpenSettings: top.screenModel.canOpenSettings
    }
    Item { width: 1; height: 14; visible: top.screenModel.offlineBanner }

    BalanceCard {
        id: balanceCard
        objectName: "balanceCard"
        width: top.innerWidth
        balance: Wallet.balance
        address: Wallet.address
        name: Wallet.displayName
        verified: top.screenModel.verified
    }
    Item { width: 1; height: 16 }

    Row {
        width: top.innerWidth
        spacing: 14
        ActionTile {
            objectName: "sendTile"
            width: (parent.width - parent.spacing) / 2
            text: "Send"
            glyph: Icons.northEast
            primary: true
            onClicked: Navigation.push("SendScreen", { denom: "qelm" })
            Keys.onBacktabPressed: event => {
                // The address chip comes before Send; above it the top of the screen.
                if (balanceCard.takeLastFocus(Qt.BacktabFocusReason))
                    return
                if (top.screenModel.offlineBanner)
                    event.accepted = false
                else
                    top.backtabFromTop(Qt.BacktabFocusReason)
            }
        }
        ActionTile {
            id: receiveTile
            objectName: "receiveTile"
            width: (parent.width - parent.spacing) / 2
            text: "Receive"
            glyph: Icons.southWest
            onClicked: Navigation.push("ReceiveScreen")
            Keys.onTabPressed: top.tabFromActions(Qt.TabFocusReason)
        }
    }

    Item { width: 1; height: 30; visible: top.screenModel.hasAssets }
    DisplayText {
        objectName: "assetsHeading"
        visible: top.screenModel.hasAssets
        text: "Assets"
        size: 21
        weight: 600
    }
    Item { width: 1; height: 12; visible: top.screenModel.hasAssets }
}
