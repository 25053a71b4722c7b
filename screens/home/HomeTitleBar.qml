import QtQuick
import Qelt.Elements
import Qelt.Home

// The home screen's title bar: the menu button (narrow) or the logo (wide), "Qelt" with
// the network pill, and the dApp and settings actions of the screens that exist.
Rectangle {
    id: bar
    property bool wide: false
    required property HomeScreenModel model
    signal menuRequested()

    implicitHeight: 64
    color: Theme.background

    Row {
        id: lead
        anchors.left: parent.left
        anchors.leftMargin: bar.wide ? 16 : 6
        anchors.verticalCenter: parent.verticalCenter
        spacing: bar.wide ? 12 : 6

        MenuLogoButton {
            objectName: "menuButton"
            visible: !bar.wide
            anchors.verticalCenter: parent.verticalCenter
            onClicked: bar.menuRequested()
        }
        NorvaleLogo {
            objectName: "titleLogo"
            visible: bar.wide
            width: 37.5
            height: 37.5
            size: 37.5
            anchors.verticalCenter: parent.verticalCenter
        }
        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            DisplayText {
                objectName: "homeTitle"
                text: "Qelt"
                size: 22
                anchors.verticalCenter: parent.verticalCenter
            }
            NetworkPill {
                objectName: "networkPill"
                anchors.verticalCenter: parent.verticalCenter
                stateColor: Theme.tone(bar.model.pillTone)
                label: bar.model.pillLabel
                tooltip: bar.model.pillTooltip
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        IconButton {
            objectName: "connectDappButton"
            visible: bar.model.canConnectDapp
            glyph: Icons.link
            tip: "Connect a dApp (WalletConnect)"
            onClicked: Navigation.push("ConnectDappScreen")
        }
        IconButton {
            objectName: "settingsButton"
            visible: bar.model.canOpenSettings
            glyph: Icons.tune
            tip: "Settings"
            onClicked: Navigation.push("SettingsScreen")
        }
    }
}
