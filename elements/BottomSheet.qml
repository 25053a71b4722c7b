import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qelt

// A sheet that rises from the bottom of the window, in the root overlay so that any
// code can show it: surface colour, top corners rounded 28, a drag handle on top.
// Its content goes below the handle; `open()` / `close()` as any popup.
Popup {
    id: sheet
    default property alias content: body.data

    parent: T.Overlay.overlay
    modal: true
    focus: true
    dim: true
    width: Math.min(parent ? parent.width : 0, 640)
    x: ((parent ? parent.width : 0) - width) / 2
    y: (parent ? parent.height : 0) - height
    height: Math.min(body.childrenRect.height + sheet.topPadding + sheet.bottomPadding,
                     (parent ? parent.height : 0) * 0.9)
    topPadding: 34
    bottomPadding: 24
    leftPadding: 20
    rightPadding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.55)
    }
    enter: Transition {
        NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 250; easing.type: Easing.OutCubic }
    }
    exit: Transition {
        NumberAnimation { property: "y"; to: sheet.parent ? sheet.parent.height : 0; duration: 200; easing.type: Easing.InCubic }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: Theme.sheetRadius
            color: Theme.surface
        }
        // Square bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.sheetRadius
            color: Theme.surface
        }
        Rectangle {
            objectName: "sheetHandle"
            anchors.horizontalCenter: parent.horizontalCenter
            y: 12
            width: 36
            height: 4
            radius: 2
            color: Theme.border
        }
    }
    Item {
        id: body
        anchors.fill: parent
    }
}
