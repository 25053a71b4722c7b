// Signs the sample job letter on a running devnet with its verified demo registry and
// writes the typeset, stamped page to a PDF, for the accessibility walk of the verify
// screen:  signed_page_tool ENDPOINT OUT.pdf
#include "core/client.h"
#include "core/documents/attest.h"
#include "core/keys.h"
#include "core/tx.h"
#include "devnet/genesis.h"
#include "support/wait_task.h"
#include "verify/verify_fixtures.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

using namespace qelt;

int main(int argc, char **argv)
{
    // Created before the count is checked, because Qt removes the options it knows, such as
    // -platform, from argc and argv.
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: signed_page_tool ENDPOINT OUT.pdf\n");
        return 2;
    }
    try {
        CosmosClient client(QString::fromLocal8Bit(argv[1]));
        const WalletKey key = qelt::testing::signerKey();
        // This one page object supplies both the hash attested on the chain and the PDF, so the
        // two match.
        const DocPage page = qelt::testing::samplePage(key.address());
        const std::optional<AccountInfo> info = qelt::testing::waitTask(client.account(key.address()));
        if (!info)
            throw std::runtime_error("the signer is not on this devnet");
        TxArgs args;
        // A Cosmos signature covers the account number, sequence and chain id, so they are read
        // from the node just before signing; the chain refuses a sequence that is out of date.
        args.accountNumber = info->accountNumber;
        args.sequence = info->sequence;
        args.chainId = qelt::testing::waitTask(client.chainId());
        args.gasLimit = 500000;
        args.messages = {msgAttest(page.docType(), std::nullopt, page.hash(), key.address(), 2000, page.page(),
                                   page.pages(), QString())};
        const QString hash = qelt::testing::waitTask(client.broadcast(buildTx(args, key).txBytes));
        // A broadcast transaction may still fail when its block is executed. Waiting for the
        // result and requiring code 0 means that no PDF is written for a failed attestation.
        const TxResult result = qelt::testing::waitTask(client.waitForTx(hash));
        if (result.code != 0)
            throw std::runtime_error(result.log.toStdString());
        QFile out(QString::fromLocal8Bit(argv[2]));
        // write() returns -1 on failure, which ends in exit code 1 like the other errors; 2 is
        // kept for wrong usage.
        if (!out.open(QIODevice::WriteOnly) || out.write(qelt::testing::typesetPdf(page, QrPlacement::bottomRight)) < 0)
            throw std::runtime_error("cannot write the PDF");
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "signed_page_tool: %s\n", e.what());
        return 1;
    }
}
