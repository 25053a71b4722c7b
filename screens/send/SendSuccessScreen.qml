import QtQuick
import Qelt.Elements

// Shown in place of the send screen once the transfer is in a block. "Done" returns to
// the screen that had opened the send screen.
ScreenPage {
    id: screen
    objectName: "sendSuccessScreen"
    title: ""
    required property string txHash
    required property string amountText
    required property string recipient
    initialFocus: doneButton

    ContactDialog {
        id: contactDialog
        onSaved: name => Toasts.showSuccess("Saved " + name + " as a contact.")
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
            maxWidth: 460

            Column {
                id: content
                width: parent.width
                padding: 24
                topPadding: 40
                readonly property real innerWidth: content.width - 48

                Item {
                    width: content.innerWidth
                    height: 112
                    Accessible.ignored: true
                    Rectangle {
                        id: badge
                        objectName: "successBadge"
                        anchors.centerIn: parent
                        width: 96
                        height: 96
                        radius: 48
                        color: Theme.accent
                        Icon {
                            anchors.centerIn: parent
                            glyph: Icons.check
                            size: 52
                            color: Theme.white
                        }
                        NumberAnimation on scale {
                            from: 0
                            to: 1
                            duration: 800
                            easing.type: Easing.OutElastic
                        }
                    }
                }
                Item { width: 1; height: 20 }
                DisplayText {
                    objectName: "sentTitle"
                    width: content.innerWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: "Sent!"
                    size: 32
                }
                Item { width: 1; height: 10 }
                BodyText {
                    objectName: "sentText"
                    width: content.innerWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.amountText + " is on its way to"
                    size: 15
                    muted: true
                }
                Item { width: 1; height: 4 }
                MonoText {
                    objectName: "sentRecipient"
                    width: content.innerWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: Format.shortAddress(screen.recipient, 14, 8)
                    size: 14
                }
                Item { width: 1; height: 28 }
                Panel {
                    width: content.innerWidth
                    InfoRow {
                        objectName: "txHashRow"
                        width: parent.width
                        label: "Tx hash"
                        value: Format.shortAddress(screen.txHash, 10, 8)
                        valueStyle: "mono"
                        copyValue: screen.txHash
                    }
                }
                Item { width: 1; height: 28 }
                // A recipient that is no contact yet can be kept as one.
                OutlinedButton {
                    objectName: "saveContactButton"
                    readonly property bool known: Contacts.count >= 0 && Contacts.nameFor(screen.recipient) !== ""
                    visible: !known
                    width: content.innerWidth
                    text: "Save as contact"
                    onClicked: {
                        contactDialog.address = screen.recipient
                        contactDialog.open()
                    }
                }
                Item { width: 1; height: 12 }
                FilledButton {
                    id: doneButton
                    objectName: "doneButton"
                    width: content.innerWidth
                    text: "Done"
                    onClicked: Navigation.pop()
                }
            }
        }
    }
}
