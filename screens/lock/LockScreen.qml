import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qelt.Elements

// Covers everything while the wallet is locked: the flag mark, "Qelt Wallet is locked",
// the passphrase field and Unlock. After repeated wrong passphrases the button counts
// down to the next try. The field is cleared after every try.
Popup {
    id: screen
    objectName: "lockScreen"
    property string title: "Qelt Wallet is locked"

    parent: T.Overlay.overlay
    x: 0
    y: 0
    z: 900
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    modal: true
    dim: false
    focus: true
    closePolicy: Popup.NoAutoClose
    visible: AppLock.locked

    onVisibleChanged: AccessibleTree.setModalOpen(screen, screen.visible)
    onOpened: field.forceActiveFocus()

    function tryUnlock() {
        if (AppLock.busy || AppLock.waitSeconds > 0)
            return
        AppLock.unlock(field.text)
        field.text = ""
    }

    background: Rectangle {
        color: Theme.background
    }

    Column {
        id: column
        width: Math.min(400, screen.width - 48)
        x: (screen.width - width) / 2
        y: Math.max(24, (screen.height - implicitHeight) / 2)
        spacing: 18

        FlagMark {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 72
            Accessible.ignored: true
        }
        DisplayText {
            objectName: "lockTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Qelt Wallet is locked"
            size: 26
            weight: 700
        }
        BodyText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            muted: true
            size: 14
            text: "Enter your passphrase to open your wallet."
        }
        AppTextField {
            id: field
            objectName: "unlockField"
            width: parent.width
            echoMode: TextInput.Password
            placeholderText: "Passphrase"
            hasError: AppLock.error !== ""
            enabled: !AppLock.busy
            onAccepted: screen.tryUnlock()
        }
        Text {
            objectName: "unlockError"
            width: parent.width
            visible: AppLock.error !== ""
            horizontalAlignment: Text.AlignHCenter
            text: AppLock.error
            wrapMode: Text.Wrap
            font: Theme.body(14, 600)
            color: Theme.accentLight
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        FilledButton {
            objectName: "unlockButton"
            width: parent.width
            text: AppLock.waitSeconds > 0 ? "Try again in " + AppLock.waitSeconds + " s" : "Unlock"
            glyph: Icons.lock
            busy: AppLock.busy
            enabled: !AppLock.busy && AppLock.waitSeconds === 0
            disabledReason: AppLock.waitSeconds > 0 ? "Too many wrong passphrases: wait " + AppLock.waitSeconds + " seconds"
                                                    : "Unlocking"
            onClicked: screen.tryUnlock()
        }
    }
}
