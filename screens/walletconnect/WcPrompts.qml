import QtQuick
import Qelt

// Around every screen: the WalletConnect proposals and signing requests, one sheet at a
// time in arrival order (the queue is WcPrompter's).
Item {
    id: prompts
    objectName: "wcPrompts"

    WcPrompter {
        id: prompter
        objectName: "wcPrompter"
        onCurrentChanged: {
            if (prompter.kind === "proposal") {
                proposal.prompt = prompter.current
                proposal.open()
            } else if (prompter.kind === "request") {
                request.prompt = prompter.current
                request.open()
            }
        }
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
