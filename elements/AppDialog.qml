import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qelt.Elements

// A centred dialog in the root overlay: surface colour, corner radius 24, the title in
// the display style. Content and footer buttons as a Dialog's.
Dialog {
    id: dialog

    parent: T.Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 0, 420)
    padding: 24
    onVisibleChanged: AccessibleTree.setModalOpen(dialog, dialog.visible)
    topPadding: 20

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.55)
    }
    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.surface
    }
    header: DisplayText {
        // The dialog carries the title as its name.
        Accessible.ignored: true
        objectName: "dialogTitle"
        visible: dialog.title !== ""
        text: dialog.title
        size: 20
        weight: 600
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
        wrapMode: Text.Wrap
    }
    // Its buttons are the theme's, with the keyboard focus ring; Escape closes it.
    footer: DialogButtonBox {
        visible: count > 0
        alignment: Qt.AlignRight
        padding: 16
        spacing: 8
        background: Item {}
        delegate: TextButton {}
    }
    font: Theme.body(14, 500)
    palette.windowText: Theme.white
    palette.text: Theme.white
}
