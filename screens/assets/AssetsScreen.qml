pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qelt.Elements
import Qelt.Assets

// "Create": the NFT collections and tokens the wallet created or holds, one tab each,
// with the actions that open the asset forms. A tab is one entry of `tabs` and one
// page in the stack below the bar, in the same order.
ScreenPage {
    id: screen
    objectName: "assetsScreen"
    title: "Create"
    readonly property var tabs: ["NFTs", "Tokens", "Documents"]

    AssetsScreenModel {
        id: assetsModel
    }

    TabBar {
        id: bar
        objectName: "assetsTabBar"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 40, 520)
        background: Rectangle {
            color: Theme.surface
            radius: 14
            border.color: Theme.border
        }
        Repeater {
            model: screen.tabs
            TabButton {
                id: tabButton
                required property string modelData
                required property int index
                objectName: "assetsTab_" + modelData
                text: modelData
                Accessible.name: modelData
                contentItem: Text {
                    text: tabButton.text
                    font: Theme.body(14, 700)
                    color: tabButton.checked ? Theme.white : Theme.muted
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 12
                    color: tabButton.checked ? Theme.accent : "transparent"
                    opacity: tabButton.checked ? 1 : tabButton.hovered ? 0.1 : 0
                }
            }
        }
    }

    Item {
        id: body
        anchors.top: bar.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Spinner {
            objectName: "assetsSpinner"
            anchors.centerIn: parent
            visible: assetsModel.state === "loading"
            width: 36
            height: 36
        }
        AssetsErrorView {
            objectName: "assetsErrorView"
            visible: assetsModel.state === "failed"
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 420)
            text: assetsModel.errorText
            detail: assetsModel.errorDetail
            onRetry: assetsModel.reload()
        }
        StackLayout {
            anchors.fill: parent
            visible: assetsModel.state === "ready"
            currentIndex: bar.currentIndex

            NftTab {
                objectName: "nftTab"
                model: assetsModel
                onDetailsRequested: key => details.show(assetsModel.nftDetails(key))
            }
            TokenTab {
                objectName: "tokenTab"
                model: assetsModel
            }
            // The signed pages are a feature of their own (Qelt.Documents), opened by name.
            Loader {
                objectName: "documentsTab"
                source: Navigation.url("DocumentsTab")
            }
        }
    }

    NftDetailsSheet {
        id: details
        onSendRequested: key => Navigation.push("SendNftScreen", { setup: assetsModel.sendNftSetup(key) })
    }
}
