pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// Under a recipient field: the contacts and recent recipients that match what is typed,
// while the field has the focus and holds no complete address; and in red, the warning
// when the address looks like a known one but is another. `chosen(address, memo)` when the
// user picks a row.
Column {
    id: list
    objectName: "recipientSuggestions"
    required property Item field
    property string typed: ""
    signal chosen(string address, string memo)

    readonly property var rows: Contacts.count >= 0 ? Contacts.suggestions(list.typed) : []
    readonly property string warning: Contacts.count >= 0 ? Contacts.lookAlikeWarning(list.typed) : ""
    // Open while the field (or a button in it) or one of the rows has the focus, so that
    // Tab reaches the rows.
    property bool rowHasFocus: false
    property bool fieldHasFocus: false
    Connections {
        target: list.Window.window
        function onActiveFocusItemChanged() {
            list.fieldHasFocus = list.holds(list.field, list.Window.activeFocusItem)
        }
    }
    readonly property bool open: (list.fieldHasFocus || list.rowHasFocus) && list.rows.length > 0
    function holds(outer: Item, item: Item): bool {
        for (let up = item; up; up = up.parent) {
            if (up === outer)
                return true
        }
        return false
    }
    spacing: 2

    BodyText {
        objectName: "lookAlikeWarning"
        visible: list.warning !== ""
        width: list.width
        topPadding: 6
        leftPadding: 16
        size: 12
        weight: 700
        color: Theme.accentLight
        text: list.warning
        Accessible.role: Accessible.AlertMessage
    }
    Repeater {
        model: list.open ? list.rows : []
        delegate: AbstractButton {
            id: row
            required property var modelData
            required property int index
            objectName: "suggestion_" + row.index
            width: list.width
            height: 48
            focusPolicy: Qt.TabFocus
            hoverEnabled: true
            onActiveFocusChanged: list.rowHasFocus = row.activeFocus
            onClicked: list.chosen(row.modelData.address, row.modelData.memo)
            Accessible.name: (row.modelData.name !== "" ? row.modelData.name + ", " : "Recent recipient, ")
                             + row.modelData.shortAddress
            background: Rectangle {
                radius: 12
                color: row.down || row.hovered ? Theme.raised : Theme.surface
            }
            contentItem: Row {
                spacing: 12
                leftPadding: 14
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: row.modelData.kind === "contact" ? Icons.person : Icons.send
                    size: 18
                    color: Theme.muted
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    BodyText {
                        visible: row.modelData.name !== ""
                        text: row.modelData.name
                        size: 14
                        weight: 700
                        wrapMode: Text.NoWrap
                        Accessible.ignored: true
                    }
                    MonoText {
                        text: row.modelData.shortAddress + (row.modelData.name === "" ? "  · recent" : "")
                        size: 12
                        color: Theme.muted
                        Accessible.ignored: true
                    }
                }
            }
            FocusRing {
                radius: 12
            }
        }
    }
}
