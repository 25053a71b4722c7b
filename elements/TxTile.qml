import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// One transaction of the activity list: its icon, title and subtitle, and its amount
// unless it moved none of the account's coins. A tap (or Space / Enter) emits tapped().
AbstractButton {
    id: tile
    // One JS object of Wallet.history.
    property var record: ({})
    signal tapped()

    readonly property var txStyle: TxPresentation.style(tile.record)
    readonly property var txAmount: TxPresentation.amount(tile.record)
    readonly property color styleColor: Theme.tone(tile.txStyle.tone)
    readonly property bool failed: tile.txStyle.failed
    readonly property bool showsAmount: tile.record.direction !== "other"
    readonly property string title: tile.txStyle.title
    readonly property string amountText: tile.txStyle.sign + tile.txAmount.text
    // An address that only ever sent the wallet a tiny amount and was never paid by it: the
    // mark of an address-poisoning payment, so that nobody copies it from here.
    readonly property string mark: tile.record.direction === "received" && Contacts.count >= 0
                                   && Contacts.isTinySender(tile.record.counterparty ?? "")
                                   ? "Unknown sender of a tiny payment" : ""
    readonly property color amountColor: tile.failed ? Theme.muted
                                                     : tile.record.direction === "received" ? Theme.success : Theme.white

    implicitWidth: 320
    implicitHeight: 46 + 2 * 14
    hoverEnabled: true
    onClicked: tile.tapped()
    Accessible.name: tile.showsAmount ? tile.title + ", " + tile.amountText + " " + tile.txAmount.unit : tile.title
    Accessible.description: tile.mark !== "" ? tile.mark : TxPresentation.subtitle(tile.record, TxPresentation.now)

    background: Rectangle {
        radius: 20
        color: Theme.surface
        border.color: Theme.border
        border.width: 1
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.white
            opacity: tile.down ? 0.06 : (tile.hovered ? 0.03 : 0)
        }
    }
    FocusRing {
        radius: 20
    }

    Rectangle {
        id: iconBox
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 46
        height: 46
        radius: 15
        color: Qt.rgba(tile.styleColor.r, tile.styleColor.g, tile.styleColor.b, 0.13)
        Icon {
            anchors.centerIn: parent
            glyph: Icons[tile.txStyle.icon] ?? ""
            size: 22
            color: tile.styleColor
        }
    }
    Column {
        anchors.left: iconBox.right
        anchors.leftMargin: 14
        anchors.right: amountColumn.left
        anchors.rightMargin: tile.showsAmount ? 10 : 0
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        BodyText {
            objectName: "txTileTitle"
            width: parent.width
            text: tile.title
            size: 15
            weight: 700
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        BodyText {
            objectName: "txTileSubtitle"
            width: parent.width
            text: tile.mark !== "" ? tile.mark : TxPresentation.subtitle(tile.record, TxPresentation.now)
            size: 13
            weight: tile.mark !== "" ? 700 : 500
            color: tile.mark !== "" ? Theme.accentText : Theme.muted
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
    }
    Column {
        id: amountColumn
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: tile.showsAmount ? Math.min(Math.max(amountLabel.implicitWidth, unitLabel.implicitWidth), tile.width * 0.45) : 0
        visible: tile.showsAmount
        spacing: 1
        Text {
            id: amountLabel
            objectName: "txTileAmount"
            width: amountColumn.width
            horizontalAlignment: Text.AlignRight
            text: tile.amountText
            color: tile.amountColor
            elide: Text.ElideLeft
            font: Qt.font({
                family: AppFonts.family(Theme.displayFamily, 600),
                pixelSize: 17,
                weight: 600,
                letterSpacing: -0.4,
                strikeout: tile.failed
            })
        }
        BodyText {
            id: unitLabel
            objectName: "txTileUnit"
            width: amountColumn.width
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            text: tile.txAmount.unit
            size: 12
            muted: true
            wrapMode: Text.NoWrap
        }
    }
    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
