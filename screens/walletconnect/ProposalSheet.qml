import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.WalletConnect

// A dApp asks to connect: who it is, what it may do, and "Connect" / "Reject" — or, when
// the wallet cannot serve it, the reason and "Close".
BottomSheet {
    id: sheet
    title: "Connection request"
    objectName: "proposalSheet"
    // The prompt's data: name, host, icon, title, network, account, reason.
    property var prompt: ({})
    readonly property bool refused: (sheet.prompt.reason ?? "") !== ""
    signal answered(bool approve)

    closePolicy: Popup.NoAutoClose

    Column {
        width: parent.width
        spacing: 0

        SheetHeader {
            width: parent.width
            app: sheet.prompt
            title: sheet.prompt.title ?? ""
        }
        Item { width: 1; height: 18 }
        Panel {
            width: parent.width
            Column {
                width: parent.width
                InfoRow {
                    objectName: "proposalNetwork"
                    width: parent.width
                    label: "Network"
                    value: sheet.prompt.network ?? ""
                }
                InfoRow {
                    objectName: "proposalAccount"
                    width: parent.width
                    visible: (sheet.prompt.account ?? "") !== ""
                    label: "Account"
                    value: sheet.prompt.account ?? ""
                    valueStyle: "mono"
                }
                InfoRow {
                    width: parent.width
                    label: "It can"
                    value: "See your address"
                }
                InfoRow {
                    width: parent.width
                    label: ""
                    value: "Ask you to approve transactions"
                }
            }
        }
        Item { width: 1; height: sheet.refused ? 12 : 0 }
        Rectangle {
            objectName: "proposalReason"
            visible: sheet.refused
            width: parent.width
            height: visible ? reasonText.implicitHeight + 28 : 0
            radius: 16
            color: Qt.rgba(225 / 255, 25 / 255, 55 / 255, 0.08)
            BodyText {
                id: reasonText
                x: 14
                y: 14
                width: parent.width - 28
                text: sheet.prompt.reason ?? ""
                wrapMode: Text.Wrap
                color: Theme.white
            }
        }
        Item { width: 1; height: 20 }
        FilledButton {
            objectName: "proposalConnect"
            width: parent.width
            visible: !sheet.refused
            text: "Connect"
            onClicked: sheet.answered(true)
        }
        Item { width: 1; height: 6 }
        TextButton {
            objectName: "proposalReject"
            width: parent.width
            text: sheet.refused ? "Close" : "Reject"
            onClicked: sheet.answered(false)
        }
    }
}
