pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements
import Qelt.Identity

// Registers the account's name, phone and national ID (or updates them): the fields with
// their errors, what it costs, then the confirmation sheet and the registration with its
// stages. While it registers the form is locked and the screen cannot be left.
ScreenPage {
    id: screen
    objectName: "registerScreen"

    title: registration.title
    backEnabled: !registration.busy
    toastClearance: footer.height

    RegisterScreenModel {
        id: registration
        onRegistered: Navigation.pop()
    }

    function review() {
        screen.forceActiveFocus()
        const data = registration.review()
        if (!data)
            return
        confirmSheet.rows = data.rows
        confirmSheet.feeRows = data.feeRows
        confirmSheet.open()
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
                bottomPadding: 24
                spacing: 20
                enabled: !registration.busy
                readonly property real inner: width - leftPadding - rightPadding

                BodyText {
                    objectName: "raiseText"
                    visible: registration.raiseText !== ""
                    width: form.inner
                    text: registration.raiseText
                    muted: true
                }
                FormFieldBlock {
                    id: nameBlock
                    objectName: "nameBlock"
                    width: form.inner
                    label: "Full name"
                    hint: "As on your national ID card"
                    capitalisation: "words"
                    errorText: registration.nameError
                    helpText: registration.nameShown
                    onEdited: registration.name = nameBlock.text
                }
                FormFieldBlock {
                    id: phoneBlock
                    objectName: "phoneBlock"
                    width: form.inner
                    label: "Phone"
                    hint: "868 555 0100"
                    keyboardHints: Qt.ImhDialableCharactersOnly
                    errorText: registration.phoneError
                    helpText: registration.phoneShown
                    onEdited: registration.phone = phoneBlock.text
                }
                FormFieldBlock {
                    id: idBlock
                    objectName: "nationalIdBlock"
                    width: form.inner
                    label: "National ID number"
                    hint: "The number on your ID card"
                    monospace: true
                    capitalisation: "characters"
                    errorText: registration.nationalIdError
                    helpText: registration.nationalIdShown
                    onEdited: registration.nationalId = idBlock.text
                }
                Rectangle {
                    objectName: "privacyPanel"
                    width: form.inner
                    height: privacyRow.implicitHeight + 32
                    radius: 22
                    color: Theme.surface
                    border.color: Theme.border
                    border.width: 1
                    Row {
                        id: privacyRow
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 12
                        Icon {
                            glyph: Icons.lock
                            size: 20
                            color: Theme.success
                        }
                        BodyText {
                            width: parent.width - 32
                            text: "Your name, phone and ID number stay on this device. Only a fingerprint of them, mixed with a random secret, goes on the network, so nobody can read your details from it. If you remove this wallet, register again on the new device."
                            size: 13
                            muted: true
                        }
                    }
                }
                Panel {
                    objectName: "feePanel"
                    width: form.inner
                    Column {
                        width: parent.width
                        FeeRows {
                            width: parent.width
                            rows: registration.feeRows
                        }
                        Item {
                            width: parent.width
                            height: balanceValue.implicitHeight + 16
                            BodyText {
                                anchors.baseline: balanceValue.baseline
                                text: "Balance after"
                                muted: true
                            }
                            Text {
                                id: balanceValue
                                objectName: "balanceAfterValue"
                                anchors.right: parent.right
                                y: 8
                                text: registration.balanceAfter
                                font: registration.balanceShort ? Theme.body(14, 800) : Theme.body(14, 600)
                                color: registration.balanceShort ? Theme.accent : Theme.white
                            }
                        }
                    }
                }
                BodyText {
                    objectName: "feeNote"
                    visible: registration.feeNoteShown
                    width: form.inner
                    leftPadding: 4
                    text: "Every registration and details update pays the registration fee. Like network fees, it goes to the validators who run the network."
                    size: 12
                    muted: true
                }
            }
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.buttonHeight + 32
        color: Theme.background
        ResponsiveFrame {
            anchors.fill: parent
            maxWidth: 520
            StageButton {
                objectName: "reviewButton"
                x: 20
                y: 16
                width: parent.width - 40
                text: "Review"
                ready: registration.canReview
                stageText: registration.stageText
                onClicked: screen.review()
            }
        }
    }

    RegisterConfirmSheet {
        id: confirmSheet
        onConfirmed: registration.confirm()
    }
}
