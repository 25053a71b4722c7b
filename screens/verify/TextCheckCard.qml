pragma ComponentBehavior: Bound
import QtQuick
import Qelt.Elements
import Qelt.Verify

// The printed words against the signed ones: whether the page matches, the two
// fingerprints, and one line per difference.
Panel {
    id: card
    required property VerifyScreenModel model

    Column {
        width: parent.width
        spacing: 10

        Row {
            width: parent.width
            spacing: 10
            Icon {
                glyph: card.model.checkMatches ? Icons.checkCircle : (card.model.ocrDifferences.length > 0 ? Icons.warning : Icons.difference)
                size: 22
                color: card.model.checkColor
                anchors.verticalCenter: parent.verticalCenter
            }
            BodyText {
                objectName: "checkTitle"
                width: parent.width - 32
                anchors.verticalCenter: parent.verticalCenter
                text: card.model.checkTitle
                size: 15
                weight: 700
                color: card.model.checkColor
            }
        }
        BodyText {
            width: parent.width
            objectName: "checkExplanation"
            text: card.model.checkExplanation
            size: 13
            muted: true
        }
        Column {
            width: parent.width
            visible: card.model.ocrDifferences.length === 0
            InfoRow {
                objectName: "signedFingerprintRow"
                width: parent.width
                label: "Signed fingerprint"
                labelWidth: 150
                value: card.model.signedFingerprint
                copyValue: card.model.signedHash
                valueStyle: "mono"
            }
            InfoRow {
                objectName: "printedFingerprintRow"
                width: parent.width
                label: "This page"
                labelWidth: 150
                value: card.model.printedFingerprint
                copyValue: card.model.printedHash
                valueStyle: "mono"
                valueColor: card.model.checkColor
            }
        }
        Repeater {
            model: card.model.ocrDifferences.length > 0 ? card.model.ocrDifferences : card.model.differences
            delegate: Row {
                id: hunk
                required property string modelData
                required property int index
                objectName: "difference_" + hunk.index
                width: card.width - 2 * card.padding
                spacing: 10
                Icon {
                    glyph: card.model.ocrDifferences.length > 0 ? Icons.warning : Icons.error
                    size: 18
                    color: card.model.ocrDifferences.length > 0 ? "#FFB547" : "#E11937"
                }
                BodyText {
                    width: parent.width - 28
                    text: hunk.modelData
                    size: 14
                }
            }
        }
    }
}
