import QtQuick
import Qelt.Elements

// First screen without a wallet: the flag, the name, and the two ways in.
Rectangle {
    id: screen
    color: Theme.background

    // A very faint band across the whole screen.
    FlagBandPainter {
        anchors.fill: parent
        from: Qt.point(-0.2, 0.05)
        to: Qt.point(1.2, 0.55)
        widthFactor: 0.22
        bandOpacity: 0.05
    }

    ResponsiveFrame {
        id: frame
        anchors.fill: parent
        maxWidth: 460

        Item {
            id: column
            anchors.fill: parent
            anchors.margins: 24

            readonly property real fixedHeight: top.height + bottom.height
            readonly property real free: Math.max(0, column.height - column.fixedHeight)

            Column {
                id: top
                width: column.width
                y: column.free * 3 / 7

                Item {
                    // The flag's row; its tilt and glow reach beyond it.
                    width: parent.width
                    height: flag.height
                    FlagMark {
                        id: flag
                        objectName: "onboardingFlag"
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 190
                        radius: 30
                        glow: true
                        tilt: -0.08
                        NumberAnimation on scale {
                            from: 0.85
                            to: 1.0
                            duration: 900
                            easing.type: Easing.OutBack
                        }
                    }
                }
                Item { width: 1; height: 48 }
                DisplayText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Qelt Wallet"
                    size: 40
                }
                Item { width: 1; height: 12 }
                BodyText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Send and receive Qelt in seconds.\nA flat 0.25 Qelt fee, every time."
                    size: 16
                    muted: true
                    lineHeightFactor: 1.5
                }
            }

            Column {
                id: bottom
                width: column.width
                y: column.height - bottom.height

                FilledButton {
                    objectName: "createWalletButton"
                    width: parent.width
                    text: "Create a new wallet"
                    // The backup screen makes the new phrase itself and keeps it in C++.
                    onClicked: Navigation.push("BackupScreen", { viewOnly: false })
                }
                Item { width: 1; height: 12 }
                OutlinedButton {
                    objectName: "importPhraseButton"
                    width: parent.width
                    text: "I have a recovery phrase"
                    onClicked: Navigation.push("ImportScreen", {})
                }
                Item { width: 1; height: 18 }
                BodyText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "Your keys stay on this device."
                    size: 13
                    muted: true
                }
            }
        }
    }
}
