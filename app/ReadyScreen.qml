import QtQuick
import Qelt

// The unlocked wallet in its plainest form: address and balance.
Rectangle {
    id: ready
    color: Theme.background

    ResponsiveFrame {
        anchors.fill: parent
        maxWidth: 520

        Column {
            width: parent.width
            topPadding: 32
            leftPadding: 20
            rightPadding: 20
            spacing: 14

            Row {
                spacing: 12
                NorvaleLogo {
                    size: 37.5
                    anchors.verticalCenter: parent.verticalCenter
                }
                DisplayText {
                    text: "Qelt"
                    size: 22
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
            BodyText {
                text: "Balance"
                size: 13
                muted: true
            }
            DisplayText {
                objectName: "balanceText"
                text: Wallet.balance === "" ? "–––" : Format.formatAmount(Wallet.balance) + " Qelt"
                size: 40
            }
            BodyText {
                text: "Address"
                size: 13
                muted: true
            }
            MonoText {
                objectName: "addressText"
                width: parent.width - 40
                text: Wallet.address
                size: 13
                wrapMode: Text.WrapAnywhere
            }
            BodyText {
                objectName: "statusText"
                width: parent.width - 40
                size: 13
                muted: Wallet.error === ""
                color: Wallet.error === "" ? Theme.muted : Theme.error
                text: Wallet.error !== "" ? Wallet.error
                    : Wallet.online ? "Connected to " + Wallet.chainId : "Connecting…"
            }
        }
    }
}
