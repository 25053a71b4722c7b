pragma ComponentBehavior: Bound

import QtQuick
import Qelt.Elements
import Qelt.Identity

// "Digital ID": the account's identity card, the revoked notice, the levels and their
// limits, the details kept on this device with the verification code, and the way to
// register or update them.
ScreenPage {
    id: screen
    objectName: "identityScreen"

    title: "Digital ID"

    IdentityScreenModel {
        id: idModel
    }

    BodyText {
        objectName: "identityEmptyText"
        visible: !idModel.hasIdentity
        anchors.centerIn: parent
        width: Math.min(parent.width - 40, 480)
        horizontalAlignment: Text.AlignHCenter
        text: idModel.emptyText
        muted: true
    }

    Flickable {
        id: scroller
        visible: idModel.hasIdentity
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
                bottomPadding: 28
                spacing: 0
                readonly property real inner: width - leftPadding - rightPadding

                // 1. The ID card
                Panel {
                    objectName: "idCard"
                    width: content.inner
                    padding: 20
                    Column {
                        width: parent.width
                        spacing: 0
                        Row {
                            width: parent.width
                            spacing: 16
                            Rectangle {
                                width: 48
                                height: 48
                                radius: 24
                                anchors.verticalCenter: parent.verticalCenter
                                color: Theme.toneAlpha(idModel.levelTone, 0.15)
                                Icon {
                                    anchors.centerIn: parent
                                    glyph: Icons[idModel.levelIcon] ?? ""
                                    size: 26
                                    color: Theme.tone(idModel.levelTone)
                                }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 64
                                spacing: 2
                                DisplayText {
                                    objectName: "idLevel"
                                    text: idModel.levelLabel
                                    size: 24
                                    color: Theme.tone(idModel.levelTone)
                                }
                                BodyText {
                                    objectName: "idLimit"
                                    width: parent.width
                                    text: idModel.limitText
                                    size: 13
                                    muted: true
                                }
                            }
                        }
                        Item { width: 1; height: 16 }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.border
                        }
                        Item { width: 1; height: 6 }
                        InfoRow {
                            objectName: "didRow"
                            width: parent.width
                            label: "DID"
                            value: idModel.didShort
                            valueStyle: "mono"
                            copyValue: idModel.did
                        }
                        InfoRow {
                            objectName: "verifiedByRow"
                            visible: idModel.verifiedByShown
                            width: parent.width
                            label: "Verified by"
                            value: idModel.verifiedByValue
                            copyValue: idModel.verifiedByCopy
                        }
                    }
                }

                // 2. Revoked
                Item { width: 1; height: idModel.revoked ? 14 : 0 }
                Rectangle {
                    objectName: "revokedPanel"
                    visible: idModel.revoked
                    width: content.inner
                    height: revokedRow.implicitHeight + 32
                    radius: 22
                    color: Qt.rgba(225 / 255, 25 / 255, 55 / 255, 0.08)
                    border.color: Qt.rgba(225 / 255, 25 / 255, 55 / 255, 0.35)
                    border.width: 1
                    Row {
                        id: revokedRow
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 12
                        Icon {
                            glyph: Icons.block
                            size: 22
                            color: Theme.accent
                        }
                        BodyText {
                            objectName: "revokedText"
                            width: parent.width - 34
                            text: "The network admin revoked this ID. You can still send up to the Unregistered limit. Contact the admin to restore it."
                            size: 14
                        }
                    }
                }

                // 3. Levels
                Item { width: 1; height: 26 }
                SectionLabel {
                    width: content.inner
                    text: "Levels"
                }
                Item { width: 1; height: 10 }
                Panel {
                    objectName: "levelsPanel"
                    width: content.inner
                    padding: 8
                    Column {
                        width: parent.width
                        spacing: 2
                        Repeater {
                            model: idModel.levels
                            delegate: Rectangle {
                                id: levelRow
                                required property var modelData
                                required property int index
                                objectName: "levelRow" + levelRow.index
                                width: parent.width
                                height: levelTexts.implicitHeight + 24
                                radius: 16
                                color: levelRow.modelData.current
                                       ? Theme.toneAlpha(levelRow.modelData.tone, 0.08)
                                       : "transparent"
                                Icon {
                                    id: levelIcon
                                    x: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    glyph: Icons[levelRow.modelData.icon] ?? ""
                                    size: 20
                                    color: Theme.tone(levelRow.modelData.tone)
                                }
                                Column {
                                    id: levelTexts
                                    anchors.left: levelIcon.right
                                    anchors.leftMargin: 12
                                    anchors.right: limitLabel.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 2
                                    BodyText {
                                        objectName: "levelLabel"
                                        width: parent.width
                                        text: levelRow.modelData.label + (levelRow.modelData.current ? "  ·  you" : "")
                                        size: 15
                                        weight: 700
                                    }
                                    BodyText {
                                        width: parent.width
                                        text: levelRow.modelData.description
                                        size: 12
                                        muted: true
                                    }
                                }
                                BodyText {
                                    id: limitLabel
                                    objectName: "levelLimit"
                                    anchors.right: parent.right
                                    anchors.rightMargin: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: levelRow.modelData.limit
                                    size: 13
                                    weight: 700
                                    wrapMode: Text.NoWrap
                                }
                            }
                        }
                    }
                }
                Item { width: 1; height: 8 }
                BodyText {
                    width: content.inner
                    leftPadding: 4
                    text: "Limits are per transaction, for Qelt. Fees, staking and your own tokens are not limited."
                    size: 12
                    muted: true
                }

                // 4. Details
                Column {
                    visible: idModel.detailsShown
                    width: content.inner
                    spacing: 0
                    Item { width: 1; height: 26 }
                    SectionLabel {
                        width: parent.width
                        text: "Your details"
                    }
                    Item { width: 1; height: 10 }
                    Panel {
                        objectName: "detailsMissingPanel"
                        visible: !idModel.detailsOnDevice
                        width: parent.width
                        BodyText {
                            objectName: "detailsMissingText"
                            width: parent.width
                            text: idModel.detailsMissingText
                            muted: true
                        }
                    }
                    Column {
                        visible: idModel.detailsOnDevice
                        width: parent.width
                        spacing: 0
                        Panel {
                            objectName: "detailsPanel"
                            width: parent.width
                            Column {
                                width: parent.width
                                InfoRow {
                                    objectName: "detailsName"
                                    width: parent.width
                                    label: "Name"
                                    value: idModel.name
                                }
                                InfoRow {
                                    objectName: "detailsPhone"
                                    width: parent.width
                                    label: "Phone"
                                    value: idModel.phone
                                }
                                InfoRow {
                                    objectName: "detailsNationalId"
                                    width: parent.width
                                    label: "National ID"
                                    value: idModel.maskedNationalId
                                }
                                InfoRow {
                                    objectName: "detailsFingerprint"
                                    width: parent.width
                                    label: "Fingerprint"
                                    value: idModel.fingerprintShort
                                    valueStyle: "mono"
                                    copyValue: idModel.fingerprint
                                }
                            }
                        }
                        Item { width: 1; height: 10 }
                        Row {
                            width: parent.width
                            spacing: 8
                            leftPadding: 4
                            Icon {
                                glyph: Icons.lock
                                size: 16
                                color: Theme.muted
                            }
                            BodyText {
                                width: parent.width - 28
                                objectName: "detailsNote"
                                text: idModel.detailsNote
                                size: 12
                                muted: true
                            }
                        }
                        Column {
                            visible: idModel.codeButtonsShown
                            width: parent.width
                            spacing: 10
                            topPadding: 18
                            FilledButton {
                                objectName: "showQrButton"
                                width: parent.width
                                text: "Show verification QR"
                                onClicked: qrSheet.open()
                                contentItem: ButtonLabel {
                                    glyph: Icons.qrCode
                                    text: "Show verification QR"
                                }
                            }
                            OutlinedButton {
                                objectName: "copyCodeButton"
                                width: parent.width
                                text: "Copy verification code"
                                onClicked: idModel.copyCode()
                                contentItem: ButtonLabel {
                                    glyph: Icons.copy
                                    text: "Copy verification code"
                                }
                            }
                        }
                    }
                }

                // 5. Register or update
                Item { width: 1; height: idModel.registerShown ? 24 : 0 }
                FilledButton {
                    objectName: "registerButton"
                    visible: idModel.registerShown
                    width: content.inner
                    text: idModel.registerText
                    onClicked: Navigation.push("RegisterScreen", {})
                    contentItem: ButtonLabel {
                        glyph: Icons[idModel.registerIcon] ?? ""
                        text: idModel.registerText
                    }
                }
            }
        }
    }

    VerificationQrSheet {
        id: qrSheet
        code: idModel.verificationCode
    }
}
