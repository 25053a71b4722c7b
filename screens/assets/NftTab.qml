pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements
import Qelt.Assets

// The NFT tab: what collections are, the wallet's collections with their mint action,
// and the NFTs it holds.
AssetsTabList {
    id: tab
    required property AssetsScreenModel model
    readonly property real innerWidth: Math.min(tab.width, 560) - 40
    signal detailsRequested(string key)

    onReloadRequested: tab.model.reload()

    IntroCard {
        objectName: "nftIntroCard"
        width: tab.innerWidth
        icon: Icons.collections
        title: "NFT collections"
        text: "Create a collection, then mint one-of-a-kind NFTs into it: tickets, certificates, art, memberships. Anyone can create a collection; only its creator can mint into it."
        facts: tab.model.nftFacts
        actionLabel: "New collection"
        canAct: tab.model.nftEnabled
        blockedText: "NFT creation is switched off on this network right now."
        onAction: Navigation.push("CreateCollectionScreen", { setup: tab.model.createCollectionSetup() })
    }
    Item { width: 1; height: 8 }
    AssetsSection {
        width: tab.innerWidth
        text: "Your collections"
        count: tab.model.collections.count
    }
    AssetsEmptyRow {
        objectName: "noCollections"
        visible: tab.model.collections.count === 0
        width: tab.innerWidth
        glyph: Icons.collections
        text: "Collections you create show up here."
    }
    Repeater {
        model: tab.model.collections
        CollectionCard {
            required property var model
            objectName: "collectionCard_" + model.classId
            width: tab.innerWidth
            row: model
            onMintRequested: Navigation.push("MintNftScreen", { setup: tab.model.mintNftSetup(model.classId) })
        }
    }
    Item { width: 1; height: 8 }
    AssetsSection {
        width: tab.innerWidth
        text: "NFTs you hold"
        count: tab.model.heldNfts.count
    }
    AssetsEmptyRow {
        objectName: "noHeldNfts"
        visible: tab.model.heldNfts.count === 0
        width: tab.innerWidth
        glyph: Icons.image
        text: "NFTs minted or sent to this wallet show up here."
    }
    Panel {
        objectName: "heldNftsPanel"
        visible: tab.model.heldNfts.count > 0
        width: tab.innerWidth
        padding: 6
        Column {
            width: parent.width
            Repeater {
                model: tab.model.heldNfts
                NftRow {
                    required property var model
                    objectName: "heldNft_" + model.key
                    width: parent ? parent.width : 0
                    title: model.title
                    subtitle: model.subtitle
                    soulbound: model.soulbound
                    onClicked: tab.detailsRequested(model.key)
                }
            }
        }
    }
}
