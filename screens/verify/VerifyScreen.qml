import QtQuick
import Qelt.Elements
import Qelt.Verify

// "Verify document": choose a photo, a scan or the signed PDF of a page; the stamp is
// found and read, the network asked about the page, and for a PDF the printed words
// compared with the signed ones. Works without a wallet: it only asks the network.
ScreenPage {
    id: screen
    objectName: "verifyScreen"
    title: "Verify document"
    initialFocus: chooseButton

    VerifyScreenModel {
        id: verify
        onCloseUpRequested: closeUpDialog.open()
    }

    Flickable {
        id: scroller
        objectName: "verifyScroller"
        anchors.fill: parent
        contentHeight: frame.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ResponsiveFrame {
            id: frame
            width: scroller.width
            maxWidth: 720

            Column {
                id: content
                width: parent.width
                padding: 20
                topPadding: 8
                bottomPadding: 32
                spacing: 16
                readonly property real inner: width - leftPadding - rightPadding

                BodyText {
                    objectName: "verifyIntro"
                    width: content.inner
                    muted: true
                    text: "Check a page signed on norvale: scan its QR code, take a photo of the page, or choose a scan, photo or PDF. The QR stamp holds the signed text; the wallet checks it against the network and against the page. If the QR is too small to read in the photo, you scan it up close next. Nothing but the page fingerprint leaves this device."
                }

                FilledButton {
                    id: chooseButton
                    objectName: "chooseFileButton"
                    width: content.inner
                    text: "Choose a photo, scan or PDF"
                    enabled: !verify.busy
                    onClicked: verify.chooseFile()
                }

                Row {
                    objectName: "verifyStep"
                    visible: verify.busy
                    spacing: 12
                    Spinner {
                        width: 22
                        height: 22
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    BodyText {
                        objectName: "verifyStepText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: verify.stepText
                        muted: true
                    }
                }

                ProblemCard {
                    objectName: "problemCard"
                    visible: verify.hasProblem
                    width: content.inner
                    title: verify.problemTitle
                    detail: verify.problemDetail
                }

                VerifyResultView {
                    objectName: "verifyResult"
                    visible: verify.hasResult
                    width: content.inner
                    model: verify
                }
            }
        }
    }

    ConfirmDialog {
        id: closeUpDialog
        objectName: "closeUpDialog"
        title: "Step 2: the QR stamp"
        message: "The QR code could not be read in this picture: it is too small or blurred. Choose a close-up picture of the QR stamp on the same page, and the page's text is checked against it."
        confirmLabel: "Choose a close-up"
        onAnswered: yes => verify.answerCloseUp(yes)
    }
}
