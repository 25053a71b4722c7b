/*
 * Checks how plainNodeText turns the error texts of a node into sentences a user can read. One
 * test runs a table of node texts, compares each result with an exact sentence and feeds that
 * sentence back in, because wording it again must change nothing. The other passes texts that are
 * not to be reworded and expects an empty optional. A caller can thus tell a new wording from a
 * text it should keep.
 */
#include "core/errors.h"

#include <gtest/gtest.h>

using namespace qelt;

namespace {

// The node's texts as they reach the wallet (query errors, broadcast refusals and the logs
// of failed transactions), and what the user reads instead.
TEST(PlainNodeText, WordsTheNodesKnownFailures)
{
    struct Case {
        const char *node;
        const char *plain;
    };
    // Many entries share an ending such as "not found" or "unauthorized" and still need different
    // sentences, so the specific wording has to win over the general one. "NFT steelpan-tickets #7
    // not found" names the NFT, while "key not found" gets the general sentence about a missing
    // record. The failed signature verification likewise gets the general refusal.
    const Case cases[] = {
        // not found
        {"rpc error: code = InvalidArgument desc = Escrow 12 not found: query wasm contract failed",
         "There is no escrow #12 on this network."},
        {"attestation d098aa01ffee4292 not found", "This signed page is not on this network."},
        {"NFT steelpan-tickets #7 not found", "This NFT is not on this network."},
        {"class steelpan-tickets not found", "This collection is not on this network."},
        {"token asset/cosmos1xyz/gold not found", "This token is not on this network."},
        {"account cosmos1qqqq not found", "This account is not on this network yet."},
        {"tx not found: 9F86D081884C7D65", "This transaction is not on this network."},
        {"rpc error: code = NotFound desc = key not found", "The network has no record of this."},
        // revoked
        {"identity of cosmos1abcdef is revoked", "This identity has been revoked."},
        {"attestation d098aa01ffee4292 is already revoked", "This signed page has already been withdrawn."},
        {"verifier cosmos1abc is revoked", "This has been revoked on the network."},
        // funds and fees
        {"spendable balance 100qelm is smaller than 4250qelm: insufficient funds",
         "Not enough funds for this and its network fee."},
        {"insufficient fee; got: 100qelm required: 250qelm: insufficient fee",
         "The network fee offered is too low for this transaction."},
        // sequence
        {"account sequence mismatch, expected 5, got 4: incorrect account sequence",
         "Another transaction from this wallet was still being processed. Try again in a moment."},
        // gas
        {"out of gas in location: WriteFlat; gasWanted: 200000, gasUsed: 201234: out of gas",
         "This transaction needed more gas than it was given, so the network did not carry it out."},
        // not allowed
        {"cosmos1abc is not a verified identity: unauthorized", "Only a verified identity can do this."},
        {"cosmos1abc is not the issuer of d098: unauthorized", "Only the account that signed this page can withdraw it."},
        {"only the admin of asset/cosmos1/gold may mint: unauthorized", "Only the creator of this asset can do this."},
        {"cosmos1abc does not own NFT tickets #2: unauthorized", "This wallet does not hold that NFT."},
        {"Unauthorized: only the arbiter can resolve an escrow", "Only the escrow's referee can settle it."},
        {"Unauthorized: only the sender or the receiver of escrow 3 can vote",
         "Only the two parties of this escrow can approve it."},
        {"signature verification failed; please verify account number (4): unauthorized",
         "This wallet is not allowed to do this."},
    };
    for (const Case &c : cases) {
        // Adds the node's text to the failure output, since the cases share the same assertions.
        SCOPED_TRACE(c.node);
        const std::optional<QString> plain = plainNodeText(QString::fromUtf8(c.node));
        // Fatal, because the result is dereferenced below. The first text without a wording
        // therefore ends the test, and later cases do not run.
        ASSERT_TRUE(plain);
        EXPECT_EQ(*plain, QString::fromUtf8(c.plain));
        // A sentence worded once is left as it is.
        EXPECT_EQ(plainNodeText(*plain).value_or(*plain), *plain);
    }
}

TEST(PlainNodeText, LeavesOtherTextsAlone)
{
    // Besides a bare status, these include finished sentences for the user and the empty text. The
    // result must be nullopt, not an empty or copied string.
    for (const char *text : {"HTTP 503", "The receiver must be someone other than the sender",
                             "Sent, but not confirmed within 40s. It may still land; check your activity shortly.",
                             "This wallet has no Qelt yet. Receive some first.", ""})
        EXPECT_EQ(plainNodeText(QString::fromUtf8(text)), std::nullopt) << text;
}

} // namespace
