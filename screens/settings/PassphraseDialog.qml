import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// Asks for the app lock's passphrase. `mode`:
//   "enable"  a new passphrase twice, with a strength hint;
//   "change"  the current one, then a new one twice;
//   "disable", "phrase", "remove"  the current one.
// It runs the lock's operation and closes with `done()` when it succeeded; errors stay
// under the fields. The typed passphrases are cleared whenever the dialog closes.
AppDialog {
    id: dialog
    objectName: "passphraseDialog"
    property string mode: "enable"
    signal done()

    readonly property bool asksCurrent: dialog.mode !== "enable"
    readonly property bool asksNew: dialog.mode === "enable" || dialog.mode === "change"

    title: dialog.mode === "enable" ? "Lock with a passphrase"
         : dialog.mode === "change" ? "Change passphrase"
         : dialog.mode === "disable" ? "Turn the lock off"
         : "Enter your passphrase"
    width: Math.min(parent ? parent.width - 48 : 0, 440)

    function clearFields() {
        current.text = ""
        first.text = ""
        second.text = ""
    }
    function submit() {
        if (AppLock.busy)
            return
        if (dialog.mode === "enable")
            AppLock.enable(first.text, second.text)
        else if (dialog.mode === "change")
            AppLock.change(current.text, first.text, second.text)
        else if (dialog.mode === "disable")
            AppLock.disable(current.text)
        else
            AppLock.confirm(current.text, dialog.mode)
    }

    onAboutToShow: {
        dialog.clearFields()
        AppLock.clearError()
    }
    onOpened: (dialog.asksCurrent ? current : first).forceActiveFocus()
    onClosed: dialog.clearFields()

    Connections {
        target: AppLock
        function onFinished(operation: string, error: string) {
            if (!dialog.visible || operation !== dialog.mode)
                return
            if (error === "") {
                dialog.clearFields()
                dialog.close()
                dialog.done()
            }
        }
    }

    Column {
        width: dialog.availableWidth
        spacing: 12
        BodyText {
            width: parent.width
            visible: dialog.mode === "enable"
            wrapMode: Text.Wrap
            muted: true
            size: 13
            lineHeightFactor: 1.4
            text: "The wallet then asks for this passphrase when it starts and after it locks. It keeps your recovery phrase encrypted with it, even inside the keychain. Nobody can reset it: if you forget it, you need your recovery phrase."
        }
        AppTextField {
            id: current
            objectName: "currentPassphraseField"
            visible: dialog.asksCurrent
            width: parent.width
            echoMode: TextInput.Password
            placeholderText: dialog.mode === "change" ? "Current passphrase" : "Passphrase"
            hasError: AppLock.error !== ""
            onAccepted: dialog.asksNew ? first.forceActiveFocus() : dialog.submit()
        }
        AppTextField {
            id: first
            objectName: "newPassphraseField"
            visible: dialog.asksNew
            width: parent.width
            echoMode: TextInput.Password
            placeholderText: dialog.mode === "change" ? "New passphrase" : "Passphrase"
            onAccepted: second.forceActiveFocus()
        }
        BodyText {
            objectName: "passphraseStrength"
            visible: dialog.asksNew && first.text !== ""
            width: parent.width
            size: 12
            muted: true
            text: "Strength: " + AppLock.strength(first.text) + " · at least 8 characters"
        }
        AppTextField {
            id: second
            objectName: "repeatPassphraseField"
            visible: dialog.asksNew
            width: parent.width
            echoMode: TextInput.Password
            placeholderText: "Repeat the passphrase"
            onAccepted: dialog.submit()
        }
        Text {
            objectName: "passphraseError"
            width: parent.width
            visible: AppLock.error !== ""
            text: AppLock.error
            wrapMode: Text.Wrap
            font: Theme.body(13, 600)
            color: Theme.accentLight
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
        Text {
            objectName: "passphraseWait"
            width: parent.width
            visible: AppLock.waitSeconds > 0
            text: "Try again in " + AppLock.waitSeconds + " s"
            font: Theme.body(13, 600)
            color: Theme.muted
        }
    }
    footer: Row {
        layoutDirection: Qt.RightToLeft
        rightPadding: 16
        bottomPadding: 12
        spacing: 4
        TextButton {
            objectName: "passphraseOk"
            text: AppLock.busy ? "Working…" : dialog.mode === "enable" ? "Turn on"
                 : dialog.mode === "disable" ? "Turn off" : "Continue"
            enabled: !AppLock.busy && AppLock.waitSeconds === 0
            onClicked: dialog.submit()
        }
        TextButton {
            objectName: "passphraseCancel"
            text: "Cancel"
            enabled: !AppLock.busy
            onClicked: dialog.close()
        }
    }
}
