import QtQuick
import Qelt

// A panel without inner margin holding its tiles one under another, with dividers
// indented by 60 between them.
Rectangle {
    id: group
    default property alias tiles: column.data

    width: parent ? parent.width : 320
    implicitHeight: column.implicitHeight
    radius: 22
    color: Theme.surface
    border.color: Theme.border
    border.width: 1

    Column {
        id: column
        width: parent.width
    }
    // The dividers sit on the tiles' lower edges, all but the last.
    Repeater {
        model: Math.max(0, column.visibleChildren.length - 1)
        Rectangle {
            required property int index
            x: 60
            y: column.visibleChildren[index] ? column.visibleChildren[index].y + column.visibleChildren[index].height : 0
            width: group.width - 60
            height: 1
            color: Theme.border
        }
    }
}
