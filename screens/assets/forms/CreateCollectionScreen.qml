import QtQuick
import Qelt.Elements
import Qelt.Assets

// Creates an NFT collection: name, ID, symbol, description, image link, the rules fixed
// once it exists, and an optional cap on its NFTs.
AssetForm {
    id: screen
    objectName: "createCollectionScreen"
    required property var setup

    form: CreateCollectionModel {
        id: model
        setup: screen.setup
    }

    FormFieldBlock {
        objectName: "collectionNameField"
        width: parent.width
        label: "Collection name"
        hint: "Tavlo Tickets 2027"
        capitalisation: "words"
        errorText: model.nameError
        onEdited: model.name = text
    }
    FormFieldBlock {
        objectName: "collectionIdField"
        width: parent.width
        label: "Collection ID"
        hint: "tavlo-tickets-2027"
        monospace: true
        helpText: "Permanent and unique on the network. First come, first served."
        errorText: model.classIdError
        // Follows the name until the first edit here.
        text: model.classId
        onEdited: model.classId = text
    }
    FormFieldBlock {
        objectName: "collectionSymbolField"
        width: parent.width
        label: "Symbol (optional)"
        hint: "TAVT"
        capitalisation: "characters"
        errorText: model.symbolError
        onEdited: model.symbol = text
    }
    FormFieldBlock {
        objectName: "collectionDescriptionField"
        width: parent.width
        label: "Description (optional)"
        lines: 3
        errorText: model.descriptionError
        onEdited: model.description = text
    }
    FormFieldBlock {
        objectName: "collectionImageField"
        width: parent.width
        label: "Image link (optional)"
        hint: "ipfs://… or https://…"
        monospace: true
        helpText: "Images are stored off the chain; the collection keeps the link."
        errorText: model.imageError
        onEdited: model.image = text
    }
    SectionLabel {
        width: parent.width
        text: "Rules (fixed once created)"
    }
    OptionSwitch {
        objectName: "soulboundSwitch"
        width: parent.width
        title: "Soulbound"
        explanation: "NFTs can never be sent on, only burned. For certificates and memberships."
        value: model.soulbound
        onToggled: checked => model.soulbound = checked
    }
    OptionSwitch {
        objectName: "editableSwitch"
        width: parent.width
        title: "Editable NFTs"
        explanation: "You can update an NFT's link and details after minting, e.g. mark a ticket used."
        value: model.editable
        onToggled: checked => model.editable = checked
    }
    OptionSwitch {
        objectName: "limitedSwitch"
        width: parent.width
        title: "Limited edition"
        explanation: "Cap how many NFTs can ever be minted in this collection."
        value: model.limited
        onToggled: checked => model.limited = checked
    }
    FormFieldBlock {
        objectName: "collectionCapField"
        visible: model.limited
        width: parent.width
        label: "Maximum NFTs"
        hint: "100"
        keyboardHints: Qt.ImhDigitsOnly
        errorText: model.capError
        onEdited: model.cap = text
    }
    BodyText {
        width: parent.width
        text: "Only you will be able to mint NFTs into this collection."
        size: 13
        muted: true
    }
}
