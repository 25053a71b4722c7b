pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// The bottom sheet that picks an asset to send or to put in escrow: the native coin first,
// then every held token; the current one carries a check mark. `chosen` tells which row was
// tapped; dismissing the sheet tells nothing. The rows are a list that makes only those the
// sheet shows, however many tokens the wallet holds.
BottomSheet {
    id: picker
    title: "Choose what to send"
    objectName: "assetPicker"
    // {denom, symbol, title, subtitle, current}: SendScreenModel.assetList or
    // NewEscrowModel.assetList.
    property RecordListModel rows: null
    // The denomination of the current row.
    property string current: ""
    signal chosen(string denom)

    readonly property real rowHeight: 66
    readonly property real rowSpacing: 8

    function choose(denom: string) {
        picker.close()
        picker.chosen(denom)
    }

    // Moves the keyboard focus to row `index`, scrolling it into view first: rows off
    // screen do not exist until then.
    function focusRow(index: int, reason: int) {
        rowList.positionViewAtIndex(index, ListView.Contain)
        const row = rowList.itemAtIndex(index)
        if (row)
            row.forceActiveFocus(reason)
    }

    // The keyboard starts on the current row.
    onAboutToShow: {
        const index = picker.rows ? Math.max(0, picker.rows.indexOfKey(picker.current)) : 0
        rowList.positionViewAtIndex(index, ListView.Contain)
        picker.initialFocus = rowList.itemAtIndex(index)
    }

    Column {
        width: parent.width
        spacing: 8

        DisplayText {
            id: heading
            width: parent.width
            text: picker.title
            size: 20
            weight: 600
        }
        Item { width: 1; height: 6 }

        ListView {
            id: rowList
            objectName: "pickerList"
            width: parent.width
            // As tall as the rows, up to what the window leaves for the sheet.
            height: Math.min(rowList.count * (picker.rowHeight + picker.rowSpacing) - picker.rowSpacing,
                             (picker.parent ? picker.parent.height * 0.9 : 600) - picker.topPadding
                             - picker.bottomPadding - heading.height - 6 - 2 * 8)
            clip: true
            spacing: picker.rowSpacing
            boundsBehavior: Flickable.StopAtBounds
            model: picker.rows
            delegate: AbstractButton {
                id: row
                required property int index
                required property string denom
                required property string symbol
                required property string title
                required property string subtitle
                required property bool current
                objectName: "pickerRow_" + row.symbol
                // A row on screen has its token's name looked up first.
                Component.onCompleted: Wallet.showTokens([row.denom])
                width: rowList.width
                height: picker.rowHeight
                hoverEnabled: true
                onClicked: picker.choose(row.denom)
                Accessible.role: Accessible.ListItem
                Accessible.name: row.title + ", " + row.subtitle
                Accessible.description: row.current ? "Selected" : ""
                // Tab and the arrows walk the rows one by one and stay in the sheet.
                Keys.onTabPressed: picker.focusRow((row.index + 1) % rowList.count, Qt.TabFocusReason)
                Keys.onBacktabPressed: picker.focusRow((row.index + rowList.count - 1) % rowList.count,
                                                       Qt.BacktabFocusReason)
                Keys.onDownPressed: if (row.index + 1 < rowList.count) picker.focusRow(row.index + 1, Qt.TabFocusReason)
                Keys.onUpPressed: if (row.index > 0) picker.focusRow(row.index - 1, Qt.BacktabFocusReason)
                FocusRing {
                    inside: true
                    radius: 16
                }
                background: Rectangle {
                    radius: 16
                    color: row.current ? Theme.raised : "transparent"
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
                        symbol: row.symbol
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
                            text: row.title
                            size: 15
                            weight: 700
                            wrapMode: Text.NoWrap
                            elide: Text.ElideRight
                        }
                        BodyText {
                            width: parent.width
                            text: row.subtitle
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
                        visible: row.current
                        glyph: Icons.checkCircle
                        size: 22
                        color: Theme.accent
                    }
                }
            }
        }
    }
}
