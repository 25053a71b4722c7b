pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A drop-down of the theme: the chosen entry in a filled field, the entries in a list
// below it; long labels are cut with an ellipsis.
ComboBox {
    id: box
    property string accessibleName

    implicitHeight: 54
    font: Theme.body(15, 600)
    Accessible.name: box.accessibleName

    FocusRing {
        radius: Theme.fieldRadius
    }
    background: Rectangle {
        radius: Theme.fieldRadius
        color: Theme.surface
        border.color: box.activeFocus || box.popup.visible ? Theme.accent : Theme.border
        border.width: box.activeFocus ? 1.6 : 1.0
    }
    contentItem: Text {
        leftPadding: 16
        rightPadding: 8
        verticalAlignment: Text.AlignVCenter
        text: box.displayText
        font: box.font
        color: box.enabled ? Theme.white : Theme.muted
        elide: Text.ElideRight
    }
    indicator: Icon {
        x: box.width - width - 12
        y: (box.height - height) / 2
        glyph: Icons.expandMore
        size: 22
        color: Theme.muted
    }
    delegate: ItemDelegate {
        id: entry
        required property int index
        required property var model
        width: ListView.view ? ListView.view.width : 0
        height: 46
        highlighted: box.highlightedIndex === entry.index
        Accessible.name: entry.label
        readonly property string label: box.textRole !== "" ? entry.model[box.textRole] : entry.model.modelData
        contentItem: Text {
            text: entry.label
            font: Theme.body(14, entry.index === box.currentIndex ? 700 : 500)
            color: Theme.white
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: entry.highlighted ? Theme.raised : "transparent"
        }
    }
    popup: Popup {
        y: box.height + 4
        width: box.width
        implicitHeight: Math.min((contentItem as ListView).contentHeight + 16, 360)
        padding: 8
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
        }
        background: Rectangle {
            radius: 16
            color: Theme.surface
            border.color: Theme.border
        }
    }
}
