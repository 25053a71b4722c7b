import QtQuick
import Qelt.Elements

// The pull-to-refresh circle of a list page: follows the pull of `view`, then stays
// while `running`. `triggered` when the view is let go after a long enough pull.
Rectangle {
    id: indicator
    required property Flickable view
    property bool running: false
    readonly property real pullDistance: Math.max(0, indicator.view.originY - indicator.view.contentY)
    readonly property real threshold: 72
    property bool armed: false
    signal triggered()

    visible: indicator.running || indicator.pullDistance > 0
    anchors.horizontalCenter: indicator.view.horizontalCenter
    y: indicator.view.y + (indicator.running ? 16 : -40 + Math.min(indicator.pullDistance, indicator.threshold + 16))
    z: 5
    width: 40
    height: 40
    radius: 20
    color: Theme.surface
    border.color: Theme.border
    border.width: 1
    opacity: indicator.running ? 1 : Math.min(1, indicator.pullDistance / indicator.threshold)

    Connections {
        target: indicator.view
        function onContentYChanged() {
            if (indicator.view.dragging)
                indicator.armed = indicator.pullDistance >= indicator.threshold
        }
        function onDraggingChanged() {
            if (!indicator.view.dragging && indicator.armed) {
                indicator.armed = false
                indicator.triggered()
            }
        }
    }
    Spinner {
        anchors.centerIn: parent
        visible: indicator.visible
        color: Theme.accent
    }
}
