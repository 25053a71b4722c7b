import QtQuick
import QtQuick.Templates as T
import Qelt.Elements

// One yes-or-no option of a form in a panel: its title and explanation, and a switch
// that shows `value` and reports a flip through toggled(checked).
Panel {
    id: option
    property string title
    property string explanation
    property bool value: false
    signal toggled(bool checked)

    Item {
        width: parent.width
        implicitHeight: Math.max(texts.implicitHeight, toggle.implicitHeight)
        height: implicitHeight

        Column {
            id: texts
            anchors.left: parent.left
            anchors.right: toggle.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            BodyText {
                width: parent.width
                text: option.title
                size: 15
                weight: 700
            }
            BodyText {
                width: parent.width
                visible: option.explanation !== ""
                text: option.explanation
                size: 13
                muted: true
            }
        }
        T.Switch {
            id: toggle
            objectName: "optionSwitchToggle"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 52
            implicitHeight: 32
            padding: 0
            checked: option.value
            Accessible.name: option.title
            Accessible.description: option.explanation
            FocusRing {
                radius: 16
            }
            onToggled: {
                const wanted = toggle.checked
                // The owner decides: the switch follows `value` again.
                toggle.checked = Qt.binding(() => option.value)
                option.toggled(wanted)
            }
            indicator: Rectangle {
                x: 0
                y: 0
                implicitWidth: 52
                implicitHeight: 32
                radius: 16
                color: toggle.checked ? Theme.accent : Theme.raised
                border.color: toggle.checked ? Theme.accent : Theme.border
                border.width: 1.5
                Behavior on color { ColorAnimation { duration: 150 } }
                Rectangle {
                    width: toggle.checked ? 24 : 18
                    height: width
                    radius: width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    x: toggle.checked ? parent.width - width - 4 : 7
                    color: toggle.checked ? Theme.white : Theme.muted
                    Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.OutCubic } }
                    Behavior on width { NumberAnimation { duration: 150 } }
                }
            }
            contentItem: Item {}
        }
    }
}
