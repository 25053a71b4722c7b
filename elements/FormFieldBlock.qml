import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements

// A labelled text field of a form: the label above, the field, and under it the error
// when there is one and the help text (a counter, what a blank field means) below it.
// A field of capital letters ("characters") upper-cases what is typed as it comes.
Column {
    id: block
    property string label
    property string text
    property string hint
    property string errorText
    property string helpText
    // More than one gives a multi-line field of that many lines.
    property int lines: 1
    // Extra input method hints (the kind of keyboard), e.g. Qt.ImhDigitsOnly.
    property int keyboardHints: Qt.ImhNone
    property bool monospace: false
    // "none", "words", "sentences" or "characters".
    property string capitalisation: "none"
    // The most characters the field takes (-1: no limit).
    property int maximumLength: -1
    readonly property bool multiLine: block.lines > 1
    readonly property Item field: block.multiLine ? multi : single
    readonly property int hints: block.keyboardHints | Qt.ImhNoPredictiveText
                                 | (block.capitalisation === "characters" ? Qt.ImhPreferUppercase
                                    : block.capitalisation === "none" ? Qt.ImhNoAutoUppercase : Qt.ImhNone)
    signal edited()

    spacing: 8

    SectionLabel {
        width: parent.width
        visible: block.label !== ""
        text: block.label
    }
    AppTextField {
        id: single
        objectName: "formField"
        visible: !block.multiLine
        width: parent.width
        placeholderText: block.hint
        wrapHint: true
        monospace: block.monospace
        hasError: block.errorText !== ""
        inputMethodHints: block.hints
        Accessible.name: block.label !== "" ? block.label : block.hint
        Accessible.description: block.errorText !== "" && block.helpText !== ""
                                ? block.errorText + " " + block.helpText : block.errorText + block.helpText
        maximumLength: block.maximumLength >= 0 ? block.maximumLength : 32767
        onTextEdited: {
            if (block.capitalisation === "characters" && single.text !== single.text.toUpperCase()) {
                const at = single.cursorPosition
                single.text = single.text.toUpperCase()
                single.cursorPosition = at
            }
            block.text = single.text
            block.edited()
        }
        Binding on text {
            value: block.text
        }
    }
    TextArea {
        id: multi
        objectName: "formFieldMulti"
        visible: block.multiLine
        width: parent.width
        readonly property real lineHeight: multiMetrics.height
        implicitHeight: Math.max(contentHeight, block.lines * multi.lineHeight) + topPadding + bottomPadding
        padding: 16
        wrapMode: TextEdit.Wrap
        placeholderText: block.hint
        placeholderTextColor: Theme.muted
        font: block.monospace ? Theme.mono(15) : Theme.body(16, 500)
        color: Theme.white
        selectionColor: Theme.selection
        selectedTextColor: Theme.white
        inputMethodHints: block.hints
        Accessible.role: Accessible.EditableText
        Accessible.multiLine: true
        Accessible.name: block.label !== "" ? block.label : block.hint
        Accessible.description: block.errorText !== "" && block.helpText !== ""
                                ? block.errorText + " " + block.helpText : block.errorText + block.helpText
        onTextChanged: {
            if (block.maximumLength >= 0 && multi.length > block.maximumLength) {
                const at = Math.min(multi.cursorPosition, block.maximumLength)
                multi.remove(block.maximumLength, multi.length)
                multi.cursorPosition = at
            }
            if (multi.text !== block.text && multi.activeFocus) {
                block.text = multi.text
                block.edited()
            }
        }
        Binding on text {
            value: block.text
        }
        FontMetrics {
            id: multiMetrics
            font: multi.font
        }
        cursorDelegate: Rectangle {
            width: 2
            color: Theme.accent
        }
        background: Rectangle {
            radius: Theme.fieldRadius
            color: Theme.surface
            border.color: block.errorText !== "" ? Theme.error : multi.activeFocus ? Theme.accent : Theme.border
            border.width: multi.activeFocus ? 1.6 : 1.0
        }
        FocusRing {
            radius: Theme.fieldRadius
        }
    }
    BodyText {
        objectName: "formFieldError"
        width: parent.width
        visible: block.errorText !== ""
        text: block.errorText
        size: 12
        color: Theme.error
        wrapMode: Text.Wrap
    }
    BodyText {
        objectName: "formFieldHelp"
        width: parent.width
        visible: block.helpText !== ""
        text: block.helpText
        size: 12
        muted: true
        maximumLineCount: 3
        elide: Text.ElideRight
    }
}
