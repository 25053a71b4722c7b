pragma ComponentBehavior: Bound
import QtQuick
import Qelt

// The held tokens and the NFT summary, one row each, with dividers between them. A
// token row opens the send screen for that token, the NFT row the NFT screen.
Panel {
    id: panel
    property var rows: []
    property bool canOpenNfts: false

    padding: 0
    implicitHeight: rowsColumn.implicitHeight
    clip: true

    Column {
        id: rowsColumn
        width: parent.width
        Repeater {
            model: panel.rows
            delegate: Column {
                id: entry
                required property var modelData
                required property int index
                width: rowsColumn.width

                Rectangle {
                    visible: entry.index > 0
                    x: 66
                    width: entry.width - 66 - 12
                    height: 1
                    color: Theme.border
                }
                AssetRow {
                    objectName: entry.modelData.kind === "nfts" ? "nftRow" : "assetRow_" + entry.modelData.unit
                    width: entry.width
                    asset: entry.modelData
                    enabled: entry.modelData.kind !== "nfts" || panel.canOpenNfts
                    onClicked: {
                        if (entry.modelData.kind === "nfts")
                            Navigation.push("NftsScreen")
                        else
                            Navigation.push("SendScreen", { denom: entry.modelData.denom })
                    }
                }
            }
        }
    }
}
