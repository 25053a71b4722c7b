import QtQuick
import Qelt

// Around every screen: the WalletConnect proposals and signing requests, one sheet at a
// time in arrival order (the queue is WcPrompter's).
Item {
    id: prompts
    objectName: "wcPrompts"

    // While the app lock holds the wallet, prompts wait in the queue; the current one
    // shows after the unlock (or expires there).
    function showCurrent() {
        if (AppLock.locked)
            return
        if (prompter.kind === "proposal") {
            proposal.prompt = prompter.current
            proposal.open()
        } else if (prompter.kind === "request") {
            request.prompt = prompter.current
            request.open()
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
    ProposalSheet {
        id: proposal
        onAnswered: approve => {
            proposal.close()
            prompter.answer(approve)
        }
    }
    RequestSheet {
        id: request
        expired: prompter.expired
        onAnswered: approve => {
            request.close()
            prompter.answer(approve)
        }
    }
}
