import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Settings

// Settings: the node, connected apps, the recovery phrase and removal, updates, and the
// fixed facts about the token.
ScreenPage {
    id: screen
    objectName: "settingsScreen"

    title: "Settings"

    SettingsScreenModel {
        id: model
        onFailed: message => Toasts.showError(message)
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: frame.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ResponsiveFrame {
            id: frame
            width: scroller.width
            maxWidth: 520

            Column {
                id: content
                width: parent.width
                padding: 20
                topPadding: 8
                spacing: 12
                readonly property real inner: width - leftPadding - rightPadding

                SectionLabel { width: content.inner; text: "Network" }
                SettingsGroup {
                    width: content.inner
                    SettingsTile {
                        objectName: "endpointTile"
                        divider: true
                        glyph: Icons.server
                        title: "Node endpoint"
                        subtitle: model.endpoint
                        actionable: true
                        onClicked: endpointDialog.open()
                    }
                    SettingsTile {
                        objectName: "chainTile"
                        glyph: Icons.hub
                        title: "Chain"
                        subtitle: model.chainSubtitle
                        iconColor: model.online ? Theme.success : Theme.warning
                    }
                }

                SectionLabel {
                    width: content.inner
                    text: "Apps"
                    visible: appsGroup.visible
                }
                SettingsGroup {
                    id: appsGroup
                    width: content.inner
                    visible: Navigation.has("ConnectedAppsScreen")
                    SettingsTile {
                        objectName: "connectedAppsTile"
                        glyph: Icons.link
                        title: "Connected apps (WalletConnect)"
                        subtitle: model.connectedAppsText
                        actionable: true
                        onClicked: Navigation.push("ConnectedAppsScreen")
                    }
                }

                SectionLabel { width: content.inner; text: "Security" }
                SettingsGroup {
                    width: content.inner
                    SettingsTile {
                        objectName: "lockTile"
                        divider: true
                        glyph: Icons.lock
                        title: "Lock with a passphrase"
                        subtitle: AppLock.enabled ? "On · " + AppLock.idleText.toLowerCase() + " idle" : "Off"
                        actionable: !AppLock.busy
                        onClicked: {
                            passphraseDialog.mode = AppLock.enabled ? "disable" : "enable"
                            passphraseDialog.open()
                        }
                    }
                    SettingsTile {
                        objectName: "changePassphraseTile"
                        visible: AppLock.enabled
                        divider: true
                        glyph: Icons.key
                        title: "Change passphrase"
                        actionable: !AppLock.busy
                        onClicked: {
                            passphraseDialog.mode = "change"
                            passphraseDialog.open()
                        }
                    }
                    SettingsTile {
                        objectName: "lockAfterTile"
                        visible: AppLock.enabled
                        divider: true
                        glyph: Icons.hourglass
                        title: "Lock when idle"
                        subtitle: AppLock.idleText
                        actionable: true
                        onClicked: idleDialog.open()
                    }
                    SettingsTile {
                        objectName: "showPhraseTile"
                        divider: true
                        glyph: Icons.key
                        title: "Show recovery phrase"
                        actionable: !model.busy
                        busy: model.busy
                        onClicked: phraseDialog.open()
                    }
                    SettingsTile {
                        objectName: "removeWalletTile"
                        glyph: Icons.logout
                        title: "Remove wallet from this device"
                        iconColor: Theme.accent
                        titleColor: Theme.accent
                        actionable: true
                        onClicked: removeDialog.open()
                    }
                }

                SectionLabel { width: content.inner; text: "People" }
                SettingsGroup {
                    width: content.inner
                    SettingsTile {
                        objectName: "contactsTile"
                        glyph: Icons.person
                        title: "Contacts"
                        subtitle: Contacts.count === 0 ? "None yet" : Contacts.count === 1 ? "1 contact" : Contacts.count + " contacts"
                        actionable: true
                        onClicked: Navigation.push("ContactsScreen")
                    }
                }

                SectionLabel { width: content.inner; text: "Updates" }
                SettingsGroup {
                    width: content.inner
                    AppVersionTile {}
                }

                SectionLabel { width: content.inner; text: "About Qelt" }
                Panel {
                    width: content.inner
                    height: about.implicitHeight + 2 * padding
                    padding: 8
                    Column {
                        id: about
                        width: parent.width
                        InfoRow { width: parent.width; label: "Token"; value: "1 Qelt = 1000 qelm" }
                        InfoRow { width: parent.width; label: "Network fee"; value: model.feeText }
                        InfoRow { width: parent.width; label: "Key path"; value: model.keyPath }
                        InfoRow {
                            objectName: "aboutAddress"
                            width: parent.width
                            label: "Address"
                            value: model.shortAddress
                            valueStyle: "mono"
                            copyValue: model.address
                        }
                    }
                }

                Item { width: 1; height: 12 }
                FlagMark {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 36
                    glow: false
                    Accessible.ignored: true
                }
                BodyText {
                    width: content.inner
                    horizontalAlignment: Text.AlignHCenter
                    size: 12
                    muted: true
                    objectName: "settingsFooter"
                    text: model.footerText
                }
                Item { width: 1; height: 24 }
            }
        }
    }

    EndpointDialog {
        id: endpointDialog
        current: model.endpoint
        onSaved: endpoint => model.saveEndpoint(endpoint)
    }
    ConfirmDialog {
        id: phraseDialog
        objectName: "showPhraseDialog"
        title: "Show recovery phrase?"
        message: "Make sure nobody can see your screen. Anyone with these words can take your Qelt."
        confirmLabel: "Show"
        onAnswered: yes => {
            if (!yes)
                return
            if (AppLock.enabled) {
                passphraseDialog.mode = "phrase"
                passphraseDialog.open()
            } else {
                model.showPhrase()
            }
        }
    }
    PassphraseDialog {
        id: passphraseDialog
        onDone: {
            if (passphraseDialog.mode === "phrase")
                model.showPhrase()
            else if (passphraseDialog.mode === "remove")
                model.removeWallet()
            else if (passphraseDialog.mode === "enable")
                Toasts.showSuccess("The wallet now locks with your passphrase.")
            else if (passphraseDialog.mode === "disable")
                Toasts.showSuccess("The lock is off.")
            else
                Toasts.showSuccess("Passphrase changed.")
        }
    }
    IdleTimeDialog {
        id: idleDialog
    }
    ConfirmDialog {
        id: removeDialog
        objectName: "removeWalletDialog"
        title: "Remove this wallet?"
        message: "This deletes the wallet from this device. Without your recovery phrase, the Qelt in it cannot be recovered."
        confirmLabel: "Remove"
        destructive: true
        onAnswered: yes => {
            if (!yes)
                return
            if (AppLock.enabled) {
                passphraseDialog.mode = "remove"
                passphraseDialog.open()
            } else {
                model.removeWallet()
            }
        }
    }
}
