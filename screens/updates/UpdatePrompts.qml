import QtQuick
import Qelt.Elements
import Qelt.Updates

// Runs the automatic update check 2 s after start (the app checks again whenever it
// comes back to the foreground) and lays the update-required screen over everything while a
// newer build is required.
Item {
    id: prompts
    objectName: "updatePrompts"

    Timer {
        interval: 2000
        running: true
        onTriggered: Updater.startFirstCheck()
    }
    // Made when an update is first required.
    Loader {
        active: Updater.updateRequired
        sourceComponent: UpdateRequiredScreen {
            objectName: "updateRequired"
            shown: Updater.updateRequired
        }
    }
}
