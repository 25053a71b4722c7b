import QtQuick
import Qelt.Elements
import Qelt.Assets

// One collection this wallet created: badge, name and ID, its chips, the governance
// reason when hidden, and "Mint NFT".
Panel {
    id: card
    // A row of the screen model's `collections`.
    required property var row
    signal mintRequested()

    Column {
        width: parent.width
        spacing: 12
        Row {
            width: parent.width
            spacing: 12
            TokenBadge {
                symbol: card.row.badge
                size: 46
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 58
                BodyText {
                    objectName: "collectionName"
                    width: parent.width
                    text: card.row.name
                    size: 16
                    weight: 800
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
                MonoText {
                    width: parent.width
                    text: card.row.classId
                    size: 12
                    color: Theme.muted
                    elide: Text.ElideRight
                }
            }
        }
        ChipFlow {
            objectName: "collectionChips"
            width: parent.width
            chips: card.row.chips
        }
        BodyText {
            visible: card.row.reason !== ""
            width: parent.width
            text: card.row.reason
            size: 13
            muted: true
        }
        MintButton {
            objectName: "mintNftButton_" + card.row.classId
            width: parent.width
            text: "Mint NFT"
            enabled: card.row.canMint
            onClicked: card.mintRequested()
        }
    }
}
