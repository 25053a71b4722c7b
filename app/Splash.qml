import QtQuick
import Qelt
import Qelt.Elements

// Shown while the wallet reads its store: the glowing flag over a small progress ring, or,
// when the store never answered, the failure in place of the ring.
Rectangle {
    id: splash
    color: Theme.background

    Column {
        anchors.centerIn: parent
        spacing: 0
        FlagMark {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 96
            glow: true
        }
        Item {
            width: 1
            height: 36
        }
        Spinner {
            visible: Wallet.error === ""
            anchors.horizontalCenter: parent.horizontalCenter
            width: 22
            height: 22
            strokeWidth: 2.4
        }
        BodyText {
            objectName: "splashError"
            visible: Wallet.error !== ""
            width: Math.min(splash.width - 48, 420)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: Wallet.error
            size: 14
            muted: true
        }
    }
}
