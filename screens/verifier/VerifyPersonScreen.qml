import QtQuick
import Qelt.Elements
import Qelt.Verifier

// "Verify a person": reads a person's verification code, shows it beside what the network
// holds for their account, and once their ID card has been checked in person marks the
// account Verified. While that runs nothing can be changed and the screen cannot be left.
ScreenPage {
    id: screen
    objectName: "verifyPersonScreen"

    title: "Verify a person"
    backEnabled: !verify.busy
    toastClearance: verify.check === "ready" ? footer.height : 0

    VerifyPersonModel {
        id: verify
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
                id: content
                width: parent.width
                padding: 20
                topPadding: 8
                bottomPadding: 24
                spacing: 16
                enabled: !verify.busy
                readonly property real inner: width - leftPadding - rightPadding

                BodyText {
                    objectName: "roleLine"
                    width: content.inner
                    text: verify.roleLine
                    muted: true
                }

                // 1. The code
                Panel {
                    width: content.inner
                    Column {
                        width: parent.width
                        spacing: 8
                        BodyText {
                            width: parent.width
                            text: "1. Get their verification code"
                            size: 15
                            weight: 700
                        }
                        BodyText {
                            width: parent.width
                            text: "In their Qelt Wallet: Digital ID, then Show verification QR. Scan it, or paste the code they copied."
                            size: 13
                            muted: true
                        }
                        Item { width: 1; height: 4 }
                        Row {
                            width: parent.width
                            spacing: 10
                            OutlinedButton {
                                objectName: "pasteCodeButton"
                                width: verify.canPickPicture ? (parent.width - 10) / 2 : parent.width
                                implicitWidth: 0
                                text: "Paste"
                                onClicked: verify.paste()
                                contentItem: ButtonLabel {
                                    glyph: Icons.paste
                                    text: "Paste"
                                }
                            }
                            OutlinedButton {
                                objectName: "pickPictureButton"
                                visible: verify.canPickPicture
                                width: (parent.width - 10) / 2
                                implicitWidth: 0
                                text: "Scan a picture"
                                onClicked: verify.pickPicture()
                                contentItem: ButtonLabel {
                                    glyph: Icons.image
                                    text: "Scan a picture"
                                }
                            }
                        }
                    }
                }

                Spinner {
                    objectName: "verifyLoading"
                    visible: verify.loading
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32
                    height: 32
                }

                Notice {
                    objectName: "verifyError"
                    visible: verify.error !== ""
                    width: content.inner
                    glyph: Icons.error
                    tint: Theme.accent
                    text: verify.error
                }

                // 2. The ID card
                Column {
                    objectName: "checkSection"
                    visible: verify.loaded
                    width: content.inner
                    spacing: 12
                    BodyText {
                        width: parent.width
                        text: "2. Check their ID card"
                        size: 15
                        weight: 700
                    }
                    Panel {
                        width: parent.width
                        Column {
                            width: parent.width
                            InfoRow {
                                objectName: "codeName"
                                width: parent.width
                                label: "Name"
                                value: verify.name
                            }
                            InfoRow {
                                objectName: "codePhone"
                                width: parent.width
                                label: "Phone"
                                value: verify.phone
                            }
                            InfoRow {
                                objectName: "codeNationalId"
                                width: parent.width
                                label: "National ID"
                                value: verify.nationalId
                                valueStyle: "mono"
                            }
                            InfoRow {
                                objectName: "codeAccount"
                                width: parent.width
                                label: "Account"
                                value: verify.addressShort
                                valueStyle: "mono"
                                copyValue: verify.address
                            }
                            InfoRow {
                                objectName: "codeLevel"
                                width: parent.width
                                label: "Level now"
                                value: verify.levelNow
                            }
                        }
                    }
                    Notice {
                        objectName: "checkNotice"
                        width: parent.width
                        glyph: Icons[verify.noticeIcon] ?? ""
                        tint: Theme.tone(verify.noticeTone)
                        text: verify.noticeText
                    }
                    AppCheckBox {
                        objectName: "seenTick"
                        visible: verify.check === "ready"
                        width: parent.width
                        text: "I checked their ID card in person: name and ID number match."
                        checked: verify.ticked
                        onToggled: verify.ticked = checked
                    }
                }
            }
        }
    }

    Rectangle {
        id: footer
        visible: verify.check === "ready"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.buttonHeight + 32
        color: Theme.background
        ResponsiveFrame {
            anchors.fill: parent
            maxWidth: 520
            StageButton {
                objectName: "markVerifiedButton"
                x: 20
                y: 16
                width: parent.width - 40
                text: "Mark as Verified"
                ready: verify.canMark
                stageText: verify.stageText
                onClicked: {
                    const request = verify.review()
                    if (request)
                        confirmSheet.ask(request)
                }
            }
        }
    }

    VerifierConfirmSheet {
        id: confirmSheet
        onConfirmed: verify.confirm()
    }
}
