import QtQuick
import QtQuick.Controls.Basic
import Qelt

// The bottom sheet that picks what to send: the native coin first, then every held
// token; the current one carries a check mark. `chosen` tells which row was tapped;
// dismissing the sheet tells nothing.
BottomSheet {
    id: picker
    objectName: "assetPicker"
    // Rows of SendScreenModel.assetRows: {denom, symbol, title, subtitle, current}.
    property var rows: []
    property string title: "Choose what to send"
    signal chosen(string denom)

    // The keyboard starts on the current row.
    initialFocus: {
        for (let i = 0; i < rowList.count; ++i) {
            const item = rowList.itemAt(i)
            if (item && picker.rows[i].current)
                return item
        }
        return null
    }

    function choose(denom: string) {
        picker.close()
        picker.chosen(denom)
    }

    Column {
        width: parent.width
        spacing: 8

        DisplayText {
            width: parent.width
            text: picker.title
            size: 20
            weight: 600
        }
        Item { width: 1; height: 6 }

        Repeater {
            id: rowList
            model: picker.rows
            onItemAdded: (index, item) => item.picked.connect(picker.choose)
            delegate: AbstractButton {
                id: row
                required property var modelData
                objectName: "pickerRow_" + row.modelData.symbol
                width: parent.width
                height: 66
                hoverEnabled: true
                signal picked(string denom)
                onClicked: row.picked(row.modelData.denom)
                Accessible.role: Accessible.ListItem
                Accessible.name: row.modelData.title + ", " + row.modelData.subtitle
                Accessible.description: row.modelData.current ? "Selected" : ""
                FocusRing {
                    radius: 16
                }
                background: Rectangle {
                    radius: 16
                    color: row.modelData.current ? Theme.raised : "transparent"
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: Theme.white
                        opacity: row.down ? 0.08 : (row.hovered ? 0.04 : 0)
                    }
                }
                Item {
                    anchors.fill: parent
                    TokenBadge {
                        id: badge
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: row.modelData.symbol
                        size: 42
                    }
                    Column {
                        anchors.left: badge.right
                        anchors.leftMargin: 14
                        anchors.right: check.left
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2
                        BodyText {
                            width: parent.width
                            text: row.modelData.title
                            size: 15
                            weight: 700
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                        BodyText {
                            width: parent.width
                            text: row.modelData.subtitle
                            size: 13
                            muted: true
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                    }
                    Icon {
                        id: check
                        objectName: "pickerRowCheck"
                        anchors.right: parent.right
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.modelData.current
                        glyph: Icons.checkCircle
                        size: 22
                        color: Theme.accent
                    }
                }
            }
        }
    }
}
