import QtQuick
import Qelt

// Runs the automatic update checks (2 s after start, and whenever the application comes
// back to the foreground) and lays the update-required screen over everything while a
// newer build is required.
Item {
    id: prompts
    objectName: "updatePrompts"

    Timer {
        interval: 2000
        running: true
        onTriggered: Updater.startMaybeCheck()
    }
    Connections {
        target: Qt.application
        function onStateChanged() {
            if (Qt.application.state === Qt.ApplicationActive)
                Updater.startMaybeCheck()
        }
    }
    UpdateRequiredScreen {
        objectName: "updateRequired"
        shown: Updater.updateRequired
    }
}
