pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Documents

// Puts together one page and signs it: name and type, page numbers, the text (typed, from
// the template or from a file), whom it is about, the QR placement, the validity and the
// paper, with the fees; then the last checks, the confirmation sheet and the signing with
// its stages. While it signs nothing can be edited and the screen cannot be left.
ScreenPage {
    id: screen
    objectName: "signPageScreen"
    // The attest module's fee in qelm (decimal text) and its page limit.
    required property string attestFee
    required property int maxPages

    title: "Sign a page"
    backEnabled: !signing.busy
    toastClearance: footer.height
    initialFocus: nameBlock.field

    SignPageModel {
        id: signing
        attestFee: screen.attestFee
        maxPages: screen.maxPages
        onFieldsReplaced: screen.showFields()
        onReviewReady: sheet => confirmSheet.show(sheet)
        onSignedPage: pageHash => Navigation.replace("SignedPageScreen", { pageHash: pageHash })
    }

    // The fields show the model's values (after an import, the template or a page choice).
    function showFields() {
        nameBlock.text = signing.name
        pageBlock.text = signing.page
        pagesBlock.text = signing.pages
        textBlock.text = signing.text
    }
    function review() {
        reviewButton.forceActiveFocus()
        signing.review()
    }

    Component.onCompleted: screen.showFields()

    // A row of the form that opens something: an icon, its text and a chevron.
    component PickerRow: AbstractButton {
        id: pickerRow
        property string glyph
        property string value
        property bool valueMuted: false
        property real trailingRoom: 0
        implicitHeight: 56
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: pickerRow.text + ": " + pickerRow.value
        background: Rectangle {
            radius: Theme.fieldRadius
            color: pickerRow.hovered ? Theme.raised : Theme.surface
            border.color: Theme.border
        }
        FocusRing {
            radius: Theme.fieldRadius
        }
        contentItem: Item {
            Icon {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                glyph: pickerRow.glyph
                size: 22
                color: Theme.muted
            }
            BodyText {
                x: 50
                width: parent.width - 50 - 42 - pickerRow.trailingRoom
                anchors.verticalCenter: parent.verticalCenter
                text: pickerRow.value
                size: 15
                weight: 600
                muted: pickerRow.valueMuted
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
            Icon {
                anchors.right: parent.right
                anchors.rightMargin: 12 + pickerRow.trailingRoom
                anchors.verticalCenter: parent.verticalCenter
                glyph: Icons.chevronRight
                size: 22
                color: Theme.muted
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "signScroller"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        contentHeight: frame.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ResponsiveFrame {
            id: frame
            width: scroller.width
            maxWidth: 720

            Column {
                id: form
                width: parent.width
                padding: 20
                topPadding: 8
                bottomPadding: 24
                spacing: 0
                enabled: !signing.busy
                readonly property real innerWidth: form.width - 40

                // 2. Document
                SectionLabel {
                    width: form.innerWidth
                    text: "Document"
                }
                Item { width: 1; height: 10 }
                FormFieldBlock {
                    id: nameBlock
                    objectName: "signNameBlock"
                    width: form.innerWidth
                    label: "Name (optional)"
                    hint: "For example: Payslip, November 2026"
                    helpText: "Signed with the page and shown to anyone who checks it."
                    capitalisation: "sentences"
                    errorText: signing.nameError
                    onEdited: signing.name = nameBlock.text
                }
                Item { width: 1; height: 14 }
                Row {
                    width: form.innerWidth
                    spacing: 8
                    SignComboBox {
                        id: typeBox
                        objectName: "docTypeBox"
                        width: parent.width - addTypeButton.width - 8
                        accessibleName: "Document type"
                        model: signing.docTypeRows
                        textRole: "label"
                        valueRole: "slug"
                        currentIndex: signing.docTypeIndex
                        onActivated: index => signing.docType = signing.docTypeRows[index].slug
                    }
                    SignIconButton {
                        id: addTypeButton
                        objectName: "addDocTypeButton"
                        anchors.verticalCenter: typeBox.verticalCenter
                        glyph: Icons.add
                        tip: "Add a document type"
                        onClicked: docTypesDialog.open()
                    }
                }
                Item { width: 1; height: 14 }
                Row {
                    width: form.innerWidth
                    spacing: 12
                    FormFieldBlock {
                        id: pageBlock
                        objectName: "signPageBlock"
                        width: (parent.width - 12) / 2
                        label: "Page"
                        keyboardHints: Qt.ImhDigitsOnly
                        errorText: signing.pageError
                        onEdited: signing.page = pageBlock.text
                    }
                    FormFieldBlock {
                        id: pagesBlock
                        objectName: "signPagesBlock"
                        width: (parent.width - 12) / 2
                        label: "Of"
                        keyboardHints: Qt.ImhDigitsOnly
                        onEdited: signing.pages = pagesBlock.text
                    }
                }
                Item { width: 1; height: 22 }

                // 3. Add a document
                SectionLabel {
                    width: form.innerWidth
                    text: "Add a document"
                }
                Item { width: 1; height: 10 }
                Panel {
                    width: form.innerWidth
                    Column {
                        width: parent.width
                        spacing: 12
                        Row {
                            width: parent.width
                            spacing: 10
                            OutlinedButton {
                                id: uploadButton
                                objectName: "uploadButton"
                                width: signing.templateShown ? (parent.width - 10) / 2 : parent.width
                                implicitWidth: 0
                                text: signing.reading ? "Reading…" : "Upload a file"
                                enabled: !signing.reading
                                onClicked: signing.upload()
                                Spinner {
                                    visible: signing.reading
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: 16
                                    width: 18
                                    height: 18
                                    color: Theme.white
                                    strokeWidth: 2.2
                                }
                            }
                            OutlinedButton {
                                objectName: "templateButton"
                                visible: signing.templateShown
                                width: (parent.width - 10) / 2
                                implicitWidth: 0
                                text: "Template"
                                onClicked: signing.useTemplate()
                            }
                        }
                        BodyText {
                            objectName: "importHelp"
                            width: parent.width
                            text: signing.importHelp
                            size: 13
                            muted: true
                        }
                        Row {
                            visible: signing.fromPdf
                            width: parent.width
                            spacing: 8
                            Icon {
                                glyph: signing.matchesOriginal ? Icons.pdf : Icons.info
                                size: 18
                                color: signing.matchesOriginal ? Theme.success : Theme.warning
                            }
                            BodyText {
                                objectName: "originalNote"
                                width: parent.width - 26
                                text: signing.originalNote
                                size: 13
                                color: signing.matchesOriginal ? Theme.success : Theme.warning
                            }
                        }
                        Column {
                            visible: signing.importedPageRows.length > 1
                            width: parent.width
                            spacing: 8
                            SectionLabel {
                                width: parent.width
                                text: "Page from the file"
                            }
                            SignComboBox {
                                objectName: "importedPageBox"
                                width: parent.width
                                accessibleName: "Page from the file"
                                model: signing.importedPageRows
                                currentIndex: signing.pageIndex
                                onActivated: index => signing.useImportedPage(index)
                            }
                        }
                    }
                }
                Item { width: 1; height: 22 }

                // 4. The text
                FormFieldBlock {
                    id: textBlock
                    objectName: "signTextBlock"
                    width: form.innerWidth
                    label: signing.textTitle
                    hint: "Type or paste one page"
                    lines: 14
                    capitalisation: "sentences"
                    onEdited: signing.text = textBlock.text
                }
                BodyText {
                    objectName: "fitLine"
                    width: form.innerWidth
                    topPadding: 8
                    leftPadding: 4
                    text: signing.fitLine
                    size: 12
                    color: Theme.tone(signing.fitTone)
                }
                Item { width: 1; height: 22 }

                // 5. About
                FormFieldBlock {
                    id: aboutBlock
                    objectName: "signAboutBlock"
                    width: form.innerWidth
                    label: "About (optional)"
                    hint: "Their cosmos1... address or did:norvale:... DID"
                    monospace: true
                    errorText: signing.subjectError
                    onEdited: signing.about = aboutBlock.text
                }
                Item { width: 1; height: 22 }

                // 6. QR placement
                SectionLabel {
                    width: form.innerWidth
                    text: "QR placement"
                }
                Item { width: 1; height: 10 }
                PickerRow {
                    objectName: "placementRow"
                    width: form.innerWidth
                    glyph: Icons.qrCode
                    text: "QR placement"
                    value: signing.placementLabel
                    onClicked: {
                        placementSheet.placement = signing.placement
                        placementSheet.open()
                    }
                }
                Item { width: 1; height: 22 }

                // 7. Valid until
                SectionLabel {
                    width: form.innerWidth
                    text: "Valid until (optional)"
                }
                Item { width: 1; height: 10 }
                PickerRow {
                    id: expiryRow
                    objectName: "expiryRow"
                    width: form.innerWidth
                    glyph: Icons.calendar
                    text: "Valid until"
                    value: signing.expiryText
                    valueMuted: !signing.hasExpiry
                    trailingRoom: signing.hasExpiry ? 40 : 0
                    onClicked: expiryDialog.openWith(signing.expiryPickerDays())
                    SignIconButton {
                        objectName: "clearExpiryButton"
                        visible: signing.hasExpiry
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: Icons.close
                        tip: "None"
                        onClicked: signing.clearExpiry()
                    }
                }
                Item { width: 1; height: 10 }
                Flow {
                    width: form.innerWidth
                    spacing: 8
                    Repeater {
                        model: [
                            { months: 0, label: "None" },
                            { months: 6, label: "6 months" },
                            { months: 12, label: "1 year" },
                            { months: 24, label: "2 years" }
                        ]
                        SignChoiceChip {
                            required property var modelData
                            objectName: "expiryChip_" + modelData.months
                            text: modelData.label
                            checked: modelData.months === 0 ? !signing.hasExpiry
                                                            : signing.quickMonths === modelData.months
                            onClicked: signing.quickExpiry(modelData.months)
                        }
                    }
                }
                Item { width: 1; height: 22 }

                // 8. Paper
                Column {
                    visible: !signing.matchesOriginal
                    width: form.innerWidth
                    spacing: 10
                    bottomPadding: 22
                    SectionLabel {
                        width: parent.width
                        text: "Paper"
                    }
                    Row {
                        objectName: "paperSelector"
                        spacing: 8
                        SignChoiceChip {
                            objectName: "paper_letter"
                            text: "Letter"
                            checked: signing.paper === "letter"
                            onClicked: signing.paper = "letter"
                        }
                        SignChoiceChip {
                            objectName: "paper_a4"
                            text: "A4"
                            checked: signing.paper === "a4"
                            onClicked: signing.paper = "a4"
                        }
                    }
                }

                // 9. Fees
                Panel {
                    objectName: "feePanel"
                    width: form.innerWidth
                    Column {
                        width: parent.width
                        InfoRow {
                            objectName: "signingFeeRow"
                            visible: signing.signingFeeShown
                            width: parent.width
                            label: "Signing fee"
                            value: signing.signingFeeText
                        }
                        InfoRow {
                            objectName: "networkFeeRow"
                            width: parent.width
                            label: "Network fee"
                            value: signing.networkFeeText
                        }
                        InfoRow {
                            objectName: "totalRow"
                            width: parent.width
                            label: "Total"
                            value: signing.totalText
                            emphasised: true
                        }
                        Rectangle {
                            width: parent.width
                            height: 1
                            color: Theme.border
                        }
                        InfoRow {
                            objectName: "balanceAfterRow"
                            visible: !signing.balanceShort
                            width: parent.width
                            label: "Balance after"
                            value: signing.balanceAfterText
                        }
                        // "Not enough Qelt" in bold red.
                        Item {
                            objectName: "balanceShortRow"
                            visible: signing.balanceShort
                            width: parent.width
                            height: shortText.implicitHeight + 16
                            BodyText {
                                anchors.left: parent.left
                                anchors.verticalCenter: parent.verticalCenter
                                text: "Balance after"
                                size: 14
                                muted: true
                            }
                            BodyText {
                                id: shortText
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: signing.balanceAfterText
                                size: 14
                                weight: 800
                                color: Theme.error
                                wrapMode: Text.NoWrap
                            }
                        }
                    }
                }
                Item { width: 1; height: 14 }

                // 10. Note
                Row {
                    width: form.innerWidth
                    spacing: 8
                    leftPadding: 4
                    Icon {
                        glyph: Icons.info
                        size: 16
                        color: Theme.muted
                    }
                    BodyText {
                        width: parent.width - 28
                        text: "Only a fingerprint of the page goes on the network. The text itself is in the QR stamp on the printed page. The signing fee goes to the validators who run the network."
                        size: 12
                        muted: true
                    }
                }
            }
        }
    }

    // 11. Review
    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.buttonHeight + 32
        color: Theme.background
        ResponsiveFrame {
            anchors.fill: parent
            maxWidth: 720
            StageButton {
                id: reviewButton
                objectName: "reviewButton"
                x: 20
                y: 16
                width: parent.width - 40
                text: "Review"
                ready: signing.ready
                stageText: signing.busy ? signing.stageText : signing.checking ? "Checking the page fits…" : ""
                onClicked: screen.review()
            }
        }
    }

    QrPlacementSheet {
        id: placementSheet
        onChosen: code => signing.placement = code
    }
    ExpiryDateDialog {
        id: expiryDialog
        onPicked: (year, month, day) => signing.pickExpiryDay(year, month, day)
    }
    DocTypesDialog {
        id: docTypesDialog
        onChosen: slug => signing.docTypesEdited(slug)
        onClosed: signing.docTypesEdited("")
    }
    SignConfirmSheet {
        id: confirmSheet
        onConfirmed: signing.confirm()
    }
}
