pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements
import Qelt.Home

// The list of features: beside the content in the wide layout, in the drawer otherwise
// (with the logo and name above). An entry closes the drawer, then opens its screen.
Flickable {
    id: menu
    required property HomeScreenModel model
    property bool inDrawer: false
    signal closeRequested()
    // HomeScreenModel.identityEntry as a JS object.
    readonly property var identity: menu.model.identityEntry

    // Gives the keyboard focus to the first entry, as the drawer does when it opens.
    function focusFirst() {
        const first = entries.itemAt(0) as Item
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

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
            id: entries
            model: menu.model.menuEntries
            delegate: NavTile {
                id: entryTile
                required property var modelData
                objectName: "menu_" + entryTile.modelData.key
                width: column.width
                glyph: Icons[entryTile.modelData.icon] ?? ""
                title: entryTile.modelData.title
                subtitle: entryTile.modelData.subtitle
                onClicked: menu.open(entryTile.modelData.screen)
            }
        }

        NavTile {
            objectName: "identityNavTile"
            visible: !menu.identity.known
            width: column.width
            glyph: Icons.badge
            title: menu.identity.title
            subtitle: menu.identity.subtitle
            chevron: menu.identity.trailing === "chevron"
            enabled: menu.identity.screen !== ""
            onClicked: menu.open(menu.identity.screen)
        }
        IdentityTile {
            objectName: "identityTile"
            visible: menu.identity.known
            width: column.width
            entry: menu.identity
            enabled: menu.identity.screen !== ""
            onClicked: menu.open(menu.identity.screen)
        }
        NavTile {
            objectName: "lockNowTile"
            visible: AppLock.enabled
            width: column.width
            glyph: Icons.lock
            title: "Lock now"
            subtitle: "Ask for the passphrase again"
            chevron: false
            onClicked: {
                if (menu.inDrawer)
                    menu.closeRequested()
                AppLock.lockNow()
            }
        }
    }
}
