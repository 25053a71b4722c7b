pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Verifier

// "Verifiers", for the identity admin: who may verify people, adding and removing them.
// The list reloads on a pull. While an action runs nothing can be changed and the screen
// cannot be left.
ScreenPage {
    id: screen
    objectName: "verifiersScreen"

    title: "Verifiers"
    backEnabled: !verifiers.busy
    toastClearance: footer.height

    VerifiersModel {
        id: verifiers
        onConfirmRequested: request => confirmSheet.ask(request)
    }

    Flickable {
        id: scroller
        objectName: "verifiersScroller"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footer.top
        clip: true
        contentHeight: Math.max(frame.implicitHeight, height + 1)
        boundsBehavior: Flickable.DragOverBounds

        readonly property real pullDistance: Math.max(0, -scroller.contentY)
        property bool armed: false
        onContentYChanged: if (scroller.dragging) scroller.armed = scroller.pullDistance >= 72
        onDraggingChanged: {
            if (!scroller.dragging && scroller.armed) {
                scroller.armed = false
                verifiers.reload()
            }
        }

        ResponsiveFrame {
            id: frame
            width: scroller.width
            maxWidth: 520

            Column {
                id: content
                width: parent.width
                padding: 20
                topPadding: 8
                bottomPadding: 24
                spacing: 14
                enabled: !verifiers.busy
                readonly property real inner: width - leftPadding - rightPadding

                BodyText {
                    width: content.inner
                    text: "Verifiers check a person's ID card and mark their account Verified. Only the admin can add or remove them, and only Verified accounts can be verifiers."
                    muted: true
                }
                Notice {
                    objectName: "verifiersError"
                    visible: verifiers.error !== ""
                    width: content.inner
                    glyph: Icons.error
                    tint: Theme.accent
                    text: verifiers.error
                }
                Spinner {
                    objectName: "verifiersLoading"
                    visible: verifiers.error === "" && (!verifiers.listLoaded || verifiers.reloading)
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 32
                    height: 32
                }
                BodyText {
                    objectName: "noVerifiers"
                    visible: verifiers.error === "" && verifiers.empty
                    width: content.inner
                    text: "No verifiers yet."
                    weight: 700
                }
                Repeater {
                    model: verifiers.error === "" ? verifiers : null
                    delegate: Panel {
                        id: entry
                        required property int index
                        required property string name
                        required property string address
                        required property string subtitle
                        objectName: "verifier_" + entry.address
                        width: content.inner
                        height: entryRow.implicitHeight + 2 * entry.padding
                        Item {
                            id: entryRow
                            width: parent.width
                            implicitHeight: Math.max(44, entryTexts.implicitHeight)
                            Icon {
                                id: entryIcon
                                anchors.verticalCenter: parent.verticalCenter
                                glyph: Icons.personCheck
                                size: 24
                                color: Theme.accent
                            }
                            Column {
                                id: entryTexts
                                anchors.left: entryIcon.right
                                anchors.leftMargin: 14
                                anchors.right: removeButton.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                BodyText {
                                    objectName: "verifierName"
                                    width: parent.width
                                    text: entry.name
                                    size: 15
                                    weight: 700
                                }
                                BodyText {
                                    objectName: "verifierSubtitle"
                                    width: parent.width
                                    text: entry.subtitle
                                    size: 12
                                    muted: true
                                }
                            }
                            ToolButton {
                                id: removeButton
                                objectName: "removeVerifierButton"
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: 44
                                height: 44
                                enabled: !verifiers.busy
                                hoverEnabled: true
                                Accessible.name: "Remove " + entry.name
                                ToolTip.visible: removeButton.hovered
                                ToolTip.delay: 600
                                ToolTip.text: "Remove"
                                onClicked: verifiers.remove(entry.index)
                                contentItem: Icon {
                                    glyph: Icons.personRemove
                                    size: 22
                                    color: removeButton.enabled ? Theme.white : Theme.muted
                                }
                                background: Rectangle {
                                    radius: 22
                                    color: Theme.white
                                    opacity: removeButton.down ? 0.12 : (removeButton.hovered ? 0.06 : 0)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Theme.buttonHeight + 32
        color: Theme.background
        ResponsiveFrame {
            anchors.fill: parent
            maxWidth: 520
            StageButton {
                id: addButton
                objectName: "addVerifierButton"
                x: 20
                y: 16
                width: parent.width - 40
                text: "Add a verifier"
                stageText: verifiers.stageText
                onClicked: addSheet.start()
                contentItem: Item {
                    implicitWidth: children[0].implicitWidth
                    ButtonLabel {
                        anchors.centerIn: parent
                        visible: !addButton.running
                        glyph: Icons.personAdd
                        text: "Add a verifier"
                    }
                    Row {
                        anchors.centerIn: parent
                        visible: addButton.running
                        spacing: 12
                        Spinner {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 18
                            height: 18
                            color: Theme.white
                            strokeWidth: 2.2
                        }
                        Text {
                            objectName: "stageText"
                            anchors.verticalCenter: parent.verticalCenter
                            text: addButton.stageText
                            font: Theme.body(15, 700)
                            color: Theme.white
                        }
                    }
                }
            }
        }
    }

    AddVerifierSheet {
        id: addSheet
        rules: verifiers
        onContinued: (address, name) => verifiers.add(address, name)
    }

    VerifierConfirmSheet {
        id: confirmSheet
        onConfirmed: verifiers.confirm()
        onDeclined: verifiers.cancel()
    }
}
