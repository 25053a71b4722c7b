pragma ComponentBehavior: Bound
import QtQuick
import Qelt

// The scrolling body of the home screen, from the offline banner to the activity.
Column {
    id: content
    required property HomeScreenModel model
    signal detailsRequested(var record)

    leftPadding: 20
    rightPadding: 20
    topPadding: 8
    bottomPadding: 32
    readonly property real innerWidth: content.width - content.leftPadding - content.rightPadding

    OfflineBanner {
        objectName: "offlineBanner"
        visible: content.model.offlineBanner
        width: content.innerWidth
        text: content.model.offlineText
        canOpenSettings: content.model.canOpenSettings
    }
    Item { width: 1; height: 14; visible: content.model.offlineBanner }

    BalanceCard {
        objectName: "balanceCard"
        width: content.innerWidth
        balance: Wallet.balance
        address: Wallet.address
        name: Wallet.displayName
        verified: content.model.verified
    }
    Item { width: 1; height: 16 }

    Row {
        width: content.innerWidth
        spacing: 14
        ActionTile {
            objectName: "sendTile"
            width: (parent.width - parent.spacing) / 2
            text: "Send"
            glyph: Icons.northEast
            primary: true
            onClicked: Navigation.push("SendScreen", { denom: "qelm" })
        }
        ActionTile {
            objectName: "receiveTile"
            width: (parent.width - parent.spacing) / 2
            text: "Receive"
            glyph: Icons.southWest
            onClicked: Navigation.push("ReceiveScreen")
        }
    }

    Item { width: 1; height: 30; visible: content.model.hasAssets }
    DisplayText {
        objectName: "assetsHeading"
        visible: content.model.hasAssets
        text: "Assets"
        size: 21
        weight: 600
    }
    Item { width: 1; height: 12; visible: content.model.hasAssets }
    AssetsPanel {
        objectName: "assetsPanel"
        visible: content.model.hasAssets
        width: content.innerWidth
        rows: content.model.assetRows
        canOpenNfts: content.model.canOpenNfts
    }

    Item { width: 1; height: 30 }
    Item {
        width: content.innerWidth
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
            visible: content.model.recentText !== ""
            anchors.right: parent.right
            anchors.verticalCenter: activityHeading.verticalCenter
            text: content.model.recentText
            size: 13
            muted: true
        }
    }
    Item { width: 1; height: 12 }

    Column {
        objectName: "skeletons"
        visible: !Wallet.loaded
        width: content.innerWidth
        Repeater {
            model: 3
            TxSkeleton {
                width: content.innerWidth
            }
        }
    }
    EmptyActivity {
        objectName: "emptyActivity"
        visible: Wallet.loaded && content.model.history.length === 0
        width: content.innerWidth
    }
    Column {
        objectName: "activityList"
        visible: Wallet.loaded && content.model.history.length > 0
        width: content.innerWidth
        spacing: 10
        // The model's history is empty until the first refresh and changes only with
        // its content, so a poll that brings nothing new keeps these tiles.
        Repeater {
            model: content.model.history
            TxTile {
                id: txTile
                required property var modelData
                required property int index
                objectName: "txTile_" + txTile.index
                width: content.innerWidth
                record: txTile.modelData
                onTapped: content.detailsRequested(txTile.modelData)
            }
        }
    }
}
