pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements
import Qelt.Backup

// Shows a recovery phrase: hidden under a blur until tapped, then copyable. From
// onboarding it also takes the user's word that the phrase is saved and opens the wallet.
ScreenPage {
    id: screen
    objectName: "backupScreen"
    required property bool viewOnly

    title: backup.title
    backEnabled: !backup.busy
    toastClearance: footer.visible ? footer.height : 0

    BackupScreenModel {
        id: backup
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
                            text: backup.warning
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
                    // Until revealed, a button for the keyboard and for readers; it keeps
                    // its place in the Tab order until the focus moves on.
                    activeFocusOnTab: !backup.revealed || activeFocus
                    Accessible.role: backup.revealed ? Accessible.Grouping : Accessible.Button
                    Accessible.name: backup.revealed ? "Recovery phrase" : "Tap to reveal"
                    Accessible.onPressAction: backup.reveal()
                    Keys.onSpacePressed: backup.reveal()
                    Keys.onReturnPressed: backup.reveal()
                    Keys.onEnterPressed: backup.reveal()
                    FocusRing {
                        radius: 12
                    }
                    WordGrid {
                        id: grid
                        objectName: "wordGrid"
                        anchors.fill: parent
                        source: backup
                        // Hidden again while the words are typed back from the user's copy.
                        blurred: !backup.revealed || backup.checkPositions.length > 0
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
                        visible: !backup.revealed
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
                        enabled: !backup.revealed
                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                        onClicked: backup.reveal()
                    }
                }

                Item { width: 1; height: 12; visible: copyButton.visible }
                TextButton {
                    id: copyButton
                    objectName: "copyPhraseButton"
                    visible: backup.revealed && backup.checkPositions.length === 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    glyph: Icons.copy
                    text: "Copy to clipboard"
                    onClicked: backup.copyPhrase()
                }

                Item { width: 1; height: 16; visible: !backup.viewOnly }
                AppCheckBox {
                    objectName: "confirmCheck"
                    visible: !backup.viewOnly
                    width: parent.width - 40
                    text: "I've saved my recovery phrase somewhere safe"
                    enabled: backup.revealed && !backup.busy
                    disabledReason: "Reveal the words first"
                    checked: backup.confirmed
                    onToggled: backup.setConfirmed(checked)
                }

                // After the tick: three words of the phrase, typed back from the copy
                // the user made. The model compares them; nothing here knows the words.
                Item { width: 1; height: 16; visible: checkColumn.visible }
                Column {
                    id: checkColumn
                    objectName: "wordCheck"
                    visible: backup.checkPositions.length > 0
                    width: parent.width - 40
                    spacing: 12
                    BodyText {
                        width: parent.width
                        text: "To be sure your copy is right, type these words from it."
                        size: 14
                        muted: true
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        model: backup.checkPositions
                        Column {
                            id: slotColumn
                            required property int index
                            required property int modelData
                            width: checkColumn.width
                            spacing: 8
                            SectionLabel {
                                width: parent.width
                                text: "Word " + slotColumn.modelData
                            }
                            AppTextField {
                                objectName: "checkWord_" + slotColumn.index
                                width: parent.width
                                placeholderText: "Word " + slotColumn.modelData
                                hasError: backup.checkErrorSlot === slotColumn.index
                                enabled: !backup.busy
                                inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                                  | Qt.ImhSensitiveData | Qt.ImhPreferLowercase
                                onTextEdited: backup.setCheckWord(slotColumn.index, text)
                                onAccepted: backup.finish()
                            }
                        }
                    }
                    BodyText {
                        objectName: "checkError"
                        visible: backup.checkError !== ""
                        width: parent.width
                        text: backup.checkError
                        size: 13
                        color: Theme.error
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    Rectangle {
        id: footer
        visible: !backup.viewOnly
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
                enabled: backup.canFinish
                disabledReason: backup.confirmed ? "Type the words asked for first" : "Tick that you saved the phrase first"
                busy: backup.busy
                onClicked: backup.finish()
            }
        }
    }

    // The phrase stays out of screenshots and screen sharing while this screen is open.
    ScreenPrivacyGuard {}
}
