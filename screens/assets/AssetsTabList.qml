import QtQuick
import Qelt.Elements

// The scrolling column of a tab, which asks for a reload when pulled down far enough.
Flickable {
    id: list
    default property alias content: column.data
    signal reloadRequested()

    readonly property real pullDistance: Math.max(0, -list.contentY)
    readonly property real pullThreshold: 72
    property bool armed: false

    clip: true
    contentWidth: width
    // Always a little taller than the view, so that a short list can be pulled.
    contentHeight: Math.max(frame.implicitHeight, height + 1)
    boundsBehavior: Flickable.DragOverBounds
    onContentYChanged: if (list.dragging) list.armed = list.pullDistance >= list.pullThreshold
    onDraggingChanged: {
        if (!list.dragging && list.armed) {
            list.armed = false
            list.reloadRequested()
        }
    }

    ResponsiveFrame {
        id: frame
        width: list.width
        maxWidth: 560
        Column {
            id: column
            width: parent.width
            padding: 20
            topPadding: 16
            bottomPadding: 32
            spacing: 14
        }
    }
}
