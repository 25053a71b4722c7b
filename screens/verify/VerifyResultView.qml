pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements
import Qelt.Verify

// The result of a check: the verdict banner, the facts, the text check, a note and the
// original signed text from the stamp.
Column {
    id: view
    required property VerifyScreenModel model
    spacing: 16

    Rectangle {
        id: banner
        objectName: "verdictBanner"
        width: view.width
        implicitHeight: bannerRow.implicitHeight + 32
        radius: 22
        readonly property color tone: view.model.bannerColor
        color: Qt.rgba(banner.tone.r, banner.tone.g, banner.tone.b, 0.12)
        border.color: banner.tone
        border.width: 1
        Accessible.role: Accessible.AlertMessage
        Accessible.name: view.model.bannerTitle + ". " + view.model.bannerText

        Row {
            id: bannerRow
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 14
            Icon {
                glyph: Icons[view.model.bannerIcon] ?? ""
                size: 34
                color: banner.tone
            }
            Column {
                width: parent.width - 48
                spacing: 6
                DisplayText {
                    objectName: "verdictTitle"
                    width: parent.width
                    text: view.model.bannerTitle
                    size: 22
                    color: banner.tone
                    wrapMode: Text.Wrap
                }
                BodyText {
                    objectName: "verdictText"
                    width: parent.width
                    text: view.model.bannerText
                    size: 14
                    lineHeightFactor: 1.4
                }
            }
        }
    }

    Panel {
        width: view.width
        Column {
            width: parent.width
            Repeater {
                model: view.model.rows
                delegate: InfoRow {
                    required property var modelData
                    objectName: "row_" + modelData.key
                    width: parent.width
                    label: modelData.label
                    value: modelData.value
                    copyValue: modelData.copyValue
                    valueStyle: modelData.mono ? "mono" : ""
                    labelWidth: 130
                }
            }
        }
    }

    TextCheckCard {
        objectName: "textCheckCard"
        visible: view.model.hasCheck
        width: view.width
        model: view.model
    }

    Panel {
        objectName: "notePanel"
        visible: view.model.note !== ""
        width: view.width
        Row {
            width: parent.width
            spacing: 12
            Icon {
                glyph: Icons.info
                size: 20
                color: Theme.info
            }
            BodyText {
                objectName: "noteText"
                width: parent.width - 32
                text: view.model.note
                size: 13
                lineHeightFactor: 1.4
            }
        }
    }

    SectionLabel {
        width: view.width
        text: "Original signed text (from the stamp)"
    }
    Panel {
        width: view.width
        TextEdit {
            objectName: "originalText"
            width: parent.width
            readOnly: true
            selectByMouse: true
            selectByKeyboard: true
            wrapMode: TextEdit.Wrap
            text: view.model.originalText
            color: Theme.white
            selectionColor: Theme.selection
            font: Theme.body(14, 500)
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
