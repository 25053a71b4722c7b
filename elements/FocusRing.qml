import QtQuick
import Qelt.Elements

// The keyboard focus ring of an interactive element: a dark line on the element's edge
// and a light one around it. It shows while `target` has the active focus and the user
// works with the keyboard, and scrolls the element into view when it appears.
// `FocusRing { target: control; radius: Theme.buttonRadius }` as a child of the element
// (or of the shape it outlines); `inside` draws it within the edge, for rows that fill a
// clipped list.
Item {
    id: ring
    property Item target: parent
    // The corner radius of the outlined shape.
    property real radius: 0
    property bool inside: false
    readonly property real band: 2 * Theme.focusRingWidth
    readonly property bool shown: A11y.keyboard && ring.target !== null && ring.target.activeFocus

    anchors.fill: parent
    anchors.margins: ring.inside ? 0 : -ring.band
    visible: ring.shown
    z: 100
    onShownChanged: if (ring.shown) A11y.reveal(ring)

    Rectangle {
        objectName: "focusRingLight"
        anchors.fill: parent
        radius: ring.radius + (ring.inside ? 0 : ring.band)
        color: "transparent"
        border.color: Theme.focusRingLight
        border.width: Theme.focusRingWidth
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: Theme.focusRingWidth
        radius: Math.max(0, ring.radius + (ring.inside ? 0 : ring.band) - Theme.focusRingWidth)
        color: "transparent"
        border.color: Theme.focusRingDark
        border.width: Theme.focusRingWidth
    }
}
