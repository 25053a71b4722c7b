import QtQuick
import Qelt.Elements

// A small circular progress indicator.
Item {
    id: spinner
    property color color: Theme.accent
    property real strokeWidth: 2.4
    implicitWidth: 22
    implicitHeight: 22

    ProgressArc {
        anchors.fill: parent
        color: spinner.color
        strokeWidth: spinner.strokeWidth
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
