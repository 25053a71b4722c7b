import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// The contract types the wallet offers; today the escrow.
ScreenPage {
    id: screen
    objectName: "contractsScreen"
    title: "Contracts"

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
                width: parent.width
                padding: 20
                topPadding: 8
                spacing: 16

                NavTile {
                    objectName: "escrowTile"
                    width: parent.width - 40
                    glyph: Icons.handshake
                    title: "Escrow"
                    subtitle: "Hold money for someone until you both agree to release it"
                    focus: true
                    onClicked: Navigation.push("EscrowListScreen", {})
                }
                BodyText {
                    objectName: "contractsNote"
                    width: parent.width - 40
                    leftPadding: 4
                    text: "Contracts run on the norvale network itself: nobody can change their rules after you sign."
                    size: 13
                    muted: true
                }
            }
        }
    }
}
