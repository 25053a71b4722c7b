pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Assets

// Mints more of a token this wallet administers, to itself or to another wallet.
AssetForm {
    id: screen
    objectName: "mintTokensScreen"
    required property var setup

    form: MintTokensModel {
        id: model
        setup: screen.setup
    }

    Panel {
        width: parent.width
        Column {
            width: parent.width
            InfoRow {
                objectName: "supplyNowRow"
                width: parent.width
                label: "Supply now"
                value: model.supplyNowText
            }
            InfoRow {
                objectName: "maxSupplyRow"
                width: parent.width
                label: "Max supply"
                value: model.maxSupplyText
            }
        }
    }
    Column {
        width: parent.width
        spacing: 8
        SectionLabel {
            width: parent.width
            text: "Amount"
        }
        Panel {
            width: parent.width
            padding: 8
            border.color: model.amountError !== "" ? Theme.error
                        : amountField.activeFocus ? Theme.accent : Theme.border
            Item {
                width: parent.width
                height: 60
                TextField {
                    id: amountField
                    objectName: "mintAmountField"
                    anchors.left: parent.left
                    anchors.right: symbolText.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 10
                    placeholderText: "0"
                    placeholderTextColor: Theme.muted
                    color: Theme.white
                    font: Theme.display(32, 600)
                    selectionColor: Theme.selection
                    selectedTextColor: Theme.white
                    inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
                    validator: RegularExpressionValidator { regularExpression: /[0-9.,]*/ }
                    Accessible.name: "Amount"
                    background: Item {}
                    cursorDelegate: Rectangle {
                        width: 2
                        color: Theme.accent
                        visible: amountField.cursorVisible
                    }
                    onTextEdited: model.amount = amountField.text
                }
                DisplayText {
                    id: symbolText
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: model.symbol
                    size: 18
                    weight: 600
                    color: Theme.muted
                }
            }
        }
        BodyText {
            objectName: "mintAmountError"
            visible: model.amountError !== ""
            width: parent.width
            leftPadding: 16
            text: model.amountError
            size: 13
            color: Theme.error
        }
    }
    OptionSwitch {
        objectName: "mintToOtherSwitch"
        width: parent.width
        title: "Send to someone else"
        explanation: "Mint straight into another wallet instead of this one."
        value: model.toOther
        onToggled: checked => model.toOther = checked
    }
    AddressField {
        objectName: "mintRecipientField"
        visible: model.toOther
        width: parent.width
        text: model.recipient
        errorText: model.recipientError
        onEdited: text => model.recipient = text
        onPasteRequested: model.pasteRecipient()
    }
}
