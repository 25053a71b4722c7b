import QtQuick
import Qelt

// Shown while the wallet reads its store: the glowing flag over a small progress ring.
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
            anchors.horizontalCenter: parent.horizontalCenter
            width: 22
            height: 22
            strokeWidth: 2.4
        }
    }
}
