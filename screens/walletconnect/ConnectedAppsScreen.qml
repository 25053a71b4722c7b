pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements
import Qelt.WalletConnect

// The apps connected over WalletConnect, each with its end date and "Disconnect".
ScreenPage {
    id: screen
    objectName: "connectedAppsScreen"
    title: "Connected apps"

    ConnectedAppsModel {
        id: apps
    }
    WcSettingsModel {
        id: wcSettings
        onSaved: {
            relayEntry.field.text = wcSettings.relayUrl
            projectEntry.field.text = wcSettings.projectId
        }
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
                topPadding: 12
                spacing: 0
                readonly property real inner: width - leftPadding - rightPadding

                FilledButton {
                    objectName: "connectDappEntry"
                    width: content.inner
                    text: "Connect a dApp"
                    glyph: Icons.link
                    onClicked: Navigation.push("ConnectDappScreen")
                }
                Item { width: 1; height: wcSettings.setupHint !== "" ? 12 : 0 }
                BodyText {
                    objectName: "wcSetupHint"
                    width: content.inner
                    visible: wcSettings.setupHint !== ""
                    text: wcSettings.setupHint
                    color: Theme.warning
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: apps.lastError !== "" ? 12 : 0 }
                BodyText {
                    objectName: "wcLastError"
                    width: content.inner
                    visible: apps.lastError !== ""
                    text: apps.lastError
                    color: Theme.accentText
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 24 }
                SectionLabel {
                    width: content.inner
                    text: "Connected"
                    trailing: BodyText {
                        objectName: "connectedCount"
                        text: apps.count
                        muted: true
                    }
                }
                Item { width: 1; height: 10 }
                Panel {
                    objectName: "noApps"
                    width: content.inner
                    visible: apps.count === 0
                    BodyText {
                        width: parent.width
                        text: "No apps connected. Apps you connect with WalletConnect show up here."
                        muted: true
                        wrapMode: Text.Wrap
                    }
                }
                Repeater {
                    model: apps
                    delegate: Column {
                        id: app
                        required property string topic
                        required property string name
                        required property string host
                        required property string icon
                        required property string until
                        width: content.inner
                        Panel {
                            objectName: "connectedApp"
                            width: parent.width
                            Row {
                                width: parent.width
                                spacing: 14
                                DappIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    source: app.icon
                                    size: 40
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 40 - disconnect.width - 28
                                    spacing: 2
                                    BodyText {
                                        width: parent.width
                                        text: app.name
                                        weight: 700
                                        elide: Text.ElideRight
                                    }
                                    BodyText {
                                        width: parent.width
                                        text: app.host
                                        muted: true
                                        size: 12
                                        elide: Text.ElideMiddle
                                    }
                                    BodyText {
                                        width: parent.width
                                        text: app.until
                                        muted: true
                                        size: 12
                                    }
                                }
                                TextButton {
                                    id: disconnect
                                    objectName: "disconnectApp"
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "Disconnect"
                                    textColor: Theme.accent
                                    onClicked: apps.disconnectApp(app.topic)
                                }
                            }
                        }
                        Item { width: 1; height: 10 }
                    }
                }
                Item { width: 1; height: 18 }
                WcSettingEntry {
                    id: relayEntry
                    width: content.inner
                    key: "wcRelay"
                    title: "Relay"
                    value: wcSettings.relayUrl
                    defaultValue: wcSettings.defaultRelayUrl
                    error: wcSettings.relayError
                    note: wcSettings.relayGivenForRun
                        ? "This run uses the relay given with --walletconnect-relay; a saved relay applies from the next start."
                        : ""
                    onSave: text => wcSettings.saveRelay(text)
                }
                Item { width: 1; height: 18 }
                WcSettingEntry {
                    id: projectEntry
                    width: content.inner
                    key: "wcProjectId"
                    title: "Project id"
                    value: wcSettings.projectId
                    defaultValue: wcSettings.defaultProjectId
                    error: wcSettings.projectIdError
                    note: "32 hexadecimal digits, issued for the app by WalletConnect Cloud."
                    onSave: text => wcSettings.saveProjectId(text)
                }
            }
        }
    }
}
