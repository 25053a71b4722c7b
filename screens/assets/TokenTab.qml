pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements
import Qelt.Assets

// The token tab: what an own token is, the tokens the wallet created with their mint
// action, and the other tokens it holds.
AssetsTabList {
    id: tab
    required property AssetsScreenModel model
    readonly property real innerWidth: Math.min(tab.width, 560) - 40

    onReloadRequested: tab.model.reload()

    IntroCard {
        objectName: "tokenIntroCard"
        width: tab.innerWidth
        icon: Icons.coins
        title: "Your own token"
        text: "Create a currency or points for your business, club or community. It works like Qelt: it can be split, sent and received by any wallet."
        facts: tab.model.tokenFacts
        actionLabel: "New token"
        canAct: tab.model.tokensEnabled
        blockedText: "Token creation is switched off on this network right now."
        onAction: Navigation.push("CreateTokenScreen", { setup: tab.model.createTokenSetup() })
    }
    Item { width: 1; height: 8 }
    AssetsSection {
        width: tab.innerWidth
        text: "Tokens you created"
        count: tab.model.createdTokens.count
    }
    AssetsEmptyRow {
        objectName: "noCreatedTokens"
        visible: tab.model.createdTokens.count === 0
        width: tab.innerWidth
        glyph: Icons.coins
        text: "Tokens you create show up here."
    }
    Repeater {
        model: tab.model.createdTokens
        TokenCard {
            required property var model
            objectName: "tokenCard_" + model.symbol
            width: tab.innerWidth
            row: model
            onMintRequested: Navigation.push("MintTokensScreen", { setup: tab.model.mintTokensSetup(model.denom) })
        }
    }
    Item { width: 1; height: 8; visible: tab.model.otherTokens.count > 0 }
    AssetsSection {
        visible: tab.model.otherTokens.count > 0
        width: tab.innerWidth
        text: "Other tokens you hold"
        count: tab.model.otherTokensTotal
    }
    Repeater {
        model: tab.model.otherTokens
        TokenCard {
            required property var model
            objectName: "tokenCard_" + model.symbol
            width: tab.innerWidth
            row: model
        }
    }
    // A wallet sent token spam holds thousands: they are shown a page at a time.
    OutlinedButton {
        objectName: "moreOtherTokens"
        visible: tab.model.otherTokens.count < tab.model.otherTokensTotal
        width: tab.innerWidth
        text: "Show more (" + tab.model.otherTokens.count + " of " + tab.model.otherTokensTotal + ")"
        onClicked: tab.model.showMoreOtherTokens()
    }
}
