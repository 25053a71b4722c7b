pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Qelt.Elements
import Qelt.Escrow

// One escrow: what it holds, its state and who decided what; the parties approve release
// or cancel or withdraw their approval, the referee settles. Leaving tells the opener
// whether anything changed, and is not possible while an action runs.
ScreenPage {
    id: screen
    objectName: "escrowDetailScreen"
    required property var escrowId
    // The escrow as the list had it, or undefined when opened by number.
    property var preloaded
    // The list that opened the page (its childClosed() hears whether anything changed), or null.
    property var opener: null

    title: detail.title
    backEnabled: !detail.busy
    handlesBack: true
    onBackRequested: screen.leave()

    function leave() {
        if (detail.busy)
            return
        if (screen.opener)
            screen.opener.childClosed(detail.changedAnything)
        Navigation.pop()
    }

    function ask(action: string) {
        const data = detail.sheet(action)
        if (!data)
            return
        confirmSheet.action = action
        confirmSheet.show(data)
    }

    EscrowDetailModel {
        id: detail
        escrowId: screen.escrowId
        preloaded: screen.preloaded
    }

    Item {
        objectName: "escrowDetailPlaceholder"
        anchors.fill: parent
        visible: !detail.hasEscrow
        BodyText {
            objectName: "escrowDetailError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 440)
            visible: detail.error !== ""
            horizontalAlignment: Text.AlignHCenter
            text: detail.error
            size: 14
            muted: true
        }
        Spinner {
            anchors.centerIn: parent
            visible: detail.error === ""
            width: 32
            height: 32
        }
    }

    Flickable {
        id: scroller
        objectName: "escrowDetailScroller"
        anchors.fill: parent
        visible: detail.hasEscrow
        contentHeight: Math.max(frame.implicitHeight, scroller.height + 1)
        clip: true
        interactive: !detail.busy
        boundsBehavior: Flickable.DragOverBounds

        ResponsiveFrame {
            id: frame
            width: scroller.width
            maxWidth: 520

            Column {
                id: page
                width: parent.width
                padding: 20
                topPadding: 12
                bottomPadding: 28
                spacing: 0
                enabled: !detail.busy
                readonly property real innerWidth: page.width - 40

                // 1. Amount, state, description
                DisplayText {
                    objectName: "escrowDetailAmount"
                    width: page.innerWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: detail.amountText
                    size: 36
                    wrapMode: Text.Wrap
                }
                Item { width: 1; height: 8 }
                BodyText {
                    objectName: "escrowDetailStatus"
                    width: page.innerWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: detail.statusText
                    color: Theme.tone(detail.statusTone)
                    size: 15
                    weight: 700
                }
                Item { width: 1; height: 8 }
                BodyText {
                    objectName: "escrowDetailDescription"
                    visible: detail.description !== ""
                    width: page.innerWidth
                    horizontalAlignment: Text.AlignHCenter
                    text: detail.description
                    size: 14
                }
                Item { width: 1; height: 20 }

                // 2. Info rows
                Panel {
                    width: page.innerWidth
                    Column {
                        width: parent.width
                        Repeater {
                            model: detail.rows
                            delegate: InfoRow {
                                required property var modelData
                                objectName: "escrowRow_" + modelData.label
                                width: parent.width
                                labelWidth: 160
                                label: modelData.label
                                value: modelData.value
                                copyValue: modelData.copy
                                valueStyle: modelData.mono ? "mono" : ""
                            }
                        }
                    }
                }
                Item { width: 1; height: 20 }

                // 3. The parties' actions
                Column {
                    objectName: "partyActions"
                    visible: detail.isOpen && detail.isParty
                    width: page.innerWidth
                    spacing: 10
                    BodyText {
                        objectName: "feeShortLine"
                        visible: detail.feeShort
                        width: parent.width
                        text: "You need 0.25 Qelt for the network fee."
                        size: 13
                        color: Theme.accentText
                    }
                    StageButton {
                        objectName: "approveReleaseButton"
                        width: parent.width
                        glyph: Icons.check
                        text: detail.releaseLabel
                        ready: detail.canRelease
                        stageText: detail.runningAction === "release" ? detail.stageText : ""
                        onClicked: screen.ask("release")
                    }
                    OutlinedButton {
                        objectName: "approveCancelButton"
                        width: parent.width
                        glyph: Icons.undo
                        text: detail.runningAction === "cancel" ? detail.stageText : detail.cancelLabel
                        enabled: detail.canCancel
                        onClicked: screen.ask("cancel")
                    }
                    TextButton {
                        objectName: "withdrawButton"
                        visible: detail.hasVoted
                        width: parent.width
                        text: detail.runningAction === "withdraw" ? detail.stageText : "Withdraw my approval"
                        enabled: detail.canWithdraw
                        onClicked: screen.ask("withdraw")
                    }
                    Item { width: 1; height: 10 }
                }

                // 4. The referee's actions
                Panel {
                    objectName: "refereePanel"
                    visible: detail.isOpen && detail.isReferee
                    width: page.innerWidth
                    Column {
                        width: parent.width
                        spacing: 10
                        BodyText {
                            width: parent.width
                            text: "You are the referee"
                            size: 15
                            weight: 700
                        }
                        BodyText {
                            width: parent.width
                            text: "Settle this escrow if the parties can't agree."
                            size: 13
                            muted: true
                        }
                        OutlinedButton {
                            objectName: "payReceiverButton"
                            width: parent.width
                            text: detail.runningAction === "pay" ? detail.stageText : "Pay the receiver"
                            enabled: detail.canResolve
                            onClicked: screen.ask("pay")
                        }
                        OutlinedButton {
                            objectName: "refundSenderButton"
                            width: parent.width
                            text: detail.runningAction === "refund" ? detail.stageText : "Refund the sender"
                            enabled: detail.canResolve
                            onClicked: screen.ask("refund")
                        }
                    }
                }
                Item {
                    visible: detail.isOpen && detail.isReferee
                    width: 1
                    height: 20
                }

                // 5. Neither party nor referee
                BodyText {
                    objectName: "notPartyLine"
                    visible: detail.isOpen && !detail.isParty && !detail.isReferee
                    width: page.innerWidth
                    bottomPadding: 20
                    horizontalAlignment: Text.AlignHCenter
                    text: "You are not a party to this escrow."
                    size: 14
                    muted: true
                }

                // 6. How it works
                HowEscrowWorks {
                    visible: detail.isOpen
                    width: page.innerWidth
                }
            }
        }
    }

    PullIndicator {
        objectName: "escrowPullIndicator"
        view: scroller
        running: detail.loading && detail.hasEscrow
        onTriggered: detail.load()
    }

    EscrowConfirmSheet {
        id: confirmSheet
        property string action
        onConfirmed: detail.run(confirmSheet.action)
        // The keys (Escape to leave) go back to the page.
        onClosed: screen.forceActiveFocus()
    }
}
