pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt

// A dApp asks for a signature: each message of the transaction, the fee, the memo, the
// network and the signing mode, then "Approve and sign" / "Reject".
BottomSheet {
    id: sheet
    title: "Signature request"
    objectName: "requestSheet"
    // The prompt's data: name, host, icon, title, messages, fee, memo, network, signing.
    property var prompt: ({})
    signal answered(bool approve)

    closePolicy: Popup.NoAutoClose

    Flickable {
        width: parent.width
        height: Math.min(content.implicitHeight, (sheet.parent ? sheet.parent.height : 800) * 0.9 - 70)
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: parent.width
            spacing: 0

            SheetHeader {
                width: parent.width
                app: sheet.prompt
                title: sheet.prompt.title ?? ""
            }
            Item { width: 1; height: 18 }
            Repeater {
                model: sheet.prompt.messages ?? []
                delegate: Column {
                    id: message
                    required property var modelData
                    width: content.width
                    Panel {
                        objectName: "requestMessage"
                        width: parent.width
                        Column {
                            width: parent.width
                            spacing: 4
                            BodyText {
                                text: message.modelData.title
                                size: 15
                                weight: 700
                            }
                            Repeater {
                                model: message.modelData.rows
                                delegate: InfoRow {
                                    required property var modelData
                                    width: parent.width
                                    label: modelData.label
                                    value: modelData.value
                                    valueStyle: modelData.mono ? "mono" : ""
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 10 }
                }
            }
            Panel {
                width: parent.width
                Column {
                    width: parent.width
                    InfoRow {
                        objectName: "requestFee"
                        width: parent.width
                        label: "Network fee"
                        value: sheet.prompt.fee ?? ""
                    }
                    InfoRow {
                        objectName: "requestMemo"
                        width: parent.width
                        visible: (sheet.prompt.memo ?? "") !== ""
                        label: "Memo"
                        value: sheet.prompt.memo ?? ""
                    }
                    InfoRow {
                        width: parent.width
                        label: "Network"
                        value: sheet.prompt.network ?? ""
                    }
                    InfoRow {
                        objectName: "requestSigning"
                        width: parent.width
                        label: "Signing"
                        value: sheet.prompt.signing ?? ""
                    }
                }
            }
            Item { width: 1; height: 14 }
            BodyText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Only approve if you trust this app. After you sign, the app sends the transaction to the network."
                muted: true
                size: 13
                wrapMode: Text.Wrap
            }
            Item { width: 1; height: 16 }
            FilledButton {
                objectName: "requestApprove"
                width: parent.width
                text: "Approve and sign"
                onClicked: sheet.answered(true)
            }
            Item { width: 1; height: 6 }
            TextButton {
                objectName: "requestReject"
                width: parent.width
                text: "Reject"
                onClicked: sheet.answered(false)
            }
        }
    }
}
