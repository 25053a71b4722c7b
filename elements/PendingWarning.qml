import QtQuick
import Qelt.Elements

// Above the confirming action of a sheet that moves money, while a transaction of the
// wallet is still pending: what is pending, and a tick that the user must set before
// confirming (`acknowledged`). Shows nothing, and counts as acknowledged, when nothing
// is pending. `reset()` clears the tick (each time the sheet opens).
Column {
    id: root
    readonly property string warning: Wallet.pendingWarning
    readonly property bool acknowledged: root.warning === "" || tick.checked

    function reset() {
        tick.checked = false
    }

    visible: root.warning !== ""
    spacing: 12
    bottomPadding: 16

    Rectangle {
        width: root.width
        height: warningText.implicitHeight + 28
        radius: 16
        color: Theme.toneAlpha("warning", 0.10)
        border.color: Theme.toneAlpha("warning", 0.45)
        border.width: 1
        Row {
            x: 14
            y: 14
            spacing: 10
            Icon {
                glyph: Icons.warning
                size: 18
                color: Theme.warning
            }
            BodyText {
                id: warningText
                objectName: "pendingWarningText"
                width: root.width - 28 - 28
                text: root.warning
                size: 13
                wrapMode: Text.Wrap
            }
        }
    }
    AppCheckBox {
        id: tick
        objectName: "pendingTick"
        width: root.width
        text: "I understand, send anyway"
    }
}
