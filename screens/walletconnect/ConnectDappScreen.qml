import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.WalletConnect

// Pairing with a dApp: its "wc:" link pasted, typed, or read from a picture of its QR code.
ScreenPage {
    id: screen
    objectName: "connectDappScreen"
    title: "Connect a dApp"
    backEnabled: !model.busy

    ConnectDappModel {
        id: model
    }

    Flickable {
        id: scroller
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
                topPadding: 12
                spacing: 0
                readonly property real inner: width - leftPadding - rightPadding

                BodyText {
                    width: content.inner
                    text: "Use WalletConnect to sign in to apps built on norvale. The app shows a QR code or a link that starts with \"wc:\"."
                    wrapMode: Text.Wrap
                    muted: true
                }
                Item { width: 1; height: 24 }
                SectionLabel {
                    width: content.inner
                    text: "WalletConnect link"
                }
                Item { width: 1; height: 10 }
                Item {
                    width: content.inner
                    height: linkField.height
                    TextArea {
                        id: linkField
                        objectName: "wcLinkField"
                        width: parent.width
                        // Two lines at least; a whole SDK link (about 190 characters)
                        // fits without scrolling even in the narrowest window.
                        height: Math.min(Math.max(implicitHeight, 2 * 20 + topPadding + bottomPadding),
                                         5 * 20 + topPadding + bottomPadding)
                        leftPadding: 16
                        rightPadding: 52
                        topPadding: 14
                        bottomPadding: 14
                        text: model.link
                        onTextChanged: model.link = text
                        wrapMode: TextEdit.WrapAnywhere
                        font: Theme.mono(12)
                        color: Theme.white
                        placeholderText: "wc:…@2?relay-protocol=irn&symKey=…"
                        placeholderTextColor: Theme.muted
                        selectionColor: Theme.selection
                        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        Accessible.name: "WalletConnect link"
                        background: Rectangle {
                            radius: Theme.fieldRadius
                            color: Theme.surface
                            border.color: model.error !== "" ? Theme.error : linkField.activeFocus ? Theme.accent : Theme.border
                            border.width: linkField.activeFocus ? 1.6 : 1.0
                        }
                    }
                    IconButton {
                        objectName: "wcPasteButton"
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 4
                        glyph: Icons.paste
                        tip: "Paste"
                        onClicked: model.paste()
                    }
                }
                Item { width: 1; height: model.error !== "" ? 8 : 0 }
                BodyText {
                    objectName: "wcLinkError"
                    width: content.inner
                    visible: model.error !== ""
                    text: model.error
                    color: Theme.error
                    size: 13
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 12 }
                TextButton {
                    objectName: "wcPickPicture"
                    text: "Read the QR code from a picture"
                    glyph: Icons.addPhoto
                    enabled: !model.busy
                    onClicked: model.pickPicture()
                }
                Item { width: 1; height: 20 }
                OutlinedButton {
                    id: connectButton
                    objectName: "wcConnectButton"
                    width: content.inner
                    text: model.busy ? "" : "Connect"
                    enabled: !model.busy
                    onClicked: model.connectLink()
                    Spinner {
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        visible: model.busy
                    }
                }
                Item { width: 1; height: 20 }
                Row {
                    width: content.inner
                    spacing: 10
                    Icon {
                        glyph: Icons.info
                        size: 18
                        color: Theme.muted
                    }
                    BodyText {
                        width: parent.width - 28
                        text: "Connecting only shares your address. Every transaction still needs your approval in this wallet."
                        muted: true
                        size: 13
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
