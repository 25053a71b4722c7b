import QtQuick
import Qelt.Elements

// Under a failure worded in plain language: a line that opens to show the network's own
// words, for whoever needs them (support, a developer). Hidden when there are none.
Column {
    id: line
    property string detail
    property bool open: false

    visible: line.detail !== ""
    spacing: 6
    onDetailChanged: line.open = false

    TextButton {
        objectName: "errorDetailToggle"
        anchors.horizontalCenter: parent.horizontalCenter
        glyph: line.open ? Icons.expandMore : Icons.chevronRight
        text: line.open ? "Hide the network's words" : "The network's words"
        onClicked: line.open = !line.open
    }
    MonoText {
        objectName: "errorDetailText"
        visible: line.open
        width: parent.width
        text: line.detail
        size: 12
        color: Theme.muted
        wrapMode: Text.WrapAnywhere
    }
}
