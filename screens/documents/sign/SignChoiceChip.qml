import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A choice chip of the sign screen: a pill that is filled red while `checked`.
AbstractButton {
    id: chip
    checkable: false
    hoverEnabled: true
    implicitHeight: 36
    implicitWidth: contentItem.implicitWidth + 32
    Accessible.role: Accessible.RadioButton
    Accessible.name: chip.text
    Accessible.checkable: true
    Accessible.checked: chip.checked

    FocusRing {
        radius: 18
    }
    background: Rectangle {
        radius: 18
        color: chip.checked ? Theme.accent : chip.hovered ? Theme.raised : Theme.surface
        border.color: chip.checked ? Theme.accent : Theme.border
        border.width: 1
    }
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        BodyText {
            anchors.centerIn: parent
            text: chip.text
            size: 13
            weight: 700
            wrapMode: Text.NoWrap
            color: chip.enabled ? Theme.white : Theme.muted
        }
    }
}
