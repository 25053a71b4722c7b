import QtQuick
import Qelt.Elements
import Qelt.Assets

// One token this wallet created or holds: badge, name and issuer, the balance, chips,
// the token ID (tap copies the whole denomination) and, for own tokens, "Mint more".
Panel {
    id: card
    // A row of the screen model's token lists.
    required property var row
    signal mintRequested()

    Column {
        width: parent.width
        spacing: 12
        Item {
            width: parent.width
            height: Math.max(46, balanceColumn.implicitHeight)
            TokenBadge {
                id: badge
                anchors.verticalCenter: parent.verticalCenter
                symbol: card.row.symbol
                size: 46
            }
            Column {
                anchors.left: badge.right
                anchors.leftMargin: 12
                anchors.right: balanceColumn.left
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                BodyText {
                    objectName: "tokenName"
                    width: parent.width
                    text: card.row.name
                    size: 16
                    weight: 800
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
                BodyText {
                    objectName: "tokenIssuer"
                    width: parent.width
                    text: card.row.issuer
                    size: 13
                    muted: true
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
            }
            Column {
                id: balanceColumn
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                DisplayText {
                    objectName: "tokenBalance"
                    anchors.right: parent.right
                    text: card.row.balanceText
                    size: 20
                    weight: 600
                }
                BodyText {
                    anchors.right: parent.right
                    text: card.row.symbol
                    size: 12
                    weight: 700
                    muted: true
                    wrapMode: Text.NoWrap
                }
            }
        }
        ChipFlow {
            objectName: "tokenChips"
            width: parent.width
            chips: card.row.chips
        }
        InfoRow {
            width: parent.width
            label: "Token ID"
            value: card.row.tokenIdText
            valueStyle: "mono"
            copyValue: card.row.denom
        }
        MintButton {
            objectName: "mintTokensButton_" + card.row.symbol
            visible: card.row.hasMint
            width: parent.width
            text: card.row.mintLabel
            enabled: card.row.canMint
            onClicked: card.mintRequested()
        }
    }
}
