pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Contacts

// Settings → Contacts: the named recipients, added, edited and deleted here, and imported
// from or exported to a JSON file.
ScreenPage {
    id: screen
    objectName: "contactsScreen"
    title: "Contacts"

    ContactsScreenModel {
        id: model
    }

    Flickable {
        id: scroller
        objectName: "contactsList"
        anchors.fill: parent
        contentHeight: list.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: list
            x: 20
            y: 20
            width: scroller.width - 40
            spacing: 8
            Column {
                width: list.width
                spacing: 10
                bottomPadding: 12
                BodyText {
                    width: parent.width
                    muted: true
                    size: 13
                    lineHeightFactor: 1.4
                    text: "Contacts are offered in every recipient field. A recipient that looks like a contact but is another address is flagged in red."
                }
                Row {
                    spacing: 8
                    OutlinedButton {
                        objectName: "addContactButton"
                        text: "Add contact"
                        onClicked: {
                            editor.index = -1;
                            editor.name = "";
                            editor.address = "";
                            editor.memo = "";
                            editor.open();
                        }
                    }
                    TextButton {
                        objectName: "importContactsButton"
                        text: "Import"
                        onClicked: model.importFile()
                    }
                    TextButton {
                        objectName: "exportContactsButton"
                        text: "Export"
                        enabled: Contacts.count > 0
                        onClicked: model.exportFile()
                    }
                }
                BodyText {
                    objectName: "noContacts"
                    visible: Contacts.count === 0
                    width: parent.width
                    topPadding: 12
                    muted: true
                    text: "No contacts yet."
                }
            }
            Repeater {
                model: Contacts.contacts
                delegate: AbstractButton {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "contact_" + row.index
                    width: list.width
                    height: 64
                    hoverEnabled: true
                    Accessible.name: row.modelData.name + ", " + row.modelData.shortAddress + (row.modelData.memo !== "" ? ", memo " + row.modelData.memo : "")
                    Accessible.description: "Edit"
                    onClicked: {
                        editor.index = row.index;
                        editor.name = row.modelData.name;
                        editor.address = row.modelData.address;
                        editor.memo = row.modelData.memo;
                        editor.open();
                    }
                    background: Rectangle {
                        radius: 16
                        color: row.down || row.hovered ? Theme.raised : Theme.surface
                        border.color: Theme.border
                    }
                    contentItem: Column {
                        leftPadding: 16
                        topPadding: 10
                        spacing: 2
                        BodyText {
                            text: row.modelData.name
                            size: 15
                            weight: 700
                            wrapMode: Text.NoWrap
                            Accessible.ignored: true
                        }
                        MonoText {
                            text: row.modelData.shortAddress + (row.modelData.memo !== "" ? "  · memo " + row.modelData.memo : "")
                            size: 12
                            color: Theme.muted
                            Accessible.ignored: true
                        }
                    }
                    FocusRing {
                        radius: 16
                    }
                }
            }
        }
    }

    ContactDialog {
        id: editor
    }
}
