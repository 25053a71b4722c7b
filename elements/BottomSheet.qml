import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qelt.Elements

// A sheet that rises from the bottom of the window, in the root overlay so that any
// code can show it: surface colour, top corners rounded 28, a drag handle on top.
// Its content goes below the handle; `open()` / `close()` as any popup. Escape closes
// it; the keyboard focus goes to `initialFocus` when it opens and back to where it was
// when it closes.
//
// A sheet that moves money or signs names its confirming action `confirmItem`: that
// action never has the focus when the sheet opens (the first other item of the sheet
// has it), so the Enter that opened the sheet, pressed again or held, never confirms;
// Enter confirms only once the user has moved the focus to it, or a click does.
Popup {
    id: sheet
    default property alias content: body.data
    property Item initialFocus: null
    property Item confirmItem: null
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
        if (!sheet.visible)
            return
        if (sheet.initialFocus && sheet.initialFocus !== sheet.confirmItem)
            sheet.initialFocus.forceActiveFocus()
        else if (sheet.confirmItem)
            sheet.focusFirstOther()
    }

    // The focus on the first item of the sheet's own that is not its confirming action,
    // else on the sheet itself, where Enter does nothing.
    function focusFirstOther() {
        sheet.contentItem.forceActiveFocus()
        let item = sheet.contentItem.nextItemInFocusChain(true)
        for (let i = 0; item && i < 64; ++i) {
            if (item === sheet.contentItem || !sheet.holds(item))
                break
            if (item !== sheet.confirmItem && item.visible && item.enabled) {
                item.forceActiveFocus(Qt.TabFocusReason)
                return
            }
            item = item.nextItemInFocusChain(true)
        }
        sheet.contentItem.forceActiveFocus()
    }
    function holds(item: Item): bool {
        for (let up = item; up; up = up.parent) {
            if (up === body)
                return true
        }
        return false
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
