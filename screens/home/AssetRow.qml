import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// One row of the assets panel: the token's badge (or the NFT mark), title over
// subtitle, and the value over its unit at the end.
AbstractButton {
    id: row
    // One JS object of HomeScreenModel.assetRows.
    property var asset: ({})
    readonly property bool isNfts: row.asset.kind === "nfts"

    implicitWidth: 320
    implicitHeight: 42 + 2 * 14
    hoverEnabled: true
    Accessible.name: (row.asset.title ?? "") + ", " + (row.asset.value ?? "") + " " + (row.asset.unit ?? "")
    Accessible.description: row.asset.subtitle ?? ""

    // Inside the row: the panel around the rows clips.
    FocusRing {
        inside: true
        radius: 4
    }

    background: Rectangle {
        color: Theme.white
        opacity: row.down ? 0.06 : (row.hovered ? 0.03 : 0)
    }
    Item {
        anchors.fill: parent
        TokenBadge {
            id: badge
            visible: !row.isNfts
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            symbol: row.asset.symbol ?? ""
        }
        Rectangle {
            visible: row.isNfts
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 42
            height: 42
            radius: 14
            color: Theme.raised
            Icon {
                anchors.centerIn: parent
                glyph: Icons.collections
                size: 20
                color: Theme.white
            }
        }
        Column {
            anchors.left: parent.left
            anchors.leftMargin: 12 + 42 + 14
            anchors.right: values.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            BodyText {
                objectName: "assetTitle"
                width: parent.width
                text: row.asset.title ?? ""
                size: 15
                weight: 700
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            BodyText {
                objectName: "assetSubtitle"
                width: parent.width
                text: row.asset.subtitle ?? ""
                size: 12
                muted: true
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
        }
        Column {
            id: values
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            DisplayText {
                objectName: "assetValue"
                anchors.right: parent.right
                text: row.asset.value ?? ""
                size: 17
                weight: 600
            }
            BodyText {
                objectName: "assetUnit"
                anchors.right: parent.right
                text: row.asset.unit ?? ""
                size: 11
                weight: 700
                muted: true
                wrapMode: Text.NoWrap
            }
        }
    }
}
