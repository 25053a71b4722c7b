import QtQuick
import Qelt.Elements

// The outcome of a transaction as a tinted pill: "Confirmed" in green or "Failed" in red.
Rectangle {
    id: chip
    property bool success: true
    readonly property color tone: chip.success ? Theme.success : Theme.accent

    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: Qt.rgba(chip.tone.r, chip.tone.g, chip.tone.b, 0.12)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: chip.success ? Icons.checkCircle : Icons.cancel
            size: 15
            color: chip.tone
        }
        BodyText {
            objectName: "statusChipText"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.success ? "Confirmed" : "Failed"
            size: 13
            weight: 700
            color: chip.tone
            wrapMode: Text.NoWrap
        }
    }
}
