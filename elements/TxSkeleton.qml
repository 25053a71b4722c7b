import QtQuick
import Qelt.Elements

// The placeholder of a transaction tile while the history loads.
Item {
    id: skeleton
    implicitWidth: 320
    implicitHeight: box.implicitHeight + 10

    Panel {
        id: box
        width: skeleton.width
        padding: 14
        Item {
            width: parent.width
            height: 46
            Rectangle {
                id: block
                width: 46
                height: 46
                radius: 15
                color: Theme.raised
            }
            Column {
                anchors.left: block.right
                anchors.leftMargin: 14
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Rectangle { width: 90; height: 13; radius: 6; color: Theme.raised }
                Rectangle { width: 160; height: 11; radius: 6; color: Theme.raised }
            }
            Rectangle {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 60
                height: 15
                radius: 6
                color: Theme.raised
            }
        }
    }
}
