import QtQuick
import Qt5Compat.GraphicalEffects
import Qelt.Elements

// An app's icon from its https address, with rounded corners; a placeholder square with
// the apps symbol while it loads, when it fails, and when there is no https icon.
Item {
    id: icon
    // An https address or "" (other schemes are never passed here).
    property string source
    property real size: 56

    width: icon.size
    height: icon.size

    Rectangle {
        objectName: "dappIconPlaceholder"
        anchors.fill: parent
        radius: 0.3 * icon.size
        color: "#1D1D22"
        visible: picture.status !== Image.Ready
        Icon {
            anchors.centerIn: parent
            glyph: Icons.apps
            size: 0.5 * icon.size
            color: "#8F8F9A"
        }
    }
    Image {
        id: picture
        anchors.fill: parent
        source: icon.source
        sourceSize.width: icon.size
        sourceSize.height: icon.size
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: false
    }
    // The picture inside the rounded square.
    OpacityMask {
        anchors.fill: parent
        visible: picture.status === Image.Ready
        source: picture
        maskSource: Rectangle {
            width: icon.size
            height: icon.size
            radius: 0.3 * icon.size
        }
    }
}
