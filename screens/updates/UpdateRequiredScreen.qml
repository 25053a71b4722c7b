import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qelt.Elements

// Covers the whole window, sheets and dialogs included, while an update is required:
// what is new, the download, and how to install it. Nothing underneath can be used.
Popup {
    id: screen
    property bool shown: false
    readonly property var entry: Updater.latest

    parent: T.Overlay.overlay
    x: 0
    y: 0
    z: 1000
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: screen.shown
    property string title: "Update required"
    onVisibleChanged: AccessibleTree.setModalOpen(screen, screen.visible)

    background: Rectangle {
        color: "#09090B"
    }

    // A sheet or dialog opened underneath while this screen is shown would take the
    // keyboard focus away from it: keep the focus on this screen's own controls.
    function holdsFocus(item) {
        for (let it = item; it; it = it.parent) {
            if (it === screen.contentItem)
                return true
        }
        return false
    }
    Connections {
        target: screen.opened ? screen.contentItem.Window.window : null
        function onActiveFocusItemChanged() {
            const item = screen.contentItem.Window.activeFocusItem
            if (item && !screen.holdsFocus(item))
                reclaim.restart()
        }
    }
    // After the change that moved the focus has run its course.
    Timer {
        id: reclaim
        interval: 0
        onTriggered: screen.reclaimFocus()
    }
    function reclaimFocus() {
        const item = screen.contentItem.Window.activeFocusItem
        if (!screen.opened || (item && screen.holdsFocus(item)))
            return
        if (download.enabled)
            download.forceActiveFocus(Qt.OtherFocusReason)
        else
            scroller.forceActiveFocus(Qt.OtherFocusReason)
    }
    onOpened: screen.reclaimFocus()

    Flickable {
        id: scroller
        anchors.fill: parent
        objectName: "updateScroller"
        contentHeight: Math.max(column.implicitHeight + 48, scroller.height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            visible: screen.entry !== null && screen.entry !== undefined
            width: Math.min(480, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - implicitHeight) / 2)
            spacing: 16

            NorvaleLogo {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 64
                Accessible.ignored: true
            }
            DisplayText {
                objectName: "updateTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Update required"
                size: 28
                weight: 700
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            BodyText {
                objectName: "updateMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Qelt Wallet " + (screen.entry ? screen.entry.versionName : "")
                      + " is out. Update to keep using the wallet."
                      + (Updater.installedLabel !== "" ? "\nThis is " + Updater.installedLabel + "." : "")
            }
            BodyText {
                objectName: "updateNotes"
                visible: screen.entry ? screen.entry.notes !== "" : false
                width: parent.width
                wrapMode: Text.Wrap
                text: screen.entry ? screen.entry.notes : ""
            }
            BodyText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                size: 13
                muted: true
                text: "Your wallet, recovery phrase and signed pages stay on this device."
            }
            FilledButton {
                id: download
                objectName: "updateDownload"
                width: parent.width
                focus: true
                enabled: screen.entry ? screen.entry.url !== "" : false
                glyph: Icons.download
                text: "Download the new version"
                Accessible.name: text
                onClicked: Updater.openDownload()
            }
            Column {
                width: parent.width
                spacing: 6
                Repeater {
                    model: ["Close Qelt Wallet.",
                            "Unzip the download into the folder this app is in, replacing its files.",
                            "Start Qelt Wallet again."]
                    BodyText {
                        required property int index
                        required property string modelData
                        width: parent.width
                        wrapMode: Text.Wrap
                        size: 13
                        muted: true
                        text: (index + 1) + ". " + modelData
                    }
                }
            }
        }
    }
}
