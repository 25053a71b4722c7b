import QtQuick
import Qelt.Elements
import Qelt.Settings

// The "Updates" entry of the settings: the installed version and the update state;
// a tap checks by hand where the state allows it.
SettingsTile {
    id: tile
    objectName: "appVersionTile"
    readonly property string state_: Updater.state
    readonly property color stateColor: {
        if (Updater.developmentBuild && state_ === "idle") return Theme.muted
        switch (state_) {
        case "upToDate": return Theme.success
        case "available": return Theme.warning
        case "failed": return Theme.accent
        default: return Theme.white
        }
    }

    glyph: Icons.update
    iconColor: tile.stateColor
    busy: Updater.checking
    title: Updater.installedLabel !== "" ? "App version " + Updater.installedLabel : "App version"
    subtitleLines: 3
    subtitle: {
        switch (state_) {
        case "checking": return "Checking…"
        case "upToDate": return "Up to date"
        case "available": return "Update " + (Updater.latest ? Updater.latest.label : "") + " required"
        case "failed": return Updater.failureLine
        default: return Updater.developmentBuild ? "Development build: no update check" : "Tap to check for updates"
        }
    }
    actionable: state_ !== "checking" && !(state_ === "idle" && Updater.developmentBuild)
    onClicked: Updater.startCheck(true)
}
