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
    // Tab reaches the rows. Read once the focus has settled on its new item: on the way from
    // the field to a row, or from one row to the next, the list stays open, where the items'
    // own focus changes would close it in between and take the focused row away.
    property bool focusWithin: false
    Connections {
        target: list.Window.window
        function onActiveFocusItemChanged() {
            const item = list.Window.activeFocusItem
            list.focusWithin = list.holds(list.field, item) || list.holds(list, item)
        }
    }
    readonly property bool open: list.focusWithin && list.rows.length > 0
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
            onClicked: {
                const address = row.modelData.address
                const memo = row.modelData.memo
                // The rows close with the choice: a row chosen from the keyboard hands the
                // focus back to the field first (the screen may move it on).
                if (row.activeFocus)
                    list.field.forceActiveFocus(Qt.OtherFocusReason)
                list.chosen(address, memo)
            }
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
