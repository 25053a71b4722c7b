import QtQuick
import Qelt.Elements
import Qelt.Assets

// Mints one NFT into a collection this wallet created, to itself or to another wallet.
AssetForm {
    id: screen
    objectName: "mintNftScreen"
    required property var setup

    form: MintNftModel {
        id: model
        setup: screen.setup
    }

    Panel {
        width: parent.width
        Column {
            width: parent.width
            spacing: 4
            BodyText {
                objectName: "mintCollectionName"
                width: parent.width
                text: model.collectionName
                size: 16
                weight: 800
            }
            MonoText {
                objectName: "mintCollectionLine"
                width: parent.width
                text: model.collectionLine
                color: Theme.muted
            }
        }
    }
    FormFieldBlock {
        objectName: "nftIdField"
        width: parent.width
        label: "NFT ID (optional)"
        hint: model.nextNumber
        monospace: true
        helpText: "Leave blank to number it automatically (next: " + model.nextNumber + ")."
        errorText: model.nftIdError
        onEdited: model.nftId = text
    }
    FormFieldBlock {
        objectName: "nftImageField"
        width: parent.width
        label: "Image link (optional)"
        hint: "ipfs://… or https://…"
        monospace: true
        errorText: model.imageError
        onEdited: model.image = text
    }
    FormFieldBlock {
        objectName: "nftDetailsField"
        width: parent.width
        label: "Details (optional JSON)"
        hint: "{\"seat\": \"A1\", \"event\": \"Carnival\"}"
        monospace: true
        lines: 4
        errorText: model.detailsError
        onEdited: model.details = text
    }
    OptionSwitch {
        objectName: "mintNftToOtherSwitch"
        width: parent.width
        title: "Send to someone else"
        explanation: "Mint straight into another wallet instead of this one."
        value: model.toOther
        onToggled: checked => model.toOther = checked
    }
    AddressField {
        objectName: "mintNftRecipientField"
        visible: model.toOther
        width: parent.width
        text: model.recipient
        errorText: model.recipientError
        onEdited: text => model.recipient = text
        onPasteRequested: model.pasteRecipient()
    }
}
