pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Escrow

// Creates an escrow: the receiver, what to hold and how much, a description, then review
// in the confirmation sheet and the creation with its stages. While it runs nothing can
// be edited and the screen cannot be left; on success it closes with a change.
ScreenPage {
    id: screen
    objectName: "newEscrowScreen"
    // The list that opened the form (its childClosed() hears of a new escrow), or null.
    property var opener: null

    title: "New escrow"
    backEnabled: !form.busy
    toastClearance: footer.height

    NewEscrowModel {
        id: form
        onAmountReplaced: amountField.text = form.amount
        onReceiverReplaced: receiverField.text = form.receiver
        onCreated: message => {
            Toasts.showSuccess(message)
            if (screen.opener)
                screen.opener.childClosed(true)
            Navigation.pop()
        }
    }

    function review() {
        screen.forceActiveFocus()
        const data = form.review()
        if (data)
            confirmSheet.show(data)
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
                id: fields
                width: parent.width
                padding: 20
                topPadding: 8
                bottomPadding: 24
                enabled: !form.busy
                readonly property real innerWidth: fields.width - 40

                // 1. Receiver
                SectionLabel {
                    width: fields.innerWidth
                    text: "Receiver"
                }
                Item { width: 1; height: 10 }
                AppTextField {
                    id: receiverField
                    objectName: "receiverField"
                    width: fields.innerWidth
                    monospace: true
                    placeholderText: "cosmos1…"
                    leftPadding: 48
                    rightPadding: 52
                    hasError: form.receiverError !== ""
                    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    onTextEdited: form.receiver = receiverField.text

                    Icon {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.person
                        size: 20
                        color: Theme.muted
                    }
                    ToolButton {
                        id: pasteButton
                        objectName: "pasteReceiverButton"
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        width: 44
                        height: 44
                        hoverEnabled: true
                        Accessible.name: "Paste"
                        onClicked: form.pasteReceiver()
                        ToolTip.visible: pasteButton.hovered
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
                    }
                }
                BodyText {
                    objectName: "receiverError"
                    visible: form.receiverError !== ""
                    width: fields.innerWidth
                    topPadding: 6
                    leftPadding: 16
                    text: form.receiverError
                    size: 12
                    color: Theme.error
                }
                // Contacts and recent recipients as the user types; the look-alike warning.
                RecipientSuggestions {
                    width: fields.innerWidth
                    field: receiverField
                    typed: form.receiver
                    onChosen: (address, memo) => {
                        form.receiver = address
                        receiverField.text = address
                    }
                }
                Item { width: 1; height: 22 }

                // 2. What to hold
                SectionLabel {
                    width: fields.innerWidth
                    text: "Amount"
                }
                Item { width: 1; height: 10 }
                AssetButton {
                    objectName: "escrowAssetButton"
                    width: fields.innerWidth
                    symbol: form.symbol
                    title: form.assetTitle
                    subtitle: form.assetSubtitle
                    Accessible.name: "What to hold: " + form.assetTitle
                    onClicked: picker.open()
                }
                Item { width: 1; height: 12 }

                // 3. The amount
                Panel {
                    objectName: "escrowAmountPanel"
                    width: fields.innerWidth
                    padding: 8
                    border.color: form.amountError !== "" ? Theme.error
                                : amountField.activeFocus ? Theme.accent : Theme.border
                    Item {
                        width: parent.width
                        height: 60
                        TextField {
                            id: amountField
                            objectName: "escrowAmountField"
                            anchors.left: parent.left
                            anchors.right: symbolText.left
                            anchors.rightMargin: 8
                            anchors.verticalCenter: parent.verticalCenter
                            leftPadding: 10
                            rightPadding: 0
                            placeholderText: "0"
                            placeholderTextColor: Theme.muted
                            color: Theme.white
                            font: Theme.display(32, 600)
                            selectionColor: Theme.selection
                            selectedTextColor: Theme.white
                            inputMethodHints: Qt.ImhFormattedNumbersOnly | Qt.ImhNoPredictiveText
                            Accessible.name: "Amount"
                            background: Item {}
                            cursorDelegate: Rectangle {
                                width: 2
                                color: Theme.accent
                                visible: amountField.cursorVisible
                            }
                            onTextEdited: form.amount = amountField.text
                        }
                        DisplayText {
                            id: symbolText
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            text: form.symbol
                            size: 18
                            weight: 600
                            color: Theme.muted
                        }
                    }
                }
                BodyText {
                    objectName: "escrowAmountError"
                    visible: form.amountError !== ""
                    width: fields.innerWidth
                    topPadding: 8
                    leftPadding: 16
                    text: form.amountError
                    size: 13
                    color: Theme.error
                }

                // 4. The limit line
                BodyText {
                    objectName: "escrowLimitLine"
                    visible: form.limitLine !== ""
                    width: fields.innerWidth
                    topPadding: 8
                    leftPadding: 16
                    text: form.limitLine
                    size: 13
                    muted: true
                }
                Item { width: 1; height: 22 }

                // 5. Description
                SectionLabel {
                    width: fields.innerWidth
                    text: "Description"
                    trailing: BodyText {
                        objectName: "descriptionCounter"
                        text: form.descriptionLength + " / 140"
                        size: 12
                        weight: 600
                        muted: true
                        wrapMode: Text.NoWrap
                    }
                }
                Item { width: 1; height: 10 }
                AppTextField {
                    id: descriptionField
                    objectName: "descriptionField"
                    width: fields.innerWidth
                    placeholderText: "What, where, when: Laptop, handed over in Arlen on 14 November"
                    wrapHint: true
                    // 140 characters, counted as the rule counts them (characters outside
                    // the basic plane take two units of the field's own limit).
                    maximumLength: 280
                    hasError: form.descriptionError !== ""
                    onTextEdited: {
                        const characters = Array.from(descriptionField.text)
                        if (characters.length > 140) {
                            const at = descriptionField.cursorPosition
                            descriptionField.text = characters.slice(0, 140).join("")
                            descriptionField.cursorPosition = Math.min(at, descriptionField.length)
                        }
                        form.description = descriptionField.text
                    }
                }
                BodyText {
                    objectName: "descriptionError"
                    visible: form.descriptionError !== ""
                    width: fields.innerWidth
                    topPadding: 6
                    leftPadding: 16
                    text: form.descriptionError
                    size: 12
                    color: Theme.error
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 22 }

                // 6. How it works
                HowEscrowWorks {
                    width: fields.innerWidth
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
                objectName: "escrowReviewButton"
                x: 20
                y: 16
                width: parent.width - 40
                text: "Review"
                ready: form.canReview
                stageText: form.stageText
                onClicked: screen.review()
            }
        }
    }

    AssetPicker {
        id: picker
        title: "What to hold in escrow"
        rows: form.assetList
        current: form.denom
        onChosen: denom => form.pickAsset(denom)
        onClosed: screen.forceActiveFocus()
    }

    EscrowConfirmSheet {
        id: confirmSheet
        onConfirmed: form.confirm()
        onClosed: screen.forceActiveFocus()
    }
}
