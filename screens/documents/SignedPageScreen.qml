pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements
import Qelt.Documents

// One signed page: its status on the network, what was signed and how it prints, the
// signed text, and the actions: check a pending page again, print it, save or share its
// PDF, withdraw it. The page cannot be left while an action runs.
ScreenPage {
    id: screen
    objectName: "signedPageScreen"
    required property string pageHash

    title: page.title
    backEnabled: !page.busy

    SignedPageModel {
        id: page
        pageHash: screen.pageHash
    }

    Item {
        objectName: "signedPagePlaceholder"
        anchors.fill: parent
        visible: !page.found
        BodyText {
            objectName: "signedPageMissing"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 440)
            visible: page.missingText !== ""
            horizontalAlignment: Text.AlignHCenter
            text: page.missingText
            size: 14
            muted: true
        }
        Spinner {
            anchors.centerIn: parent
            visible: page.loading
            width: 32
            height: 32
        }
    }

    Flickable {
        id: scroller
        objectName: "signedPageScroller"
        anchors.fill: parent
        visible: page.found
        contentHeight: frame.implicitHeight
        clip: true

        ResponsiveFrame {
            id: frame
            width: scroller.width
            maxWidth: 520

            Column {
                id: content
                width: parent.width
                padding: 20
                topPadding: 12
                bottomPadding: 28
                spacing: 16
                readonly property real innerWidth: content.width - 40

                // 1. Status
                Rectangle {
                    objectName: "signedStatusPanel"
                    width: content.innerWidth
                    height: statusRow.implicitHeight + 32
                    radius: 22
                    color: Theme.toneAlpha(page.statusTone, 0.12)
                    border.color: Theme.toneAlpha(page.statusTone, 0.4)
                    border.width: 1
                    Row {
                        id: statusRow
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 32
                        spacing: 12
                        Icon {
                            objectName: "signedStatusIcon"
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: page.statusIcon === "hourglass" ? Icons.hourglass
                                 : page.statusIcon === "blocked" ? Icons.block
                                 : page.statusIcon === "expired" ? Icons.eventBusy
                                 : page.statusIcon === "warning" ? Icons.warning : Icons.verified
                            size: 26
                            color: Theme.tone(page.statusTone)
                        }
                        BodyText {
                            objectName: "signedStatusText"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 38
                            text: page.statusText
                            size: 16
                            weight: 700
                            color: Theme.tone(page.statusTone)
                        }
                    }
                }

                // 2. Rows
                Panel {
                    width: content.innerWidth
                    Column {
                        width: parent.width
                        Repeater {
                            model: page.rows
                            delegate: InfoRow {
                                required property var modelData
                                objectName: "signedRow_" + modelData.label.replace(/ /g, "")
                                width: parent.width
                                labelWidth: 120
                                label: modelData.label
                                value: modelData.value
                                copyValue: modelData.copy
                                valueStyle: modelData.mono ? "mono" : ""
                            }
                        }
                    }
                }

                // 3. The original is gone
                Rectangle {
                    objectName: "originalMissingNote"
                    visible: page.originalMissing
                    width: content.innerWidth
                    height: noteText.implicitHeight + 28
                    radius: 16
                    color: Theme.toneAlpha("warning", 0.1)
                    border.color: Theme.toneAlpha("warning", 0.4)
                    border.width: 1
                    BodyText {
                        id: noteText
                        x: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 28
                        text: "The original PDF page is no longer on this device, so the PDF uses the norvale layout with the same signed text."
                        size: 13
                        weight: 600
                        color: Theme.warning
                    }
                }

                // 4. What was signed
                SectionLabel {
                    width: content.innerWidth
                    text: "Signed text"
                }
                Panel {
                    width: content.innerWidth
                    TextEdit {
                        objectName: "signedText"
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        selectByKeyboard: true
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        text: page.text
                        font: Theme.body(14, 500)
                        color: Theme.white
                        selectionColor: Theme.selection
                        selectedTextColor: Theme.white
                        activeFocusOnTab: true
                        // Read-only text a reader can walk and select in.
                        Accessible.role: Accessible.EditableText
                        Accessible.readOnly: true
                        Accessible.name: "Signed text"
                    }
                }

                // 5. Actions
                Column {
                    objectName: "signedActions"
                    width: content.innerWidth
                    spacing: 10
                    SignedAction {
                        objectName: "checkAgainButton"
                        visible: !page.confirmed
                        width: parent.width
                        glyph: Icons.refresh
                        text: "Check again"
                        enabled: !page.busy
                        onClicked: page.checkAgain()
                    }
                    SignedAction {
                        objectName: "printButton"
                        visible: page.confirmed
                        width: parent.width
                        glyph: Icons.print
                        text: "Print"
                        enabled: !page.busy
                        onClicked: page.printPdf()
                    }
                    SignedAction {
                        objectName: "shareButton"
                        visible: page.confirmed
                        width: parent.width
                        glyph: Icons.share
                        text: "Save or share PDF"
                        enabled: !page.busy
                        onClicked: page.sharePdf()
                    }
                    SignedAction {
                        objectName: "withdrawButton"
                        visible: page.canWithdraw
                        width: parent.width
                        glyph: Icons.block
                        tone: "error"
                        text: "Withdraw this page"
                        enabled: !page.busy
                        onClicked: withdrawDialog.open()
                    }
                    // The thin bar that runs while an action does.
                    Rectangle {
                        id: progress
                        objectName: "signedBusyBar"
                        visible: page.busy
                        width: parent.width
                        height: 3
                        radius: 1.5
                        clip: true
                        color: Theme.border
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: "Working"
                        Rectangle {
                            id: runner
                            width: progress.width * 0.3
                            height: progress.height
                            radius: 1.5
                            color: Theme.accent
                            XAnimator on x {
                                running: progress.visible
                                from: -runner.width
                                to: progress.width
                                duration: 1100
                                loops: Animation.Infinite
                            }
                        }
                    }
                }
            }
        }
    }

    WithdrawDialog {
        id: withdrawDialog
        onWithdraw: reason => page.withdraw(reason)
        onClosed: screen.forceActiveFocus()
    }
}
