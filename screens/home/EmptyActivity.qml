import QtQuick
import Qelt.Elements

// What the activity list says while the account has no transactions.
Panel {
    id: panel
    padding: 24
    implicitHeight: content.implicitHeight + 2 * panel.padding

    Column {
        id: content
        width: parent.width
        spacing: 0
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 28
            color: Theme.raised
            Icon {
                anchors.centerIn: parent
                glyph: Icons.receipt
                size: 26
                color: Theme.white
            }
        }
        Item { width: 1; height: 14 }
        BodyText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "No activity yet"
            size: 16
            weight: 700
        }
        Item { width: 1; height: 6 }
        BodyText {
            objectName: "emptyActivityText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Qelt you send and receive will show up here."
            size: 14
            muted: true
        }
    }
}
