import QtQuick
import QtQuick.Controls.Basic
import Qelt

// The list of features: beside the content in the wide layout, in the drawer otherwise
// (with the logo and name above). An entry closes the drawer, then opens its screen.
Flickable {
    id: menu
    required property HomeScreenModel model
    property bool inDrawer: false
    signal closeRequested()

    function open(screen: string) {
        if (menu.inDrawer)
            menu.closeRequested()
        Navigation.push(screen)
    }

    contentHeight: column.implicitHeight + 32
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: column
        x: 16
        y: 16
        width: menu.width - 32
        spacing: 12

        Row {
            objectName: "drawerHeader"
            visible: menu.inDrawer
            spacing: 12
            // With the column's spacing: the header's gap of 20 before the first entry.
            bottomPadding: 20 - column.spacing
            NorvaleLogo {
                width: 37.5
                height: 37.5
                size: 37.5
                anchors.verticalCenter: parent.verticalCenter
            }
            DisplayText {
                text: "Qelt"
                size: 22
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Repeater {
            model: menu.model.menuEntries
            delegate: NavTile {
                required property var modelData
                objectName: "menu_" + modelData.key
                width: column.width
                glyph: Icons[modelData.icon] ?? ""
                title: modelData.title
                subtitle: modelData.subtitle
                onClicked: menu.open(modelData.screen)
            }
        }

        NavTile {
            objectName: "identityNavTile"
            visible: !menu.model.identityEntry.known
            width: column.width
            glyph: Icons.badge
            title: menu.model.identityEntry.title
            subtitle: menu.model.identityEntry.subtitle
            chevron: menu.model.identityEntry.trailing === "chevron"
            enabled: menu.model.identityEntry.screen !== ""
            onClicked: menu.open(menu.model.identityEntry.screen)
        }
        IdentityTile {
            objectName: "identityTile"
            visible: menu.model.identityEntry.known
            width: column.width
            entry: menu.model.identityEntry
            enabled: menu.model.identityEntry.screen !== ""
            onClicked: menu.open(menu.model.identityEntry.screen)
        }
    }
}
