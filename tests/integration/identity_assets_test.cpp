// Identity and asset messages built by the core, signed and broadcast to a real devnet
// over loopback, and read back through the client's identity and asset queries.

#include "support/devnet_fixture.h"
#include "support/wait_task.h"

#include "core/assets.h"
#include "core/client.h"
#include "core/errors.h"
#include "core/history.h"
#include "core/identity.h"
#include "core/keys.h"
#include "core/tx.h"

#include <gtest/gtest.h>

using namespace qelt;
using qelt::testing::kTestFunds;
using qelt::testing::testKey;
using qelt::testing::waitTask;

namespace {

// Checks the identity and asset modules through signed transactions and the queries that read them
// back. SetUp() writes the limits and fees below into a genesis and starts a devnet from it, so
// the expected values and the chain's parameters come from the same constants. Most steps go
// through submit(), which signs with the given key, waits for the block and returns the result; a
// refusal shows up as a non-zero code there, not as an exception. Balance checks count 250 qelm of
// network fee for each transaction, refused ones included.
const QString kQelm = QStringLiteral("qelm");
// A fixed salt, so the details hash depends only on the name and numbers a test passes.
const QString kSalt = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");

// Highest amount an unregistered account may send in one transaction. The limit itself is still
// allowed; one unit more is refused.
constexpr int kUnregisteredLimit = 100'000;
constexpr int kRegisteredLimit = 500'000;
// Module fees, in qelm, charged on top of the network fee. A message has to state the exact
// amount, or it is refused.
constexpr int kRegisterFee = 1'000;
constexpr int kClassFee = 5'000;
constexpr int kNftMintFee = 500;
constexpr int kTokenFee = 10'000;

class IdentityAssets : public ::testing::Test {
protected:
    // Created as members, before SetUp() runs, because the genesis needs the addresses of admin
    // and bob.
    WalletKey alice = testKey(QStringLiteral("alice"));
    WalletKey bob = testKey(QStringLiteral("bob"));
    WalletKey admin = testKey(QStringLiteral("identity admin"));

    // Everything must be in the genesis before the devnet is built from it at the end.
    void SetUp() override
    {
        devnet::Genesis genesis = qelt::testing::testGenesis();
        // The authority signs transactions of its own, so it needs an account with funds for the
        // fees.
        genesis.accounts.append({admin.address(), {{kQelm, BigInt(kTestFunds)}}});
        genesis.identityAuthority = admin.address();
        // Each arg() fills the lowest-numbered marker still left, so the calls must stay in the
        // order %1, %2, %3. The amounts are quoted because the parameters carry them as strings.
        genesis.modules["identity"] = Json::parse(QStringLiteral(R"({"params": {
            "limits_enabled": true, "unregistered_limit": "%1", "registered_limit": "%2",
            "register_fee": {"denom": "qelm", "amount": "%3"}}})")
                                                      .arg(kUnregisteredLimit)
                                                      .arg(kRegisteredLimit)
                                                      .arg(kRegisterFee)
                                                      .toStdString());
        // Starts the chain with one hidden token that bob created and holds 5 units of. One arg()
        // call fills both places marked %4. Parameters not named here keep their defaults, which
        // the token test reads back.
        genesis.modules["assets"] = Json::parse(QStringLiteral(R"({
            "params": {"class_fee": "%1", "nft_mint_fee": "%2", "token_mint_fee": "%3", "max_uri_len": 64},
            "tokens": [{"creator": "%4", "subdenom": "retired", "name": "Retired", "symbol": "RET",
                        "hidden": true, "hidden_reason": "Replaced", "holders": [{"address": "%4", "amount": "5"}]}]})")
                                                    .arg(kClassFee)
                                                    .arg(kNftMintFee)
                                                    .arg(kTokenFee)
                                                    .arg(bob.address())
                                                    .toStdString());
        devnet = std::make_unique<qelt::testing::TestDevnet>(genesis);
        client = devnet->client();
    }

    void TearDown() override
    {
        // The client is dropped first, while the node it talks to still exists.
        client.reset();
        devnet.reset();
    }

    // Signs and broadcasts one transaction and waits for its block.
    TxResult submit(const WalletKey &key, QList<EncodedMsg> messages, quint64 gasLimit = 500000)
    {
        // The account is read again for every transaction, because each accepted one uses up a
        // sequence number and a signature over an old number is rejected.
        const std::optional<AccountInfo> info = waitTask(client->account(key.address()));
        EXPECT_TRUE(info.has_value());
        TxArgs args;
        args.accountNumber = info->accountNumber;
        args.sequence = info->sequence;
        args.chainId = devnet->chainId();
        args.gasLimit = gasLimit;
        args.messages = std::move(messages);
        const QString hash = waitTask(client->broadcast(buildTx(args, key).txBytes));
        // Returns only once the transaction is in a block, so queries made afterwards see its
        // effects.
        return waitTask(client->waitForTx(hash));
    }

    // A denomination the account does not hold counts as zero.
    BigInt balanceOf(const QString &address, const QString &denom)
    {
        return waitTask(client->balances(address)).value(denom, BigInt(0));
    }

    std::unique_ptr<qelt::testing::TestDevnet> devnet;
    std::unique_ptr<CosmosClient> client;
};

// Returns a copy of the first record whose action and label both match exactly, so callers can
// pass a temporary list. The label "tickets" does not match "tickets #1".
std::optional<TxRecord> withAction(const QList<TxRecord> &history, const QString &action, const QString &label)
{
    for (const TxRecord &r : history) {
        if (r.action == action && r.nftLabel == label)
            return r;
    }
    return std::nullopt;
}

TEST_F(IdentityAssets, RegisterThenTheNetworkHoldsTheDetailsHash)
{
    // An account that never registered still gets an answer, with the lowest level and its limit.
    const IdentityInfo before = waitTask(client->identity(alice.address()));
    EXPECT_EQ(before.level, IdentityLevel::unregistered);
    EXPECT_EQ(before.transferLimit, BigInt(kUnregisteredLimit));

    const IdentityParams params = waitTask(client->identityParams());
    EXPECT_TRUE(params.limitsEnabled);
    EXPECT_EQ(params.registerFee, kRegisterFee);
    EXPECT_EQ(params.unregisteredLimit, kUnregisteredLimit);
    EXPECT_EQ(params.registeredLimit, kRegisteredLimit);
    EXPECT_EQ(params.authority, admin.address());

    // A fee other than the parameters' is refused and changes nothing but the network fee.
    const IdentityDetails details(QStringLiteral("ann  marie lee"), QStringLiteral("ab-12 345"),
                                  QStringLiteral("868 555 0100"), kSalt);
    // States a fee of 0 where the parameters ask for 1'000.
    const TxResult wrongFee = submit(alice, {msgRegister(details.hash(), 0, alice.address())});
    EXPECT_NE(wrongFee.code, 0);
    EXPECT_TRUE(wrongFee.log.contains(QStringLiteral("does not match"))) << wrongFee.log.toStdString();
    EXPECT_EQ(waitTask(client->identity(alice.address())).level, IdentityLevel::unregistered);

    // Read after the refused attempt, so the network fee of that one stays out of the sum below.
    const BigInt funds = balanceOf(alice.address(), kQelm);
    const TxResult ok = submit(alice, {msgRegister(details.hash(), kRegisterFee, alice.address())});
    ASSERT_EQ(ok.code, 0) << ok.log.toStdString();
    // 1'000 for registering and 250 for the network, 1'250 in all.
    EXPECT_EQ(balanceOf(alice.address(), kQelm), funds - kRegisterFee - 250);

    const IdentityInfo info = waitTask(client->identity(alice.address()));
    EXPECT_EQ(info.level, IdentityLevel::registered);
    // The chain holds the hash, not the name or numbers; it equals the one computed locally from
    // the same details.
    EXPECT_EQ(info.detailsHash, details.hash());
    EXPECT_EQ(info.did, QStringLiteral("did:norvale:") + alice.address());
    EXPECT_FALSE(info.revoked);
    EXPECT_EQ(info.transferLimit, BigInt(kRegisteredLimit));
    // The details were entered in lower case with a double space; the name comes back in capitals
    // with single spaces.
    EXPECT_EQ(registeredName(info, details), QStringLiteral("ANN MARIE LEE"));

    // The code a verifier scans matches what the network holds.
    const VerificationCode code = VerificationCode::parse(VerificationCode::encode(info.did, details));
    // Only the DID and the details were encoded, so the address is recovered from the DID.
    EXPECT_EQ(code.address, alice.address());
    EXPECT_EQ(checkVerification(code, info), VerifyCheck::ready);
}

TEST_F(IdentityAssets, AuthorityAndVerifiersSetLevels)
{
    // Only the authority or an active verifier sets levels.
    const TxResult refused = submit(bob, {msgSetLevel(alice.address(), bob.address())});
    // Bob is neither the authority nor a verifier yet; the same kind of message from him is
    // accepted further down, after his appointment.
    EXPECT_NE(refused.code, 0);
    EXPECT_TRUE(refused.log.contains(QStringLiteral("unauthorized"))) << refused.log.toStdString();

    // The authority verifies bob and appoints him in one transaction, set-level first.
    const TxResult appointed = submit(admin, {msgSetLevel(bob.address(), admin.address()),
                                              msgAddVerifier(bob.address(), admin.address(), QStringLiteral("Desk A"))});
    ASSERT_EQ(appointed.code, 0) << appointed.log.toStdString();
    const IdentityInfo bobInfo = waitTask(client->identity(bob.address()));
    // Being verified does not require registering first: bob has this level although he has no
    // details hash.
    EXPECT_EQ(bobInfo.level, IdentityLevel::verified);
    EXPECT_EQ(bobInfo.verifiedBy, admin.address());
    EXPECT_TRUE(bobInfo.detailsHash.isEmpty());
    EXPECT_FALSE(bobInfo.transferLimit); // verified: no limit

    const std::optional<Verifier> verifier = waitTask(client->verifier(bob.address()));
    ASSERT_TRUE(verifier);
    EXPECT_EQ(verifier->name, QStringLiteral("Desk A"));
    EXPECT_GT(verifier->addedHeight, 1);
    // An account that is not a verifier gives an empty result, not an exception.
    EXPECT_FALSE(waitTask(client->verifier(alice.address())));
    const QList<Verifier> all = waitTask(client->verifiers());
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].address, bob.address());

    // The verifier raises a registered person to verified.
    const IdentityDetails details(QStringLiteral("ann lee"), QStringLiteral("AB12345"), QString(), kSalt);
    // Alice registers first, so there is a hash to compare after her level is raised.
    ASSERT_EQ(submit(alice, {msgRegister(details.hash(), kRegisterFee, alice.address())}).code, 0);
    const TxResult verified = submit(bob, {msgSetLevel(alice.address(), bob.address())});
    ASSERT_EQ(verified.code, 0) << verified.log.toStdString();
    const IdentityInfo aliceInfo = waitTask(client->identity(alice.address()));
    EXPECT_EQ(aliceInfo.level, IdentityLevel::verified);
    EXPECT_EQ(aliceInfo.verifiedBy, bob.address());
    // Raising the level keeps the hash from her registration.
    EXPECT_EQ(aliceInfo.detailsHash, details.hash());

    // Removing is the authority's alone.
    EXPECT_NE(submit(bob, {msgRemoveVerifier(bob.address(), bob.address())}).code, 0);
    ASSERT_EQ(submit(admin, {msgRemoveVerifier(bob.address(), admin.address())}).code, 0);
    EXPECT_FALSE(waitTask(client->verifier(bob.address())));
    EXPECT_TRUE(waitTask(client->verifiers()).isEmpty());
}

TEST_F(IdentityAssets, TransferLimitFollowsTheLevel)
{
    // Tries the limit from both sides: 100'001 is refused, 100'000 passes, and 100'001 passes once
    // alice is registered and her limit is 500'000.
    const QString to = bob.address();
    const BigInt funds = balanceOf(alice.address(), kQelm);

    const TxResult above = submit(alice, {msgSend(kUnregisteredLimit + 1, kQelm, alice.address(), to)}, 200000);
    EXPECT_NE(above.code, 0);
    EXPECT_TRUE(above.log.contains(QStringLiteral("exceeds the per-transaction limit"))) << above.log.toStdString();
    // Errors raised while a message runs carry this prefix. Its absence shows that the limit is
    // checked before the messages are executed.
    EXPECT_FALSE(above.log.startsWith(QStringLiteral("failed to execute message")));
    EXPECT_EQ(balanceOf(alice.address(), kQelm), funds - 250); // only the network fee

    ASSERT_EQ(submit(alice, {msgSend(kUnregisteredLimit, kQelm, alice.address(), to)}, 200000).code, 0);

    const IdentityDetails details(QStringLiteral("ann lee"), QStringLiteral("AB12345"), QString(), kSalt);
    ASSERT_EQ(submit(alice, {msgRegister(details.hash(), kRegisterFee, alice.address())}).code, 0);
    const TxResult registered = submit(alice, {msgSend(kUnregisteredLimit + 1, kQelm, alice.address(), to)}, 200000);
    EXPECT_EQ(registered.code, 0) << registered.log.toStdString();
}

TEST_F(IdentityAssets, TokenWithStartingSupply)
{
    // The fees and the 64 come from SetUp(); tokensEnabled and the 2048 were not set there and are
    // the module's defaults.
    const AssetParams params = waitTask(client->assetParams());
    EXPECT_TRUE(params.tokensEnabled);
    EXPECT_EQ(params.tokenMintFee, kTokenFee);
    EXPECT_EQ(params.classFee, kClassFee);
    EXPECT_EQ(params.maxUriLen, 64);
    EXPECT_EQ(params.maxDataLen, 2048);

    const QString denom = QStringLiteral("asset/%1/gold").arg(alice.address());
    const CreateTokenFields create{.creator = alice.address(), .subdenom = "gold", .name = "Gold", .symbol = "GLD",
                                   .decimals = 2, .description = "Shiny", .maxSupply = BigInt(1'000'000),
                                   .initialSupply = 12'345, .fee = kTokenFee};
    // One unit below the fee is enough for a refusal; all other fields stay valid.
    CreateTokenFields wrongFee = create;
    wrongFee.fee = kTokenFee - 1;
    EXPECT_NE(submit(alice, {msgCreateToken(wrongFee)}).code, 0);

    // Read after the refused attempt, so the difference below is one token fee of 10'000 plus 250
    // for the network.
    const BigInt funds = balanceOf(alice.address(), kQelm);
    const TxResult created = submit(alice, {msgCreateToken(create)});
    ASSERT_EQ(created.code, 0) << created.log.toStdString();
    EXPECT_EQ(balanceOf(alice.address(), denom), 12'345);
    EXPECT_EQ(balanceOf(alice.address(), kQelm), funds - kTokenFee - 250);

    // The balance is handed in by the caller and comes back in the token's balance field; the
    // other fields are read from the chain.
    const TokenInfo token = waitTask(client->token(denom, BigInt(12'345)));
    EXPECT_EQ(token.denom, denom);
    EXPECT_EQ(token.creator, alice.address());
    EXPECT_EQ(token.admin, alice.address());
    EXPECT_EQ(token.name, QStringLiteral("Gold"));
    EXPECT_EQ(token.symbol, QStringLiteral("GLD"));
    EXPECT_EQ(token.description, QStringLiteral("Shiny"));
    EXPECT_EQ(token.decimals, 2);
    EXPECT_EQ(token.supply, 12'345);
    EXPECT_EQ(token.minted, 12'345);
    EXPECT_EQ(token.maxSupply, 1'000'000);
    // What may still be minted: 1'000'000 less 12'345.
    EXPECT_EQ(token.remaining(), BigInt(987'655));
    // Amounts are kept in the smallest unit, so 12'345 with 2 decimals reads 123.45.
    EXPECT_EQ(token.format(token.balance), QStringLiteral("123.45"));
    EXPECT_FALSE(token.hidden);
    EXPECT_EQ(waitTask(client->tokenDenomsBy(alice.address())), QStringList{denom});

    // Minting: the admin only, within the cap, to another account.
    const MintTokensFields mint{.sender = alice.address(), .denom = denom, .amount = 1000,
                                .recipient = bob.address(), .fee = kTokenFee};
    // The sender field changes together with the signing key, so the refusal is about bob not
    // being the admin and not about a wrong signature.
    MintTokensFields byBob = mint;
    byBob.sender = bob.address();
    EXPECT_NE(submit(bob, {msgMintTokens(byBob)}).code, 0);
    MintTokensFields aboveCap = mint;
    // 987'656, one more than the 987'655 that remain under the cap.
    aboveCap.amount = 1'000'000 - 12'345 + 1;
    EXPECT_NE(submit(alice, {msgMintTokens(aboveCap)}).code, 0);
    ASSERT_EQ(submit(alice, {msgMintTokens(mint)}).code, 0);
    EXPECT_EQ(balanceOf(bob.address(), denom), 1000);
    // 12'345 at creation plus the 1'000 just minted; the refused mints added nothing.
    EXPECT_EQ(waitTask(client->token(denom)).supply, 13'345);

    // Hidden tokens are listed for their creator, with the reason.
    const QStringList bobs = waitTask(client->tokenDenomsBy(bob.address()));
    ASSERT_EQ(bobs.size(), 1);
    const TokenInfo retired = waitTask(client->token(bobs[0]));
    EXPECT_TRUE(retired.hidden);
    EXPECT_EQ(retired.hiddenReason, QStringLiteral("Replaced"));
    EXPECT_EQ(retired.supply, 5);
}

TEST_F(IdentityAssets, NftMintedToAnotherAccountAppearsInItsHistory)
{
    // The cap of 2 is used up later in this test, by one numbered NFT and one with a chosen ID.
    const TxResult created = submit(alice, {msgCreateClass({.creator = alice.address(), .id = "tickets",
                                                            .name = "Tickets", .symbol = "TIX",
                                                            .maxSupply = BigInt(2), .fee = kClassFee})});
    ASSERT_EQ(created.code, 0) << created.log.toStdString();

    // An empty ID lets the network number the NFT.
    const TxResult minted = submit(alice, {msgMintNft({.minter = alice.address(), .classId = "tickets",
                                                       .recipient = bob.address(), .uri = "https://x/1.png",
                                                       .data = "{\"seat\":\"A1\"}", .fee = kNftMintFee})});
    ASSERT_EQ(minted.code, 0) << minted.log.toStdString();

    const QList<Nft> owned = waitTask(client->nftsOwned(bob.address()));
    ASSERT_EQ(owned.size(), 1);
    EXPECT_EQ(owned[0].classId, QStringLiteral("tickets"));
    // The first NFT minted without an ID gets number 1.
    EXPECT_EQ(owned[0].id, QStringLiteral("1"));
    EXPECT_EQ(owned[0].uri, QStringLiteral("https://x/1.png"));
    EXPECT_EQ(owned[0].data, QStringLiteral("{\"seat\":\"A1\"}"));
    EXPECT_TRUE(waitTask(client->nftsOwned(alice.address())).isEmpty());

    // The label has no number because the mint message left the ID empty, so the record names only
    // the class.
    const auto received = withAction(waitTask(client->history(bob.address())), QStringLiteral("ReceiveNFT"),
                                     QStringLiteral("tickets"));
    ASSERT_TRUE(received);
    EXPECT_EQ(received->counterparty, alice.address());

    // Bob passes it on; the class counts its mints and refuses more than its cap.
    ASSERT_EQ(submit(bob, {msgSendNft({.sender = bob.address(), .classId = "tickets", .id = "1",
                                       .recipient = alice.address()})})
                  .code,
              0);
    EXPECT_EQ(waitTask(client->nftsOwned(alice.address())).size(), 1);
    // The send message names the ID, so this time the label includes it.
    const auto back = withAction(waitTask(client->history(alice.address())), QStringLiteral("ReceiveNFT"),
                                 QStringLiteral("tickets #1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->counterparty, bob.address());

    // With no recipient given, the minter is the one who receives it. The chosen ID counts toward
    // the cap like a numbered one.
    ASSERT_EQ(submit(alice, {msgMintNft({.minter = alice.address(), .classId = "tickets", .id = "vip",
                                         .fee = kNftMintFee})})
                  .code,
              0);
    const NftClass tickets = waitTask(client->classById(QStringLiteral("tickets")));
    // Counts mints, "1" and "vip"; passing the first one on did not change the figure.
    EXPECT_EQ(tickets.minted, 2);
    EXPECT_TRUE(tickets.soldOut());
    // Fee and minter are right, so the full class is the only reason left for this refusal.
    EXPECT_NE(submit(alice, {msgMintNft({.minter = alice.address(), .classId = "tickets", .fee = kNftMintFee})}).code,
              0);
    const QList<NftClass> mine = waitTask(client->classesBy(alice.address()));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].name, QStringLiteral("Tickets"));
    EXPECT_TRUE(waitTask(client->classesBy(bob.address())).isEmpty());
}

TEST_F(IdentityAssets, SoulboundNftsStayAndRulesHold)
{
    ASSERT_EQ(submit(alice, {msgCreateClass({.creator = alice.address(), .id = "badges", .name = "Badges",
                                             .soulbound = true, .fee = kClassFee})})
                  .code,
              0);
    EXPECT_TRUE(waitTask(client->classById(QStringLiteral("badges"))).soulbound);
    // A soulbound NFT can still be minted straight to another account; only sending it on
    // afterwards is refused.
    ASSERT_EQ(submit(alice, {msgMintNft({.minter = alice.address(), .classId = "badges", .id = "b1",
                                         .recipient = bob.address(), .fee = kNftMintFee})})
                  .code,
              0);
    const TxResult moved = submit(bob, {msgSendNft({.sender = bob.address(), .classId = "badges", .id = "b1",
                                                    .recipient = alice.address()})});
    EXPECT_NE(moved.code, 0);
    EXPECT_TRUE(moved.log.contains(QStringLiteral("soulbound"))) << moved.log.toStdString();
    // The refused transfer left the badge with bob.
    EXPECT_EQ(waitTask(client->nftsOwned(bob.address())).size(), 1);

    // Only the creator mints; fees must be the parameters'; links keep to their length.
    EXPECT_NE(submit(bob, {msgMintNft({.minter = bob.address(), .classId = "badges", .fee = kNftMintFee})}).code, 0);
    EXPECT_NE(submit(alice, {msgMintNft({.minter = alice.address(), .classId = "badges", .fee = 0})}).code, 0);
    // 65 characters against the limit of 64 from SetUp(), with the correct fee, so the length
    // decides.
    EXPECT_NE(submit(alice, {msgMintNft({.minter = alice.address(), .classId = "badges",
                                         .uri = QString(65, u'x'), .fee = kNftMintFee})})
                  .code,
              0);
    // Looking up a class that does not exist throws, unlike the verifier query, which returns an
    // empty result.
    EXPECT_THROW(waitTask(client->classById(QStringLiteral("nothing"))), ChainException);
}

} // namespace
