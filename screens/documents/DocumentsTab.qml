pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements
import Qelt.Documents

// The Documents tab of the Create screen: what signing a page is and costs, the action
// that opens the sign screen (or why it is blocked), and the pages the account signed,
// newest first. Pulling the list down reloads it; so does coming back from a screen it
// opened.
Item {
    id: tab

    DocumentsTabModel {
        id: docs
    }

    Flickable {
        id: list
        objectName: "documentsScroller"
        anchors.fill: parent
        clip: true
        // Always a little taller than the view, so that a short page can be pulled.
        contentHeight: Math.max(frame.implicitHeight, list.height + 1)
        boundsBehavior: Flickable.DragOverBounds

        ResponsiveFrame {
            id: frame
            width: list.width
            maxWidth: 520

            Column {
                id: body
                width: parent.width
                padding: 20
                topPadding: 16
                bottomPadding: 32
                spacing: 14
                readonly property real innerWidth: body.width - 40

                // Failure
                Panel {
                    objectName: "documentsError"
                    visible: docs.state === "failed"
                    width: body.innerWidth
                    Column {
                        width: parent.width
                        spacing: 10
                        BodyText {
                            objectName: "documentsErrorText"
                            width: parent.width
                            text: docs.errorText
                            size: 14
                        }
                        ErrorDetailLine {
                            width: parent.width
                            detail: docs.errorDetail
                        }
                        OutlinedButton {
                            objectName: "documentsTryAgain"
                            width: parent.width
                            text: "Try again"
                            onClicked: docs.reload()
                        }
                    }
                }
                // The first load
                Item {
                    visible: docs.state === "loading"
                    width: body.innerWidth
                    height: 160
                    Spinner {
                        objectName: "documentsSpinner"
                        anchors.centerIn: parent
                        width: 32
                        height: 32
                    }
                }

                IntroCard {
                    objectName: "documentsIntroCard"
                    visible: docs.state === "ready"
                    width: body.innerWidth
                    icon: Icons.verified
                    title: "Sign a document"
                    text: "Sign one page of a letter, certificate or invoice on norvale. The printed page carries a QR stamp with its exact text, so anyone can scan it and check that you signed it, when, and whether you have withdrawn it."
                    facts: docs.facts
                    actionLabel: "Sign a page"
                    canAct: docs.canSign
                    blockedText: docs.blockedText
                    onAction: docs.openSign()
                }
                Item {
                    visible: docs.state === "ready"
                    width: 1
                    height: 6
                }
                SectionLabel {
                    objectName: "signedPagesSection"
                    visible: docs.state === "ready" && docs.pages.count > 0
                    width: body.innerWidth
                    text: "Pages you signed"
                }
                Repeater {
                    objectName: "signedPagesList"
                    model: docs.state === "ready" ? docs.pages : null
                    delegate: SignedTile {
                        required property int index
                        required property string hash
                        required title
                        required typeLine
                        required firstLine
                        required statusText
                        required confirmed
                        required missing
                        objectName: "signedTile_" + index
                        width: body.innerWidth
                        onClicked: docs.openPage(hash)
                    }
                }
                BodyText {
                    objectName: "documentsEmptyNote"
                    visible: docs.state === "ready" && docs.pages.count === 0
                    width: body.innerWidth
                    topPadding: 12
                    horizontalAlignment: Text.AlignHCenter
                    text: "Pages you sign are kept on this device, so you can print them again."
                    size: 14
                    muted: true
                }
            }
        }
    }

    PullIndicator {
        objectName: "documentsPullIndicator"
        view: list
        running: docs.reloading
        onTriggered: docs.reload()
    }
}
