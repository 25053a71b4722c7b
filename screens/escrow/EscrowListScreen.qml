pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Escrow

// The wallet's escrows, newest first, older pages on request; a tap opens one, the number
// button opens one by its number, and "New escrow" opens the form. Screens opened here
// that close with a change reload the list.
ScreenPage {
    id: screen
    objectName: "escrowListScreen"
    title: "Escrow"
    toastClearance: footer.height

    EscrowListModel {
        id: escrows
    }

    function openEscrow(index: int, escrowId: var) {
        Navigation.push("EscrowDetailScreen", {
            escrowId: escrowId,
            preloaded: escrows.escrowAt(index),
            opener: escrows
        })
    }

    ToolButton {
        id: numberButton
        objectName: "openByNumberButton"
        parent: screen
        z: 2
        x: screen.width - numberButton.width - 8
        y: (Theme.appBarHeight - numberButton.height) / 2
        width: 48
        height: 48
        hoverEnabled: true
        Accessible.name: "Open by number"
        ToolTip.visible: numberButton.hovered || numberButton.visualFocus
        ToolTip.delay: 600
        ToolTip.text: "Open by number"
        onClicked: openDialog.open()
        contentItem: Icon {
            glyph: Icons.tag
            size: 22
            color: Theme.white
        }
        background: Rectangle {
            radius: 24
            color: Theme.white
            opacity: numberButton.down ? 0.12 : (numberButton.hovered ? 0.06 : 0)
        }
    }

    Flickable {
        id: list
        objectName: "escrowScroller"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        clip: true
        // Always a little taller than the view, so that a short page can be pulled.
        contentHeight: Math.max(frame.implicitHeight, list.height + 1)
        boundsBehavior: Flickable.DragOverBounds

        ResponsiveFrame {
            id: frame
            width: list.width
            maxWidth: 520

            Column {
                id: body
                width: parent.width
                padding: 20
                topPadding: 8
                spacing: 12
                readonly property real innerWidth: body.width - 40

                // Failure
                Panel {
                    objectName: "escrowListError"
                    visible: escrows.error !== ""
                    width: body.innerWidth
                    Column {
                        width: parent.width
                        spacing: 10
                        BodyText {
                            width: parent.width
                            text: "Could not load your escrows"
                            size: 16
                            weight: 700
                        }
                        BodyText {
                            objectName: "escrowListErrorText"
                            width: parent.width
                            text: escrows.error
                            size: 13
                            muted: true
                        }
                        OutlinedButton {
                            objectName: "tryAgainButton"
                            width: parent.width
                            text: "Try again"
                            onClicked: escrows.load()
                        }
                    }
                }
                // The first load
                Item {
                    visible: escrows.error === "" && !escrows.loaded
                    width: body.innerWidth
                    height: 120
                    Spinner {
                        objectName: "escrowListSpinner"
                        anchors.centerIn: parent
                        width: 32
                        height: 32
                    }
                }
                // Nothing yet
                Column {
                    objectName: "escrowListEmpty"
                    visible: escrows.error === "" && escrows.loaded && escrows.count === 0
                    width: body.innerWidth
                    spacing: 16
                    Item { width: 1; height: 12 }
                    DisplayText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "No escrows yet"
                        size: 22
                        weight: 600
                    }
                    BodyText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "Escrows you create, and escrows others create for you, appear here."
                        size: 14
                        muted: true
                    }
                    HowEscrowWorks {
                        width: parent.width
                    }
                }
                // The escrows, in the order received
                Repeater {
                    objectName: "escrowList"
                    model: escrows.error === "" ? escrows : null
                    delegate: Item {
                        id: slot
                        required property int index
                        required property var escrowId
                        required property string symbol
                        required property string amountText
                        required property string counterpartyLine
                        required property string description
                        required property string statusText
                        required property string statusTone
                        width: body.innerWidth
                        height: card.height
                        EscrowCard {
                            id: card
                            objectName: "escrowCard_" + slot.index
                            width: slot.width
                            symbol: slot.symbol
                            amountText: slot.amountText
                            counterpartyLine: slot.counterpartyLine
                            description: slot.description
                            statusText: slot.statusText
                            statusTone: slot.statusTone
                            onClicked: screen.openEscrow(slot.index, slot.escrowId)
                        }
                    }
                }
                Item {
                    visible: escrows.error === "" && escrows.moreMayExist
                    width: body.innerWidth
                    height: 52
                    TextButton {
                        objectName: "loadOlderButton"
                        anchors.centerIn: parent
                        visible: !escrows.loadingMore
                        text: "Load older escrows"
                        textColor: Theme.accent
                        onClicked: escrows.loadMore()
                    }
                    Spinner {
                        objectName: "loadingMoreSpinner"
                        anchors.centerIn: parent
                        visible: escrows.loadingMore
                        width: 22
                        height: 22
                    }
                }
            }
        }
    }

    PullIndicator {
        objectName: "escrowPullIndicator"
        view: list
        running: escrows.loading && (escrows.loaded || escrows.error !== "")
        onTriggered: escrows.load()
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
            FilledButton {
                objectName: "newEscrowButton"
                x: 20
                y: 16
                width: parent.width - 40
                glyph: Icons.add
                text: "New escrow"
                onClicked: Navigation.push("NewEscrowScreen", { opener: escrows })
            }
        }
    }

    AppDialog {
        id: openDialog
        objectName: "openEscrowDialog"
        title: "Open an escrow"
        onAboutToShow: numberField.text = ""
        onOpened: numberField.forceActiveFocus()

        function finish(open: bool) {
            const text = numberField.text
            openDialog.close()
            if (open && text !== "")
                Navigation.push("EscrowDetailScreen", { escrowId: parseInt(text, 10), opener: escrows })
        }

        AppTextField {
            id: numberField
            objectName: "escrowNumberField"
            width: parent ? parent.width : 300
            placeholderText: "Escrow number, e.g. 12"
            inputMethodHints: Qt.ImhDigitsOnly
            maximumLength: 18
            validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
            Keys.onReturnPressed: openDialog.finish(true)
            Keys.onEnterPressed: openDialog.finish(true)
        }
        footer: Row {
            spacing: 8
            layoutDirection: Qt.RightToLeft
            rightPadding: 16
            bottomPadding: 16
            TextButton {
                objectName: "openEscrowConfirm"
                text: "Open"
                textColor: Theme.accent
                onClicked: openDialog.finish(true)
            }
            TextButton {
                objectName: "openEscrowCancel"
                text: "Cancel"
                onClicked: openDialog.finish(false)
            }
        }
    }
}
