import QtQuick
import Qelt.Elements

// A failed load: a red cloud-off icon, the text centred, and "Try again".
Column {
    id: view
    property string text
    // The network's own words behind the text, "" for none.
    property string detail
    signal retry()

    spacing: 16

    Icon {
        anchors.horizontalCenter: parent.horizontalCenter
        glyph: Icons.cloudOff
        size: 48
        color: Theme.accent
    }
    BodyText {
        objectName: "assetsErrorText"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: view.text
        size: 15
    }
    ErrorDetailLine {
        width: parent.width
        detail: view.detail
    }
    OutlinedButton {
        objectName: "assetsRetryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Try again"
        onClicked: view.retry()
    }
}
