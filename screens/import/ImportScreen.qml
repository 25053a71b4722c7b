import QtQuick
import Qelt.Elements
import Qelt.Import

// Imports an existing wallet from its recovery phrase.
ScreenPage {
    id: screen
    objectName: "importScreen"
    title: "Import wallet"
    backEnabled: !model.busy
    toastClearance: footer.visible ? footer.height : 0
    initialFocus: phraseField

    ImportScreenModel {
        id: model
        onImported: Navigation.popToRoot()
        onTextReplaced: phraseField.text = model.text
    }

    Flickable {
        id: scroller
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        contentHeight: frame.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ResponsiveFrame {
            id: frame
            width: scroller.width
            maxWidth: 520

            Column {
                id: form
                width: parent.width
                padding: 20
                topPadding: 8
                readonly property real innerWidth: form.width - 40

                DisplayText {
                    width: form.innerWidth
                    text: "Enter your recovery phrase"
                    size: 26
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 8 }
                BodyText {
                    width: form.innerWidth
                    text: "12 or 24 words, separated by spaces. It never leaves this device."
                    size: 14
                    muted: true
                }
                Item { width: 1; height: 20 }

                Rectangle {
                    id: fieldBox
                    readonly property bool hasError: model.error !== ""
                    readonly property real lineHeight: 24
                    width: form.innerWidth
                    height: Math.min(Math.max(phraseField.contentHeight, 4 * lineHeight),
                                     6 * lineHeight) + 32
                    radius: Theme.fieldRadius
                    color: Theme.surface
                    border.color: fieldBox.hasError ? Theme.error
                                : phraseField.activeFocus ? Theme.accent : Theme.border
                    border.width: phraseField.activeFocus ? 1.6 : 1.0
                    FocusRing {
                        target: phraseField
                        radius: Theme.fieldRadius
                    }

                    Flickable {
                        id: fieldScroller
                        anchors.fill: parent
                        anchors.margins: 16
                        contentHeight: phraseField.contentHeight
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        interactive: contentHeight > height

                        TextEdit {
                            id: phraseField
                            objectName: "phraseField"
                            width: fieldScroller.width
                            height: Math.max(fieldScroller.height, contentHeight)
                            wrapMode: TextEdit.Wrap
                            font: Theme.body(16, 600)
                            color: Theme.white
                            selectionColor: Theme.selection
                            selectedTextColor: Theme.white
                            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                                              | Qt.ImhSensitiveData
                            enabled: !model.busy
                            cursorDelegate: Rectangle {
                                width: 2
                                color: Theme.accent
                            }
                            onTextChanged: if (phraseField.text !== model.text) model.edit(phraseField.text)
                            activeFocusOnTab: true
                            // The only field: Enter imports (the words need no line breaks).
                            Keys.onReturnPressed: if (model.canImport) model.importWallet()
                            Keys.onEnterPressed: if (model.canImport) model.importWallet()
                            Accessible.role: Accessible.EditableText
                            Accessible.multiLine: true
                            Accessible.name: "Recovery phrase"
                            Accessible.description: model.error !== "" ? model.error
                                                    : "12 or 24 words, separated by spaces"
                            onCursorRectangleChanged: {
                                const r = phraseField.cursorRectangle
                                if (r.y < fieldScroller.contentY)
                                    fieldScroller.contentY = r.y
                                else if (r.y + r.height > fieldScroller.contentY + fieldScroller.height)
                                    fieldScroller.contentY = r.y + r.height - fieldScroller.height
                            }

                            BodyText {
                                visible: phraseField.text === ""
                                text: "word1 word2 word3 …"
                                size: 15
                                weight: 400
                                muted: true
                            }
                        }
                        TextLineHeight {
                            document: phraseField.textDocument
                            lineHeight: fieldBox.lineHeight
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.NoButton
                        cursorShape: Qt.IBeamCursor
                    }
                }

                BodyText {
                    objectName: "importError"
                    visible: model.error !== ""
                    width: form.innerWidth
                    topPadding: 6
                    leftPadding: 16
                    text: model.error
                    size: 12
                    color: Theme.error
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                Item { width: 1; height: 8 }

                Item {
                    width: form.innerWidth
                    height: 40
                    BodyText {
                        objectName: "wordCount"
                        anchors.left: parent.left
                        anchors.leftMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.countText
                        size: 13
                        muted: true
                    }
                    TextButton {
                        objectName: "pasteButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.paste
                        text: "Paste"
                        enabled: !model.busy
                        onClicked: model.paste()
                    }
                }
            }
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 58 + 40
        color: Theme.background
        ResponsiveFrame {
            anchors.fill: parent
            maxWidth: 520
            FilledButton {
                objectName: "importButton"
                x: 20
                y: 16
                width: parent.width - 40
                text: "Import wallet"
                enabled: model.canImport
                busy: model.busy
                onClicked: model.importWallet()
            }
        }
    }
}
