import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qelt

// A sheet that rises from the bottom of the window, in the root overlay so that any
// code can show it: surface colour, top corners rounded 28, a drag handle on top.
// Its content goes below the handle; `open()` / `close()` as any popup. Escape closes
// it; the keyboard focus goes to `initialFocus` (a confirmation's primary action) when it
// opens and back to where it was when it closes.
Popup {
    id: sheet
    default property alias content: body.data
    property Item initialFocus: null
    // What readers call the sheet (its heading).
    property string title
    // The item that had the focus before the sheet opened.
    property Item returnFocus: null

    parent: T.Overlay.overlay
    modal: true
    focus: true
    dim: true
    width: Math.min(parent ? parent.width : 0, 640)
    x: ((parent ? parent.width : 0) - width) / 2
    y: sheet.restingY()
    height: Math.min(body.childrenRect.height + sheet.topPadding + sheet.bottomPadding,
                     (parent ? parent.height : 0) * 0.9)
    topPadding: 34
    bottomPadding: 24
    leftPadding: 20
    rightPadding: 20
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // Where the sheet rests: its bottom on the window's bottom.
    function restingY(): real {
        return (sheet.parent ? sheet.parent.height : 0) - sheet.height
    }
    // The rise and the fall animate `y` and so end its binding: take it up again, so that
    // the sheet opens in place a second time and follows its content and the window.
    onAboutToShow: {
        sheet.y = Qt.binding(sheet.restingY)
        sheet.returnFocus = sheet.parent ? sheet.parent.Window.activeFocusItem : null
    }
    onOpened: sheet.y = Qt.binding(sheet.restingY)
    onVisibleChanged: {
        AccessibleTree.setModalOpen(sheet, sheet.visible)
        if (sheet.visible && sheet.initialFocus)
            sheet.initialFocus.forceActiveFocus()
    }
    onClosed: {
        const back = sheet.returnFocus
        sheet.returnFocus = null
        if (back && back.visible && back.enabled)
            back.forceActiveFocus()
    }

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
