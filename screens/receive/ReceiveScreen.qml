import QtQuick
import Qelt.Elements

// The wallet's own address as a QR code and as text, with a button that copies it.
ScreenPage {
    id: screen
    objectName: "receiveScreen"
    readonly property string address: Wallet.address

    title: "Receive Qelt"

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: frame.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ResponsiveFrame {
            id: frame
            width: scroller.width
            maxWidth: 460

            Column {
                id: content
                width: parent.width
                padding: 20
                topPadding: 12
                spacing: 0
                readonly property real inner: width - leftPadding - rightPadding

                // The code on a white card, with the network under it.
                Rectangle {
                    objectName: "receiveCard"
                    width: content.inner
                    height: cardColumn.implicitHeight + 2 * cardColumn.padding
                    radius: 28
                    color: Theme.white

                    Column {
                        id: cardColumn
                        width: parent.width
                        padding: 10
                        spacing: 0

                        QrCode {
                            objectName: "receiveQr"
                            width: cardColumn.width - 2 * cardColumn.padding
                            height: width
                            text: screen.address
                            Accessible.role: Accessible.Graphic
                            Accessible.name: "QR code of your address"
                        }
                        Row {
                            objectName: "receiveNetwork"
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 8
                            bottomPadding: 14

                            FlagMark {
                                anchors.verticalCenter: parent.verticalCenter
                                size: 24
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Qelt"
                                font: Theme.display(17, 700)
                                color: Theme.background
                            }
                            Text {
                                objectName: "receiveChainId"
                                anchors.verticalCenter: parent.verticalCenter
                                visible: Wallet.chainId !== ""
                                text: "· " + Wallet.chainId
                                font: Theme.body(14, 500)
                                color: Theme.inkMuted
                            }
                        }
                    }
                }

                Item { width: 1; height: 28 }
                SectionLabel {
                    width: content.inner
                    text: "Your address"
                }
                Item { width: 1; height: 10 }

                Panel {
                    id: addressPanel
                    width: content.inner
                    height: addressText.implicitHeight + 2 * padding

                    TextEdit {
                        id: addressText
                        objectName: "receiveAddress"
                        width: parent.width
                        text: screen.address
                        readOnly: true
                        activeFocusOnTab: true
                        Accessible.role: Accessible.EditableText
                        Accessible.readOnly: true
                        Accessible.name: "Your address"
                        selectByMouse: true
                        selectByKeyboard: true
                        wrapMode: TextEdit.WrapAnywhere
                        horizontalAlignment: TextEdit.AlignHCenter
                        font: Theme.mono(14)
                        color: Theme.white
                        selectionColor: Theme.selection
                        selectedTextColor: Theme.white
                        FocusRing {
                            parent: addressPanel
                            target: addressText
                            radius: 22
                        }
                    }
                }

                Item { width: 1; height: 20 }
                FilledButton {
                    id: copyButton
                    objectName: "copyAddressButton"
                    width: content.inner
                    text: "Copy address"
                    enabled: screen.address !== ""
                    onClicked: Toasts.copyToClipboard(screen.address, "Address copied")

                    contentItem: Item {
                        implicitWidth: children[0].implicitWidth
                        Row {
                            anchors.centerIn: parent
                            spacing: 10
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: Icons.copy
                                size: 20
                                color: copyButton.enabled ? Theme.white : Theme.muted
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: copyButton.text
                                font: copyButton.font
                                color: copyButton.enabled ? Theme.white : Theme.muted
                            }
                        }
                    }
                }

                Item { width: 1; height: 16 }
                BodyText {
                    objectName: "receiveNote"
                    width: content.inner
                    horizontalAlignment: Text.AlignHCenter
                    text: "Only send Qelt on this network to this address."
                    size: 13
                    muted: true
                }
            }
        }
    }
}
