pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// Picks how long the wallet may stay idle before it locks: 1, 5, 15 or 60 minutes, or never.
AppDialog {
    id: dialog
    objectName: "idleTimeDialog"
    title: "Lock when idle"
    width: Math.min(parent ? parent.width - 48 : 0, 360)

    Column {
        width: dialog.availableWidth
        spacing: 4
        Repeater {
            model: [1, 5, 15, 60, 0]
            delegate: TextButton {
                id: choice
                required property int modelData
                objectName: "idle_" + choice.modelData
                width: parent.width
                text: (choice.modelData === AppLock.idleMinutes ? "✓  " : "     ")
                      + (choice.modelData === 0 ? "Never" : choice.modelData === 60 ? "After 1 hour"
                         : choice.modelData === 1 ? "After 1 minute" : "After " + choice.modelData + " minutes")
                Accessible.name: (choice.modelData === 0 ? "Never" : choice.modelData === 60 ? "After 1 hour"
                                  : choice.modelData === 1 ? "After 1 minute" : "After " + choice.modelData + " minutes")
                                 + (choice.modelData === AppLock.idleMinutes ? ", chosen" : "")
                onClicked: {
                    AppLock.setIdleMinutes(choice.modelData)
                    dialog.close()
                }
            }
        }
    }
}
