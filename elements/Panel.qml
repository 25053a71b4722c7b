import QtQuick
import Qelt.Elements

// A box of the surface colour with a thin border and rounded corners around its
// content: `Panel { Column { width: parent.width ... } }`.
Rectangle {
    id: panel
    // Inner spacing on every side.
    property real padding: 16
    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width + 2 * panel.padding
    implicitHeight: inner.childrenRect.height + 2 * panel.padding
    radius: 22
    color: Theme.surface
    border.color: Theme.border
    border.width: 1

    Item {
        id: inner
        x: panel.padding
        y: panel.padding
        width: Math.max(0, panel.width - 2 * panel.padding)
        height: Math.max(0, panel.height - 2 * panel.padding)
    }
}
