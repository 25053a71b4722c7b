pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements
import Qelt.Assets

// "Your NFTs": the NFTs the wallet holds, grouped by collection, following every refresh
// of the wallet; pulling down reloads it.
ScreenPage {
    id: screen
    objectName: "nftsScreen"
    title: "Your NFTs"
    property bool reloading: false

    NftsScreenModel {
        id: nftsModel
    }

    ListView {
        id: list
        objectName: "nftsList"
        anchors.fill: parent
        anchors.topMargin: 8
        clip: true
        model: nftsModel.nfts
        boundsBehavior: Flickable.DragOverBounds
        readonly property real innerWidth: Math.min(list.width, 560) - 40
        readonly property real pullDistance: Math.max(0, -list.contentY - list.originY)
        property bool armed: false
        onContentYChanged: if (list.dragging) list.armed = list.pullDistance >= 72
        onDraggingChanged: {
            if (!list.dragging && list.armed) {
                list.armed = false
                screen.reloading = true
                Wallet.startReload()
            }
        }

        delegate: Item {
            id: entry
            required property var model
            readonly property real headerHeight: entry.model.first ? 48 : 0
            readonly property real rowTop: entry.headerHeight + (entry.model.first ? 6 : 0)
            width: list.width
            height: entry.rowTop + 64 + (entry.model.last ? 6 : 0)

            // The group's label over its first NFT.
            AssetsSection {
                objectName: "nftGroup_" + entry.model.section
                visible: entry.model.first
                x: (list.width - list.innerWidth) / 2
                y: 18
                width: list.innerWidth
                text: entry.model.sectionTitle
                count: Number(entry.model.sectionCount)
            }
            // This row's slice of the group's panel: rounded at the group's ends only.
            Item {
                x: (list.width - list.innerWidth) / 2
                y: entry.headerHeight
                width: list.innerWidth
                height: entry.height - entry.headerHeight
                clip: true
                Rectangle {
                    y: entry.model.first ? 0 : -30
                    width: parent.width
                    height: parent.height + (entry.model.first ? 0 : 30) + (entry.model.last ? 0 : 30)
                    radius: 22
                    color: Theme.surface
                    border.color: Theme.border
                }
            }
            NftRow {
                objectName: "nft_" + entry.model.key
                x: (list.width - list.innerWidth) / 2 + 6
                y: entry.rowTop
                width: list.innerWidth - 12
                title: entry.model.title
                subtitle: entry.model.subtitle
                soulbound: entry.model.soulbound
                onClicked: details.show(nftsModel.nftDetails(entry.model.key))
            }
        }
    }

    AssetsEmptyRow {
        objectName: "noNfts"
        visible: nftsModel.nfts.count === 0
        x: (parent.width - width) / 2
        y: 16
        width: Math.min(parent.width, 560) - 40
        glyph: Icons.image
        text: "NFTs minted or sent to this wallet show up here."
    }

    Connections {
        target: Wallet
        function onReloadFinished() {
            screen.reloading = false
        }
    }

    NftDetailsSheet {
        id: details
        onSendRequested: key => Navigation.push("SendNftScreen", { setup: nftsModel.sendNftSetup(key) })
    }
}
