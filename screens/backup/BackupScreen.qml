import QtQuick
import Qelt

// Shows a recovery phrase: hidden under a blur until tapped, then copyable. From
// onboarding it also takes the user's word that the phrase is saved and opens the wallet.
ScreenPage {
    id: screen
    objectName: "backupScreen"
    required property bool viewOnly

    title: model.title
    backEnabled: !model.busy
    toastClearance: footer.visible ? footer.height : 0

    BackupScreenModel {
        id: model
        viewOnly: screen.viewOnly
        onFinished: Navigation.popToRoot()
        onFailed: message => Toasts.showError(message)
    }

    Flickable {
        id: scroller
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.visible ? footer.top : parent.bottom
        contentHeight: frame.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ResponsiveFrame {
            id: frame
            width: scroller.width
            maxWidth: 520

            Column {
                width: parent.width
                padding: 20
                topPadding: 8
                spacing: 0

                // The warning.
                Rectangle {
                    width: parent.width - 40
                    height: warningRow.implicitHeight + 32
                    radius: 22
                    color: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.08)
                    border.color: Theme.border
                    border.width: 1
                    Row {
                        id: warningRow
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 12
                        Icon {
                            glyph: Icons.shield
                            color: Theme.accent
                            size: 22
                        }
                        BodyText {
                            objectName: "backupWarning"
                            width: warningRow.width - 22 - warningRow.spacing
                            text: model.warning
                            size: 14
                            lineHeightFactor: 1.45
                        }
                    }
                }
                Item { width: 1; height: 20 }

                // The words.
                Item {
                    width: parent.width - 40
                    height: grid.implicitHeight
                    // Until revealed, a button for the keyboard and for readers.
                    activeFocusOnTab: !model.revealed
                    Accessible.role: model.revealed ? Accessible.Grouping : Accessible.Button
                    Accessible.name: model.revealed ? "Recovery phrase" : "Tap to reveal"
                    Accessible.onPressAction: model.reveal()
                    Keys.onSpacePressed: model.reveal()
                    Keys.onReturnPressed: model.reveal()
                    Keys.onEnterPressed: model.reveal()
                    FocusRing {
                        radius: 12
                    }
                    WordGrid {
                        id: grid
                        objectName: "wordGrid"
                        anchors.fill: parent
                        source: model
                        blurred: !model.revealed
                        // Its words are read from C++ while they are shown.
                        Accessible.role: Accessible.List
                        Accessible.name: "Recovery phrase"
                        indexFont: Theme.mono(11)
                        wordFont: Theme.body(14, 700)
                        cellColor: Theme.surface
                        borderColor: Theme.border
                        indexColor: Theme.muted
                        wordColor: Theme.white
                    }
                    Rectangle {
                        objectName: "revealPill"
                        visible: !model.revealed
                        anchors.centerIn: parent
                        width: pillRow.implicitWidth + 36
                        height: 44
                        radius: 22
                        color: Qt.rgba(Theme.background.r, Theme.background.g, Theme.background.b, 0.85)
                        border.color: Theme.border
                        border.width: 1
                        Row {
                            id: pillRow
                            anchors.centerIn: parent
                            spacing: 8
                            Icon {
                                glyph: Icons.visibility
                                size: 20
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            BodyText {
                                text: "Tap to reveal"
                                Accessible.ignored: true
                                size: 14
                                weight: 700
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                    }
                    MouseArea {
                        objectName: "revealArea"
                        anchors.fill: parent
                        enabled: !model.revealed
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: model.reveal()
                    }
                }

                Item { width: 1; height: 12; visible: model.revealed }
                TextButton {
                    objectName: "copyPhraseButton"
                    visible: model.revealed
                    anchors.horizontalCenter: parent.horizontalCenter
                    glyph: Icons.copy
                    text: "Copy to clipboard"
                    onClicked: model.copyPhrase()
                }

                Item { width: 1; height: 16; visible: !model.viewOnly }
                AppCheckBox {
                    objectName: "confirmCheck"
                    visible: !model.viewOnly
                    width: parent.width - 40
                    text: "I've saved my recovery phrase somewhere safe"
                    enabled: model.revealed && !model.busy
                    disabledReason: "Reveal the words first"
                    checked: model.confirmed
                    onToggled: model.setConfirmed(checked)
                }
            }
        }
    }

    Rectangle {
        id: footer
        visible: !model.viewOnly
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 58 + 40
        color: Theme.background
        ResponsiveFrame {
            anchors.fill: parent
            maxWidth: 520
            FilledButton {
                objectName: "openWalletButton"
                x: 20
                y: 16
                width: parent.width - 40
                text: "Open my wallet"
                enabled: model.canFinish
                disabledReason: "Tick that you saved the phrase first"
                busy: model.busy
                onClicked: model.finish()
            }
        }
    }

    // The phrase stays out of screenshots and screen sharing while this screen is open.
    ScreenPrivacyGuard {}
}
