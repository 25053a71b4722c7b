import QtQuick
import Qelt.Elements

// The flag mark: `size` wide and 0.6 × size high, its corners rounded by `radius`
// (0.22 × size when none is given), with an optional red glow under it, turned by
// `tilt` radians around its centre (its layout box stays unturned).
Item {
    id: mark
    property real size: 96
    property real radius: -1
    property bool glow: false
    property real tilt: 0
    readonly property real cornerRadius: mark.radius >= 0 ? mark.radius : 0.22 * mark.size

    implicitWidth: mark.size
    implicitHeight: mark.size * 0.6

    SoftShadow {
        anchors.fill: parent
        rotation: mark.tilt * 180 / Math.PI
        visible: mark.glow
        color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.45)
        offsetY: 0.12 * mark.size
        blurRadius: 0.5 * mark.size
        cornerRadius: mark.cornerRadius
    }
    FlagMarkPainter {
        readonly property real cos: Math.abs(Math.cos(mark.tilt))
        readonly property real sin: Math.abs(Math.sin(mark.tilt))
        objectName: "flagMarkPainter"
        anchors.centerIn: parent
        width: Math.ceil(mark.width * cos + mark.height * sin) + 2
        height: Math.ceil(mark.width * sin + mark.height * cos) + 2
        flagWidth: mark.width
        flagHeight: mark.height
        radius: mark.cornerRadius
        tilt: mark.tilt
    }
}
