import QtQuick
import Qelt.Elements

// The verification code as a QR code for a verifier to scan, with a word on privacy.
BottomSheet {
    id: sheet
    title: "Verification QR"
    objectName: "verificationQrSheet"
    property string code

    Column {
        width: parent.width
        spacing: 0

        BodyText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Verification QR"
            size: 15
            weight: 600
            muted: true
        }
        Item { width: 1; height: 18 }
        Rectangle {
            objectName: "verificationQrBox"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 260 + 2 * 14
            height: width
            radius: 18
            color: Theme.white
            QrCode {
                objectName: "verificationQr"
                x: 14
                y: 14
                width: 260
                height: 260
                text: sheet.code
                color: "#09090B"
                squareModules: true
            }
        }
        Item { width: 1; height: 18 }
        Row {
            width: parent.width
            spacing: 10
            Icon {
                glyph: Icons.privacy
                size: 20
                color: Theme.warning
            }
            BodyText {
                objectName: "verificationQrNote"
                width: parent.width - 30
                text: "This QR holds your name, phone and ID number. Show it only to a norvale verifier, in person, with your ID card."
                size: 13
                muted: true
            }
        }
        Item { width: 1; height: 12 }
        TextButton {
            objectName: "qrDoneButton"
            width: parent.width
            text: "Done"
            onClicked: sheet.close()
        }
    }

    // The code stays out of screenshots and screen sharing while the sheet is open.
    ScreenPrivacyGuard {
        active: sheet.visible
    }
}
