import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Documents

// A calendar to choose the last day of validity: one month at a time, the days before
// `from` and after `to` not selectable. A chosen day closes it with `picked(date)`.
AppDialog {
    id: dialog
    objectName: "expiryDateDialog"
    title: "Valid until"
    // Days as {year, month (0-11), day}: the first and last selectable, and the chosen.
    property var from: ({ year: 2026, month: 0, day: 1 })
    property var to: ({ year: 2076, month: 0, day: 1 })
    property var selected: ({ year: 2026, month: 0, day: 1 })
    property int shownYear: 2026
    property int shownMonth: 0
    signal picked(int year, int month, int day)

    // Opens on the month of the chosen day; `days` is {first, last, initial}.
    function openWith(days: var) {
        dialog.from = days.first
        dialog.to = days.last
        dialog.selected = days.initial
        dialog.shownYear = days.initial.year
        dialog.shownMonth = days.initial.month
        dialog.open()
    }
    function dayValue(day: var): int {
        return day.year * 10000 + day.month * 100 + day.day
    }
    function selectable(day: var): bool {
        const v = dialog.dayValue(day)
        return v >= dialog.dayValue(dialog.from) && v <= dialog.dayValue(dialog.to)
    }
    function step(months: int) {
        const index = dialog.shownYear * 12 + dialog.shownMonth + months
        const first = dialog.from.year * 12 + dialog.from.month
        const last = dialog.to.year * 12 + dialog.to.month
        const clamped = Math.max(first, Math.min(last, index))
        dialog.shownYear = Math.floor(clamped / 12)
        dialog.shownMonth = clamped % 12
    }

    Column {
        width: parent.width
        spacing: 8

        Item {
            width: parent.width
            height: 44
            SignIconButton {
                id: previous
                objectName: "expiryPreviousMonth"
                anchors.left: parent.left
                glyph: Icons.chevronLeft
                tip: "Previous month"
                onClicked: dialog.step(-1)
            }
            DisplayText {
                objectName: "expiryMonthTitle"
                anchors.centerIn: parent
                text: grid.title
                size: 17
                weight: 600
            }
            SignIconButton {
                objectName: "expiryNextMonth"
                anchors.right: parent.right
                glyph: Icons.chevronRight
                tip: "Next month"
                onClicked: dialog.step(1)
            }
        }
        DayOfWeekRow {
            width: parent.width
            delegate: BodyText {
                required property string shortName
                text: shortName
                size: 12
                weight: 700
                muted: true
                horizontalAlignment: Text.AlignHCenter
            }
        }
        MonthGrid {
            id: grid
            width: parent.width
            month: dialog.shownMonth
            year: dialog.shownYear
            // The calendar sets context properties on its days, which a bound component
            // refuses with a warning at every day: this file is not bound, and the days
            // reach the dialog by its id.
            // qmllint disable unqualified
            delegate: AbstractButton {
                id: cell
                required property int day
                required property int month
                required property int year
                readonly property bool inMonth: cell.month === grid.month
                readonly property var key: ({ year: cell.year, month: cell.month, day: cell.day })
                readonly property bool allowed: cell.inMonth && dialog.selectable(cell.key)
                readonly property bool current: dialog.dayValue(cell.key) === dialog.dayValue(dialog.selected)
                objectName: cell.inMonth ? "expiryDay_" + cell.day : ""
                implicitHeight: 38
                enabled: cell.allowed
                hoverEnabled: true
                focusPolicy: cell.allowed ? Qt.StrongFocus : Qt.NoFocus
                Accessible.role: Accessible.Button
                Accessible.name: cell.day + " " + Qt.locale().standaloneMonthName(cell.month) + " " + cell.year
                onClicked: {
                    dialog.close()
                    dialog.picked(cell.year, cell.month, cell.day)
                }
                // qmllint enable unqualified
                background: Rectangle {
                    radius: 19
                    color: cell.current && cell.inMonth ? Theme.accent : cell.hovered && cell.allowed ? Theme.raised : "transparent"
                }
                contentItem: BodyText {
                    text: cell.inMonth ? cell.day : ""
                    size: 14
                    weight: cell.current ? 800 : 600
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: cell.allowed ? Theme.white : Theme.inkMuted
                }
                FocusRing {
                    radius: 19
                }
            }
        }
        Row {
            anchors.right: parent.right
            TextButton {
                objectName: "expiryCancel"
                text: "Cancel"
                onClicked: dialog.close()
            }
        }
    }
}
