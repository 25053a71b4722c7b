import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// The red card at the top of the home screen: the total balance in Qelt, the account's
// registered name, and its address in a chip that copies it.
Item {
    id: card
    // Decimal text of base units; "" while the balance is not known.
    property string balance: ""
    property string address
    property string name
    property bool verified: false
    // The amount as shown: the formatted balance, or "–––" while there is none.
    readonly property string amountText: card.balance === "" ? "–––" : Format.formatAmount(card.balance)

    implicitWidth: 360
    implicitHeight: 214

    // The first amount is there from the start; later ones come in animated.
    property bool shown: false
    Component.onCompleted: card.shown = true
    onAmountTextChanged: if (card.shown) amountIn.restart()

    SoftShadow {
        anchors.fill: parent
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.32)
        offsetY: 18
        blurRadius: 44
        cornerRadius: 30
    }
    BalanceCardPainter {
        id: face
        objectName: "balanceCardFace"
        anchors.fill: parent
        radius: 30
        lightColor: Theme.accentLight
        middleColor: Theme.accent
        darkColor: Theme.accentDark
    }

    Column {
        id: content
        x: 24
        y: 24
        width: card.width - 48

        BodyText {
            text: "Total balance"
            // Read with the amount, as one fact.
            Accessible.role: Accessible.StaticText
            Accessible.name: "Total balance: " + card.amountText + " Qelt"
            size: 14
            weight: 600
            color: Qt.rgba(1, 1, 1, 0.82)
        }
        Item { width: 1; height: 8 }
        // The amount and its unit on one line, scaled down to fit left of the flag band.
        Item {
            id: amountBox
            // Room up to 8 short of the band at the line's top, where it comes nearest.
            readonly property real room: Math.max(0, Math.min(content.width,
                face.width > 0 && face.height > 0 ? face.bandStartAt(content.y + amountBox.y) - content.x - 8
                                                  : content.width))
            readonly property real fit: Math.min(1, amountBox.room / Math.max(1, amountLine.implicitWidth))
            width: content.width
            height: amountLine.height * amountBox.fit
            Item {
                id: amountLine
                objectName: "balanceAmountLine"
                implicitWidth: amountValue.implicitWidth + unitText.implicitWidth
                width: implicitWidth
                height: amountValue.height
                scale: amountBox.fit
                transformOrigin: Item.TopLeft
                DisplayText {
                    id: amountValue
                    objectName: "balanceAmount"
                    text: card.amountText
                    Accessible.ignored: true
                    size: 44
                    lineHeightFactor: 1.1
                    verticalAlignment: Text.AlignVCenter
                }
                DisplayText {
                    id: unitText
                    objectName: "balanceUnit"
                    x: amountValue.implicitWidth
                    anchors.baseline: amountValue.baseline
                    text: "  Qelt"
                    Accessible.ignored: true
                    size: 20
                    weight: 500
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
                // The new line fades in while rising from a quarter of its height below.
                transform: Translate {
                    id: amountShift
                }
                ParallelAnimation {
                    id: amountIn
                    NumberAnimation {
                        target: amountLine
                        property: "opacity"
                        from: 0
                        to: 1
                        duration: 350
                        easing.type: Easing.OutCubic
                    }
                    NumberAnimation {
                        target: amountShift
                        property: "y"
                        from: amountLine.height / 4
                        to: 0
                        duration: 350
                        easing.type: Easing.OutCubic
                    }
                }
            }
        }
        Item {
            visible: card.name !== ""
            width: 1
            height: 4
        }
        Row {
            objectName: "balanceNameLine"
            visible: card.name !== ""
            width: content.width
            spacing: 6
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: card.verified ? Icons.verified : Icons.badge
                size: 16
                color: Qt.rgba(1, 1, 1, 0.9)
            }
            BodyText {
                objectName: "balanceName"
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - 16 - 6
                text: card.name
                size: 15
                weight: 600
                color: Qt.rgba(1, 1, 1, 0.92)
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
        }
    }

    // Gives the keyboard focus to the card's last control (the address chip), if shown.
    function takeLastFocus(reason: int): bool {
        if (!chip.visible || !chip.enabled)
            return false
        chip.forceActiveFocus(reason)
        return true
    }

    AbstractButton {
        id: chip
        objectName: "balanceAddressChip"
        x: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 20
        width: Math.min(chipRow.implicitWidth + 24, card.width - 48)
        height: chipRow.implicitHeight + 16
        hoverEnabled: true
        onClicked: Toasts.copyToClipboard(card.address, "Address copied")
        Accessible.name: "Copy address " + Format.shortAddress(card.address)
        Accessible.description: card.address
        background: Rectangle {
            radius: 14
            color: Qt.rgba(0, 0, 0, chip.down ? 0.4 : chip.hovered ? 0.34 : 0.28)
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        FocusRing {
            radius: 14
        }
        Row {
            id: chipRow
            anchors.centerIn: parent
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.wallet
                size: 16
                color: Theme.white
            }
            MonoText {
                objectName: "balanceAddress"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, card.width - 48 - 24 - 16 - 14 - 2 * chipRow.spacing)
                elide: Text.ElideRight
                text: Format.shortAddress(card.address)
                size: 13
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.copy
                size: 14
                color: Qt.rgba(1, 1, 1, 0.75)
            }
        }
    }
}
