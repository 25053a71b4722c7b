import QtQuick
import Qelt

// The flag mark: `size` wide and 0.6 × size high, its corners rounded by `radius`
// (0.22 × size when none is given), with an optional red glow under it.
Item {
    id: mark
    property real size: 96
    property real radius: -1
    property bool glow: false
    readonly property real cornerRadius: mark.radius >= 0 ? mark.radius : 0.22 * mark.size

    implicitWidth: mark.size
    implicitHeight: mark.size * 0.6

    SoftShadow {
        anchors.fill: parent
        visible: mark.glow
        color: Qt.rgba(225 / 255, 25 / 255, 55 / 255, 0.45)
        offsetY: 0.12 * mark.size
        blurRadius: 0.5 * mark.size
        cornerRadius: mark.cornerRadius
    }
    FlagMarkPainter {
        objectName: "flagMarkPainter"
        anchors.fill: parent
        radius: mark.cornerRadius
    }
}
