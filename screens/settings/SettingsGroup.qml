import QtQuick
import Qelt.Elements

// A panel without inner margin holding its tiles one under another (a tile with
// `divider` draws the line, indented by 60, under itself).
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
}
