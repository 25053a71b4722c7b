pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements

// The details of one held NFT: a large placeholder, its collection and ID, the facts
// known of it, and "Send NFT" unless its collection is soulbound, which reports
// `sendRequested` with the NFT's key once the sheet has closed.
BottomSheet {
    id: sheet
    title: sheet.details.title || "NFT"
    objectName: "nftDetailsSheet"
    // A screen model's nftDetails() data.
    property var details: ({})
    signal sendRequested(string key)

    function show(data) {
        if (!data)
            return
        sheet.details = data
        sheet.open()
    }

    Column {
        width: parent.width

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 220)
            height: width * 0.75
            radius: 22
            color: Theme.raised
            border.color: Theme.border
            Icon {
                anchors.centerIn: parent
                glyph: Icons.image
                size: 56
                color: Theme.muted
            }
        }
        Item { width: 1; height: 16 }
        BodyText {
            objectName: "nftDetailsCollection"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.details.collectionName || ""
            size: 14
            muted: true
        }
        DisplayText {
            objectName: "nftDetailsTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.details.title || ""
            size: 30
            wrapMode: Text.Wrap
        }
        Item { width: 1; height: 16 }
        Panel {
            width: parent.width
            Column {
                width: parent.width
                Repeater {
                    model: sheet.details.rows || []
                    InfoRow {
                        required property var modelData
                        objectName: "nftDetailsRow_" + modelData.label
                        width: parent ? parent.width : 0
                        label: modelData.label
                        value: modelData.value
                        copyValue: modelData.copyValue
                        valueStyle: modelData.style
                    }
                }
            }
        }
        Item { width: 1; height: 18 }
        BodyText {
            objectName: "nftSoulboundNote"
            visible: sheet.details.soulbound === true
            width: parent.width
            text: "This collection is soulbound: its NFTs stay with the wallet they were minted to."
            size: 13
            muted: true
        }
        FilledButton {
            objectName: "nftSendButton"
            visible: sheet.details.soulbound !== true
            width: parent.width
            text: "Send NFT"
            Accessible.name: "Send NFT"
            onClicked: {
                const key = sheet.details.key
                sheet.close()
                sheet.sendRequested(key)
            }
            contentItem: Item {
                implicitWidth: children[0].implicitWidth
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.send
                        size: 18
                        color: Theme.white
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Send NFT"
                        font: Theme.body(16, 700)
                        color: Theme.white
                    }
                }
            }
        }
    }
}
