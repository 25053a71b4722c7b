import QtQuick
import Qelt

// Around every screen: the WalletConnect proposals and signing requests, one sheet at a
// time in arrival order (the queue is WcPrompter's). Each sheet is made when it is first
// needed.
Item {
    id: prompts
    objectName: "wcPrompts"

    WcPrompter {
        id: prompter
        objectName: "wcPrompter"
        onCurrentChanged: {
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
}
