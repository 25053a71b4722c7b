import QtQuick
import Qelt.Elements
import Qelt.WalletConnect

// Around every screen: the WalletConnect proposals and signing requests, one sheet at a
// time in arrival order (the queue is WcPrompter's). Each sheet is made when it is first
// needed.
Item {
    id: prompts
    objectName: "wcPrompts"

    // While the app lock holds the wallet, prompts wait in the queue; the current one
    // shows after the unlock (or expires there).
    function showCurrent() {
        if (AppLock.locked)
            return
        if (prompter.kind === "proposal") {
            proposal.active = true
            const sheet = proposal.item as ProposalSheet
            sheet.prompt = prompter.current
            sheet.open()
        } else if (prompter.kind === "request") {
            request.active = true
            const sheet = request.item as RequestSheet
            sheet.prompt = prompter.current
            sheet.open()
        }
    }
    Connections {
        target: AppLock
        function onLockedChanged() {
            prompts.showCurrent()
        }
    }

    WcPrompter {
        id: prompter
        objectName: "wcPrompter"
        onCurrentChanged: prompts.showCurrent()
    }
    Loader {
        id: proposal
        active: false
        sourceComponent: ProposalSheet {
            id: proposalSheet
            onAnswered: approve => {
                proposalSheet.close()
                prompter.answer(approve)
            }
        }
    }
    Loader {
        id: request
        active: false
        sourceComponent: RequestSheet {
            id: requestSheet
            onAnswered: approve => {
                requestSheet.close()
                prompter.answer(approve)
            }
        }
    }
    Binding {
        target: request.item
        property: "expired"
        value: prompter.expired
        when: request.item !== null
    }
}
