import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// One entry of a settings group: a tinted 36 × 36 box with the icon, the title in bold,
// a grey subtitle of at most `subtitleLines` lines, and a chevron when it can be tapped.
// The box may show a progress circle instead of the icon (`busy`).
ItemDelegate {
    id: tile
    property string glyph
    property string title
    property string subtitle: ""
    property int subtitleLines: 2
    property color iconColor: Theme.white
    property color titleColor: Theme.white
    property bool actionable: false
    property bool busy: false
    // A line under the tile, indented by 60, towards the next tile of its group.
    property bool divider: false

    width: parent ? parent.width : 320
    implicitHeight: Math.max(64, texts.implicitHeight + 28)
    padding: 0
    hoverEnabled: tile.actionable
    enabled: true
    focusPolicy: tile.actionable ? Qt.StrongFocus : Qt.NoFocus
    activeFocusOnTab: tile.actionable

    Accessible.role: tile.actionable ? Accessible.Button : Accessible.StaticText
    // Qt 6.4 replaces the role above with its item delegate's: readers are given this one.
    readonly property int readerRole: tile.actionable ? Accessible.Button : Accessible.StaticText
    Accessible.name: tile.title
    Accessible.description: tile.subtitle

    background: Rectangle {
        color: tile.actionable && (tile.down || tile.hovered) ? Theme.raised : "transparent"
        radius: 22
        Rectangle {
            anchors.fill: parent
            anchors.margins: 2
            radius: 20
            color: "transparent"
            border.width: 2
            border.color: Theme.white
            visible: tile.visualFocus
        }
    }
    contentItem: Item {}
    Item {
        anchors.fill: parent
        Rectangle {
            id: box
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 11
            color: Qt.rgba(tile.iconColor.r, tile.iconColor.g, tile.iconColor.b, 0.12)
            Icon {
                anchors.centerIn: parent
                visible: !tile.busy
                glyph: tile.glyph
                size: 19
                color: tile.iconColor
                Accessible.ignored: true
            }
            Spinner {
                anchors.centerIn: parent
                width: 18
                height: 18
                visible: tile.busy
                color: tile.iconColor
            }
        }
        Column {
            id: texts
            anchors.left: box.right
            anchors.leftMargin: 12
            anchors.right: chevron.visible ? chevron.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                objectName: "tileTitle"
                width: parent.width
                text: tile.title
                color: tile.titleColor
                font: Theme.body(15, 700)
                elide: Text.ElideRight
            }
            Text {
                objectName: "tileSubtitle"
                width: parent.width
                visible: tile.subtitle !== ""
                text: tile.subtitle
                color: Theme.muted
                font: Theme.body(13, 500)
                wrapMode: Text.Wrap
                maximumLineCount: tile.subtitleLines
                elide: Text.ElideRight
            }
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: tile.actionable
            glyph: Icons.chevronRight
            size: 20
            color: Theme.muted
            Accessible.ignored: true
        }
    }
    Rectangle {
        visible: tile.divider
        x: 60
        y: tile.height - 1
        width: tile.width - 60
        height: 1
        color: Theme.border
    }
    Keys.onReturnPressed: if (tile.actionable) tile.clicked()
    Keys.onEnterPressed: if (tile.actionable) tile.clicked()
}
