pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A one-line text field of the theme: filled, corner radius 16, its border red when
// focused and in the error colour while `hasError`. With `wrapHint` a hint too long for
// the field wraps onto more lines, the field growing with it, instead of being cut.
TextField {
    id: field
    property bool hasError: false
    property bool monospace: false
    property bool wrapHint: false

    implicitHeight: field.wrapHint && wrappedHint.visible
                    ? Math.max(54, wrappedHint.implicitHeight + 2 * 14) : 54
    leftPadding: 16
    rightPadding: 16
    font: field.monospace ? Theme.mono(15) : Theme.body(16, 500)
    color: Theme.white
    placeholderTextColor: field.wrapHint ? "transparent" : Theme.muted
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

    Text {
        id: wrappedHint
        objectName: "wrappedHint"
        visible: field.wrapHint && field.text === "" && field.preeditText === ""
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        text: field.placeholderText
        font: field.font
        color: Theme.muted
        wrapMode: Text.Wrap
        Accessible.ignored: true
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
