import QtQuick
import Qelt.Elements

// A small pill in a faint tint of its tone: "grey" for plain facts (white text), "amber"
// and "red" for warnings (text in their colour).
Rectangle {
    id: chip
    property string text
    property string tone: "grey"
    readonly property color toneColor: chip.tone === "amber" ? "#FFB547" : chip.tone === "red" ? "#E11937" : "#8F8F9A"

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: Qt.rgba(chip.toneColor.r, chip.toneColor.g, chip.toneColor.b, 0.16)

    BodyText {
        id: label
        objectName: "assetChipText"
        anchors.centerIn: parent
        text: chip.text
        size: 12
        weight: 700
        color: chip.tone === "grey" ? Theme.white : chip.toneColor
        wrapMode: Text.NoWrap
    }
}
