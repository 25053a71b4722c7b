import QtQuick
import Qelt.Elements
import Qelt.Home

// One row of the home screen's asset list with the divider above it (but the first): a
// held token opens the send screen for it, the NFT summary the NFT screen. Tab, Shift+Tab
// and the arrows walk the rows one by one, also onto rows that are not made yet.
Item {
    id: entry
    // The list's geometry: where the content column lies, and the rows' height.
    property real innerX: 0
    property real innerWidth: 0
    property real rowHeight: 70
    property int count: 0
    property bool canOpenNfts: false
    // The focus leaving this row: to row `index` (made first when it is not), or past the
    // first or last row.
    signal focusRowRequested(int index, int reason)
    signal tabAfterRows(int reason)
    signal backtabBeforeRows(int reason)
    required property int index
    required property string kind
    required property string symbol
    required property string title
    required property string subtitle
    required property string value
    required property string unit
    required property string denom
    readonly property bool isNfts: entry.kind === "nfts"
    // A token row on screen has its name looked up first.
    onDenomChanged: if (!entry.isNfts) Wallet.showTokens([entry.denom])
    Component.onCompleted: if (!entry.isNfts) Wallet.showTokens([entry.denom])

    function takeFocus(reason: int) {
        row.forceActiveFocus(reason)
    }

    height: (entry.index > 0 ? 1 : 0) + entry.rowHeight

    Rectangle {
        visible: entry.index > 0
        x: entry.innerX + 66
        width: entry.innerWidth - 66 - 12
        height: 1
        color: Theme.border
    }
    AssetRow {
        id: row
        objectName: entry.isNfts ? "nftRow" : "assetRow_" + entry.unit
        // Inside the panel's border.
        x: entry.innerX + 1
        y: entry.height - entry.rowHeight
        width: entry.innerWidth - 2
        height: entry.rowHeight
        asset: ({ kind: entry.kind, symbol: entry.symbol, title: entry.title, subtitle: entry.subtitle,
                  value: entry.value, unit: entry.unit })
        enabled: !entry.isNfts || entry.canOpenNfts
        onClicked: {
            if (entry.isNfts)
                Navigation.push("NftsScreen")
            else
                Navigation.push("SendScreen", { denom: entry.denom })
        }
        Keys.onTabPressed: {
            if (entry.index + 1 < entry.count)
                entry.focusRowRequested(entry.index + 1, Qt.TabFocusReason)
            else
                entry.tabAfterRows(Qt.TabFocusReason)
        }
        Keys.onBacktabPressed: {
            if (entry.index > 0)
                entry.focusRowRequested(entry.index - 1, Qt.BacktabFocusReason)
            else
                entry.backtabBeforeRows(Qt.BacktabFocusReason)
        }
        Keys.onDownPressed: {
            if (entry.index + 1 < entry.count)
                entry.focusRowRequested(entry.index + 1, Qt.TabFocusReason)
        }
        Keys.onUpPressed: {
            if (entry.index > 0)
                entry.focusRowRequested(entry.index - 1, Qt.BacktabFocusReason)
        }
    }
}
