import QtQuick
import Qelt.Elements
import Qelt.Assets

// The frame of the asset forms: the screen's fields, then the fees, the total and the
// balance after, the note, and "Review" at the bottom, which opens the confirmation
// sheet and, once confirmed, submits with its stages. While it submits, nothing can be
// edited and the screen cannot be left; on success it closes.
ScreenPage {
    id: frame
    required property AssetFormModel form
    default property alias fields: fieldColumn.data

    title: frame.form.title
    backEnabled: !frame.form.busy
    toastClearance: footer.height

    function review() {
        frame.forceActiveFocus()
        const data = frame.form.review()
        if (!data)
            return
        sheet.review = data
        sheet.open()
    }

    content: [
        Flickable {
            id: scroller
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: footer.top
            contentHeight: responsive.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ResponsiveFrame {
                id: responsive
                width: scroller.width
                maxWidth: 560

                Column {
                    id: body
                    width: parent.width
                    padding: 20
                    topPadding: 8
                    bottomPadding: 24
                    spacing: 18
                    enabled: !frame.form.busy
                    readonly property real innerWidth: body.width - 40

                    Column {
                        id: fieldColumn
                        width: body.innerWidth
                        spacing: 18
                    }

                    Panel {
                        objectName: "assetFeePanel"
                        width: body.innerWidth
                        Column {
                            width: parent.width
                            InfoRow {
                                objectName: "assetFeeRow"
                                visible: frame.form.feeText !== ""
                                width: parent.width
                                label: frame.form.feeLabel
                                value: frame.form.feeText
                            }
                            InfoRow {
                                objectName: "networkFeeRow"
                                width: parent.width
                                label: "Network fee"
                                value: frame.form.networkFeeText
                            }
                            Rectangle {
                                width: parent.width
                                height: 1
                                color: Theme.border
                            }
                            InfoRow {
                                objectName: "totalRow"
                                width: parent.width
                                label: "Total"
                                value: frame.form.totalText
                                emphasised: true
                            }
                            Item {
                                width: parent.width
                                height: afterLabel.implicitHeight + 16
                                BodyText {
                                    id: afterLabel
                                    y: 8
                                    text: "Balance after"
                                    size: 14
                                    muted: true
                                }
                                BodyText {
                                    objectName: "balanceAfter"
                                    y: 8
                                    anchors.right: parent.right
                                    text: frame.form.balanceAfterText
                                    size: 14
                                    weight: frame.form.affordable ? 600 : 800
                                    color: frame.form.affordable ? Theme.white : Theme.accent
                                    wrapMode: Text.NoWrap
                                }
                            }
                        }
                    }

                    Row {
                        width: body.innerWidth
                        spacing: 8
                        leftPadding: 4
                        Icon {
                            glyph: Icons.info
                            size: 16
                            color: Theme.muted
                        }
                        BodyText {
                            objectName: "assetFormNote"
                            width: parent.width - 28
                            text: frame.form.note
                            size: 12
                            muted: true
                        }
                    }
                }
            }
        },
        Rectangle {
            id: footer
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.buttonHeight + 32
            color: Theme.background
            ResponsiveFrame {
                anchors.fill: parent
                maxWidth: 560
                StageButton {
                    objectName: "assetReviewButton"
                    x: 20
                    y: 16
                    width: parent.width - 40
                    text: "Review"
                    ready: frame.form.canReview
                    stageText: frame.form.stageText
                    onClicked: frame.review()
                }
            }
        },
        AssetConfirmSheet {
            id: sheet
            onConfirmed: frame.form.confirm()
        },
        Connections {
            target: frame.form
            function onSucceeded() {
                Navigation.pop()
            }
        }
    ]
}
