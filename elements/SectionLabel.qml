import QtQuick
import Qelt.Elements

// The small upper-case title above a group, with an optional element at the end of
// its line (`trailing: TextButton { ... }`).
Item {
    id: section
    property string text
    property Item trailing: null

    implicitWidth: label.implicitWidth + (section.trailing ? section.trailing.implicitWidth + 12 : 0)
    implicitHeight: Math.max(label.implicitHeight, section.trailing ? section.trailing.height : 0)

    Text {
        id: label
        objectName: "sectionLabelText"
        anchors.left: parent.left
        anchors.right: slot.left
        anchors.rightMargin: section.trailing ? 12 : 0
        anchors.verticalCenter: parent.verticalCenter
        text: section.text.toUpperCase()
        color: Theme.muted
        font.family: AppFonts.family(Theme.bodyFamily, 700)
        font.pixelSize: 12
        font.weight: 700
        font.letterSpacing: 1.2
        elide: Text.ElideRight
    }
    Item {
        id: slot
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: section.trailing ? section.trailing.width : 0
        height: section.trailing ? section.trailing.height : 0
        children: section.trailing ? [section.trailing] : []
    }
}
