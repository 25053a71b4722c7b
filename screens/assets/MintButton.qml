import QtQuick
import Qelt.Elements

// The full-width outlined action of a card, with a plus icon.
OutlinedButton {
    id: control
    implicitHeight: 48
    Accessible.name: control.text

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        Row {
            anchors.centerIn: parent
            spacing: 8
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.add
                size: 18
                color: control.enabled ? Theme.white : Theme.muted
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: Theme.body(15, 700)
                color: control.enabled ? Theme.white : Theme.muted
            }
        }
    }
}
