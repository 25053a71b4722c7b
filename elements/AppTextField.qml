pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt

// A one-line text field of the theme: filled, corner radius 16, its border red when
// focused and in the error colour while `hasError`.
TextField {
    id: field
    property bool hasError: false
    property bool monospace: false

    implicitHeight: 54
    leftPadding: 16
    rightPadding: 16
    font: field.monospace ? Theme.mono(15) : Theme.body(16, 500)
    color: Theme.white
    placeholderTextColor: Theme.muted
    selectionColor: Theme.selection
    selectedTextColor: Theme.white
    inputMethodHints: Qt.ImhNoPredictiveText
    verticalAlignment: TextInput.AlignVCenter
    // Readers name the field by its hint unless a screen names it.
    Accessible.role: Accessible.EditableText
    Accessible.name: field.placeholderText

    FocusRing {
        radius: Theme.fieldRadius
    }

    cursorDelegate: Rectangle {
        width: 2
        color: Theme.accent
        visible: field.cursorVisible
    }
    background: Rectangle {
        radius: Theme.fieldRadius
        color: Theme.surface
        border.color: field.hasError ? Theme.error : field.activeFocus ? Theme.accent : Theme.border
        border.width: field.activeFocus ? 1.6 : 1.0
    }
}
