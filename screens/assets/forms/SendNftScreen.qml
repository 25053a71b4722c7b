import QtQuick
import Qelt.Elements
import Qelt.Assets

// Sends a held NFT of a transferable collection to another wallet.
AssetForm {
    id: screen
    objectName: "sendNftScreen"
    required property var setup

    form: SendNftModel {
        id: model
        setup: screen.setup
    }

    Panel {
        width: parent.width
        Row {
            width: parent.width
            spacing: 14
            Rectangle {
                width: 46
                height: 46
                radius: 14
                color: Theme.raised
                Icon {
                    anchors.centerIn: parent
                    glyph: Icons.image
                    size: 24
                    color: Theme.muted
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 60
                BodyText {
                    objectName: "sendNftTitle"
                    width: parent.width
                    text: model.nftTitle
                    size: 16
                    weight: 800
                }
                BodyText {
                    objectName: "sendNftCollection"
                    width: parent.width
                    text: model.collectionName
                    size: 13
                    muted: true
                }
            }
        }
    }
    SectionLabel {
        width: parent.width
        text: "Recipient"
    }
    AddressField {
        objectName: "sendNftRecipientField"
        width: parent.width
        text: model.recipient
        errorText: model.recipientError
        onEdited: text => model.recipient = text
        onPasteRequested: model.pasteRecipient()
    }
}
