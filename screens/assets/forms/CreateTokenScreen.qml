import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Assets

// Creates a token: its name, symbol and short ID, decimals, starting supply, an optional
// cap, a description and a logo link.
AssetForm {
    id: screen
    objectName: "createTokenScreen"
    required property var setup

    form: CreateTokenModel {
        id: model
        setup: screen.setup
    }

    FormFieldBlock {
        objectName: "tokenNameField"
        width: parent.width
        label: "Token name"
        hint: "Tavlo Points"
        capitalisation: "words"
        errorText: model.nameError
        onEdited: model.name = text
    }
    FormFieldBlock {
        objectName: "tokenSymbolField"
        width: parent.width
        label: "Symbol"
        hint: "TAVLO"
        capitalisation: "characters"
        helpText: "QELT and QELM are reserved for the network currency."
        errorText: model.symbolError
        onEdited: model.symbol = text
    }
    FormFieldBlock {
        objectName: "tokenShortIdField"
        width: parent.width
        label: "Short ID"
        hint: "tavlo-points"
        monospace: true
        helpText: "Your token's on-chain ID will be asset/<your address>/<short ID>."
        errorText: model.shortIdError
        // Follows the name until the first edit here.
        text: model.shortId
        onEdited: model.shortId = text
    }
    Column {
        width: parent.width
        spacing: 6
        SectionLabel {
            width: parent.width
            text: "Decimals"
            trailing: BodyText {
                objectName: "decimalsValue"
                text: model.decimals
                size: 14
                weight: 800
                wrapMode: Text.NoWrap
            }
        }
        Slider {
            id: slider
            objectName: "decimalsSlider"
            width: parent.width
            from: 0
            to: 18
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: model.decimals
            Accessible.name: "Decimals"
            onMoved: model.decimals = Math.round(slider.value)
            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: Theme.raised
                Rectangle {
                    width: slider.visualPosition * parent.width
                    height: parent.height
                    radius: 2
                    color: Theme.accent
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 22
                height: 22
                radius: 11
                color: Theme.white
                border.color: slider.activeFocus ? Theme.accent : Theme.border
                border.width: 2
            }
        }
        BodyText {
            objectName: "decimalsText"
            width: parent.width
            text: model.decimalsText
            size: 12
            muted: true
        }
    }
    FormFieldBlock {
        objectName: "tokenSupplyField"
        width: parent.width
        label: "Starting supply"
        hint: "10000"
        keyboardHints: Qt.ImhFormattedNumbersOnly
        helpText: "Minted to this wallet now. Leave blank to start at 0."
        errorText: model.supplyError
        onEdited: model.supply = text
    }
    OptionSwitch {
        objectName: "tokenCapSwitch"
        width: parent.width
        title: "Maximum supply"
        explanation: "Cap the total that can ever be minted. Without a cap you can mint more at any time."
        value: model.capped
        onToggled: checked => model.capped = checked
    }
    FormFieldBlock {
        objectName: "tokenCapField"
        visible: model.capped
        width: parent.width
        label: "Maximum supply"
        hint: "1000000"
        keyboardHints: Qt.ImhFormattedNumbersOnly
        errorText: model.capError
        onEdited: model.cap = text
    }
    FormFieldBlock {
        objectName: "tokenDescriptionField"
        width: parent.width
        label: "Description (optional)"
        lines: 3
        errorText: model.descriptionError
        onEdited: model.description = text
    }
    FormFieldBlock {
        objectName: "tokenLogoField"
        width: parent.width
        label: "Logo link (optional)"
        hint: "ipfs://… or https://…"
        monospace: true
        errorText: model.logoError
        onEdited: model.logo = text
    }
}
