pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Send

// Sends the native coin or a token to one address: the asset, the recipient, the amount
// with MAX, the memo and a summary, then review in the confirmation sheet and the send
// with its stages. While it sends, nothing can be edited and the screen cannot be left.
ScreenPage {
    id: screen
    objectName: "sendScreen"
    // The denomination the screen opens with: "qelm" or a token's.
    property string denom: "qelm"

    title: model.title
    backEnabled: !model.busy
    toastClearance: footer.height
    initialFocus: recipientField

    SendScreenModel {
        id: model
        denom: screen.denom
        onAmountReplaced: amountField.text = model.amount
        onRecipientReplaced: recipientField.text = model.recipient
        onSent: (txHash, amountText, recipient) => Navigation.replace("SendSuccessScreen", {
            txHash: txHash,
            amountText: amountText,
            recipient: recipient
        })
    }

    function review() {
        // Out of the fields: the focus waits on Review while the sheet is open.
        reviewButton.forceActiveFocus()
        const data = model.review()
        if (!data)
            return
        confirmSheet.recipient = data.recipient
        confirmSheet.amountText = data.amountText
        confirmSheet.totalText = data.totalText
        confirmSheet.fee = data.fee
        confirmSheet.memo = data.memo
        confirmSheet.open()
    }

    Flickable {
        id: scroller
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        contentHeight: frame.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ResponsiveFrame {
            id: frame
            width: scroller.width
            maxWidth: 520

            Column {
                id: form
                width: parent.width
                padding: 20
                topPadding: 8
                bottomPadding: 24
                enabled: !model.busy
                readonly property real innerWidth: form.width - 40

                // 1. Asset
                Column {
                    visible: model.assetSectionShown
                    width: form.innerWidth
                    SectionLabel {
                        width: parent.width
                        text: "Asset"
                    }
                    Item { width: 1; height: 10 }
                    AssetButton {
                        objectName: "assetButton"
                        width: parent.width
                        symbol: model.symbol
                        title: model.assetTitle
                        subtitle: model.assetSubtitle
                        onClicked: picker.open()
                    }
                    Item { width: 1; height: 22 }
                }

                // 2. Recipient
                SectionLabel {
                    width: form.innerWidth
                    text: "Recipient"
                }
                Item { width: 1; height: 10 }
                AppTextField {
                    id: recipientField
                    objectName: "recipientField"
                    width: form.innerWidth
                    monospace: true
                    placeholderText: "cosmos1…"
                    leftPadding: 48
                    rightPadding: 52
                    hasError: model.toError !== ""
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onTextEdited: model.recipient = recipientField.text
                    onAccepted: amountField.forceActiveFocus()
                    Accessible.name: "Recipient"
                    Accessible.description: model.toError !== "" ? model.toError : recipientField.placeholderText

                    Icon {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.person
                        size: 20
                        color: Theme.muted
                    }
                    ToolButton {
                        id: pasteButton
                        objectName: "pasteRecipientButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44
                        height: 44
                        hoverEnabled: true
                        onClicked: model.pasteRecipient()
                        Accessible.name: "Paste"
                        ToolTip.visible: pasteButton.hovered || pasteButton.visualFocus
                        ToolTip.delay: 600
                        ToolTip.text: "Paste"
                        contentItem: Icon {
                            glyph: Icons.paste
                            size: 20
                            color: pasteButton.enabled ? Theme.white : Theme.muted
                        }
                        background: Rectangle {
                            radius: 22
                            color: Theme.white
                            opacity: pasteButton.down ? 0.12 : (pasteButton.hovered ? 0.06 : 0)
                        }
                        FocusRing {
                            radius: 22
                        }
                    }
                }
                BodyText {
                    objectName: "recipientError"
                    visible: model.toError !== ""
                    width: form.innerWidth
                    topPadding: 6
                    leftPadding: 16
                    text: model.toError
                    size: 12
                    color: Theme.error
                }
                // Contacts and recent recipients as the user types; the look-alike warning.
                RecipientSuggestions {
                    width: form.innerWidth
                    field: recipientField
                    typed: model.recipient
                    onChosen: (address, memo) => {
                        model.recipient = address
                        recipientField.text = address
                        if (memo !== "" && memoField.text === "") {
                            memoField.text = memo
                            model.memo = memo
                        }
                        amountField.forceActiveFocus()
                    }
                }
                Item { width: 1; height: 22 }

                // 3. Amount
                SectionLabel {
                    width: form.innerWidth
                    text: "Amount"
                    trailing: BodyText {
                        objectName: "availableText"
                        text: model.availableText
                        size: 12
                        weight: 600
                        muted: true
                        wrapMode: Text.NoWrap
                    }
                }
                Item { width: 1; height: 10 }
                Panel {
                    id: amountPanel
                    objectName: "amountPanel"
                    width: form.innerWidth
                    padding: 8
                    border.color: model.amountError !== "" ? Theme.error
                                : amountField.activeFocus ? Theme.accent : Theme.border
                    FocusRing {
                        parent: amountPanel
                        target: amountField
                        radius: 22
                    }
                    Item {
                        width: parent.width
                        height: 60
                        TextField {
                            id: amountField
                            objectName: "amountField"
                            anchors.left: parent.left
                            anchors.right: symbolText.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            leftPadding: 10
                            rightPadding: 0
                            placeholderText: "0"
                            maximumLength: model.maxAmountLength
                            placeholderTextColor: Theme.muted
                            color: Theme.white
                            font: Theme.display(32, 600)
                            selectionColor: Theme.selection
                            selectedTextColor: Theme.white
                            inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
                            background: Item {}
                            cursorDelegate: Rectangle {
                                width: 2
                                color: Theme.accent
                                visible: amountField.cursorVisible
                            }
                            onTextEdited: model.editAmount(amountField.text)
                            onAccepted: memoField.forceActiveFocus()
                            Accessible.role: Accessible.EditableText
                            Accessible.name: "Amount in " + model.symbol
                            Accessible.description: model.amountError !== "" ? model.amountError : model.availableText
                        }
                        DisplayText {
                            id: symbolText
                            anchors.right: maxButton.left
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: model.symbol
                            size: 18
                            weight: 600
                            color: Theme.muted
                        }
                        AbstractButton {
                            id: maxButton
                            objectName: "maxButton"
                            anchors.right: parent.right
                            anchors.rightMargin: 6
                            anchors.verticalCenter: parent.verticalCenter
                            width: maxLabel.implicitWidth + 28
                            height: 32
                            hoverEnabled: true
                            onClicked: model.max()
                            Accessible.name: "MAX"
                            Accessible.description: "Enter the most that can be sent"
                            FocusRing {
                                radius: 16
                            }
                            background: Rectangle {
                                radius: 16
                                color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b,
                                               maxButton.down ? 0.3 : maxButton.hovered ? 0.22 : 0.16)
                            }
                            Text {
                                id: maxLabel
                                anchors.centerIn: parent
                                text: "MAX"
                                font: Theme.body(12, 800)
                                color: Theme.accentText
                            }
                        }
                    }
                }

                // 4. Amount error
                BodyText {
                    objectName: "amountError"
                    visible: model.amountError !== ""
                    width: form.innerWidth
                    topPadding: 8
                    leftPadding: 16
                    text: model.amountError
                    size: 13
                    color: Theme.error
                }

                // 5. Register offer or the limit line
                Item {
                    visible: model.offerRegister
                    width: form.innerWidth
                    height: 48
                    TextButton {
                        objectName: "registerOfferButton"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.badge
                        text: model.registerOfferText
                        textColor: Theme.accent
                        // The registration screen comes with the identity screens.
                        enabled: Navigation.has("RegisterScreen")
                        onClicked: Navigation.push("RegisterScreen", {})
                    }
                }
                BodyText {
                    objectName: "limitLine"
                    visible: !model.offerRegister && model.limitLine !== ""
                    width: form.innerWidth
                    topPadding: 8
                    leftPadding: 16
                    text: model.limitLine
                    size: 13
                    muted: true
                }
                Item { width: 1; height: 22 }

                // 6. Memo
                SectionLabel {
                    width: form.innerWidth
                    text: "Memo (optional)"
                }
                Item { width: 1; height: 10 }
                AppTextField {
                    id: memoField
                    objectName: "memoField"
                    width: form.innerWidth
                    placeholderText: "What is it for?"
                    maximumLength: 140
                    onTextEdited: model.memo = memoField.text
                    // The last field: Enter goes on to the review.
                    onAccepted: if (model.canReview) screen.review()
                    Accessible.name: "Memo (optional)"
                    Accessible.description: memoField.placeholderText
                }
                Item { width: 1; height: 22 }

                // 7. Summary
                Panel {
                    objectName: "summaryPanel"
                    width: form.innerWidth
                    Column {
                        width: parent.width
                        InfoRow {
                            objectName: "summaryAmount"
                            width: parent.width
                            label: "Amount"
                            value: model.amountSummary
                        }
                        InfoRow {
                            objectName: "summaryFee"
                            width: parent.width
                            label: "Network fee"
                            value: model.feeText
                        }
                        Rectangle {
                            visible: !model.isToken
                            width: parent.width
                            height: 1
                            color: Theme.border
                        }
                        InfoRow {
                            objectName: "summaryTotal"
                            visible: !model.isToken
                            width: parent.width
                            label: "Total"
                            value: model.totalText
                            emphasised: true
                        }
                    }
                }
                Item { width: 1; height: 14 }

                // 8. Fee note
                Row {
                    width: form.innerWidth
                    spacing: 8
                    leftPadding: 4
                    Icon {
                        glyph: Icons.info
                        size: 16
                        color: Theme.muted
                    }
                    BodyText {
                        objectName: "infoLine"
                        width: parent.width - 28
                        text: model.infoText
                        size: 12
                        muted: true
                    }
                }
            }
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.buttonHeight + 32
        color: Theme.background
        ResponsiveFrame {
            anchors.fill: parent
            maxWidth: 520
            StageButton {
                id: reviewButton
                objectName: "reviewButton"
                x: 20
                y: 16
                width: parent.width - 40
                text: "Review"
                ready: model.canReview
                disabledReason: model.toError !== "" ? model.toError
                              : model.amountError !== "" ? model.amountError
                              : "Enter the recipient and the amount first"
                stageText: model.stageText
                onClicked: screen.review()
            }
        }
    }

    AssetPicker {
        id: picker
        rows: model.assetList
        current: model.denom
        onChosen: denom => model.pickAsset(denom)
    }

    ConfirmSheet {
        id: confirmSheet
        onConfirmed: model.confirm()
    }
}
