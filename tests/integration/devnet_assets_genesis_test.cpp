// Tokens, NFT collections and NFTs that a devnet starts with: read back through the
// client's queries like those made by transactions, and refused when an entry breaks
// the rules a transaction would have to keep.

#include "support/devnet_fixture.h"
#include "support/wait_task.h"

#include "core/assets.h"
#include "core/client.h"
#include "core/errors.h"

#include <gtest/gtest.h>

using namespace qelt;
using qelt::testing::testKey;
using qelt::testing::waitTask;

namespace {

// Starts devnets from a genesis and checks both what they serve and what they refuse. The first
// test gives a node the demo genesis, takes the expected addresses from that same object and
// compares the answers of the client's token, balance, NFT and collection queries with fixed
// values. The second needs no client: it puts one small assets fragment at a time into an
// otherwise default genesis, constructs the node and compares the text of the resulting
// FormatError. Changing the demo assets or the wording of a refusal therefore means changing the
// expectations here.
TEST(DevnetAssetsGenesis, DemoAssetsAreReadBackThroughTheQueries)
{
    const devnet::Genesis genesis = devnet::Genesis::demo();
    const QString demo = genesis.accounts[0].address;
    const QString authority = genesis.identityAuthority;
    qelt::testing::TestDevnet node(genesis);
    auto client = node.client();

    // The creator is part of the denom, so the same subdenom under two creators names two
    // different tokens. The creator must be the full address, as the queries return it.
    const auto denom = [](const QString &creator, const char *subdenom) {
        return QStringLiteral("asset/%1/%2").arg(creator, QLatin1String(subdenom));
    };
    const QString norv = denom(demo, "norv");
    const QString gold = denom(authority, "gold");
    // The lists are compared whole, so a missing, extra or reordered denom fails. The expected
    // order is alphabetical by subdenom.
    EXPECT_EQ(waitTask(client->tokenDenomsBy(demo)),
              (QStringList{denom(demo, "carnival-coin"), norv, denom(demo, "old-test-token")}));
    EXPECT_EQ(waitTask(client->tokenDenomsBy(authority)), (QStringList{denom(authority, "cocoa-points"), gold}));

    // Amounts are in each token's smallest unit. The map is used again below, where every token
    // query is handed the balance found here.
    const QMap<QString, BigInt> balances = waitTask(client->balances(demo));
    EXPECT_EQ(balances.value(QStringLiteral("qelm")), BigInt(1'000'000'000));
    EXPECT_EQ(balances.value(norv), BigInt(250'000'500'000));
    EXPECT_EQ(balances.value(gold), BigInt(123'450));

    // One row per token. The creator column also stands for the admin, and the supply column also
    // for the minted amount.
    struct Expected {
        QString denom, creator, name, symbol;
        int decimals;
        BigInt supply, maxSupply, demoBalance;
        const char *shown;
    };
    // The shown text is the balance moved by the decimals, grouped by thousands and without
    // trailing zeros: 250000500000 with 6 decimals gives 250,000.5, and 123450 with 2 decimals
    // gives 1,234.5 rather than 1,234.50. Of the gold supply, 10123450 less demo's 123450 leaves
    // 10000000 with the other holder. Gold has a max supply of 0 and still a positive supply, so 0
    // means no limit.
    const Expected tokens[] = {
        {norv, demo, QStringLiteral("Norv"), QStringLiteral("NORV"), 6, BigInt(250'000'500'000),
         BigInt(1'000'000'000'000'000), BigInt(250'000'500'000), "250,000.5"},
        // Two holders: the supply is the sum of both.
        {gold, authority, QStringLiteral("Gold Reserve"), QStringLiteral("GOLD"), 2, BigInt(10'123'450), BigInt(0),
         BigInt(123'450), "1,234.5"},
    };
    for (const Expected &e : tokens) {
        SCOPED_TRACE(e.symbol.toStdString());
        // The caller supplies the balance; the formatting check at the end of the loop reads it
        // back from the token.
        const TokenInfo t = waitTask(client->token(e.denom, balances.value(e.denom)));
        EXPECT_EQ(t.denom, e.denom);
        EXPECT_EQ(t.creator, e.creator);
        // A token from the demo genesis starts with its creator as admin.
        EXPECT_EQ(t.admin, e.creator);
        EXPECT_EQ(t.name, e.name);
        EXPECT_EQ(t.symbol, e.symbol);
        EXPECT_EQ(t.decimals, e.decimals);
        // Only the presence of a description is checked, so the demo texts can be reworded without
        // touching this test.
        EXPECT_FALSE(t.description.isEmpty());
        EXPECT_EQ(t.supply, e.supply);
        // Amounts handed out at genesis count as minted, so both figures start out equal.
        EXPECT_EQ(t.minted, e.supply);
        EXPECT_EQ(t.maxSupply, e.maxSupply);
        EXPECT_FALSE(t.hidden);
        EXPECT_EQ(t.format(t.balance), QString::fromLatin1(e.shown));
    }

    const QList<Nft> nfts = waitTask(client->nftsOwned(demo));
    // Stops the test on a wrong count, because the lines below index both entries.
    ASSERT_EQ(nfts.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(nfts[i].classId, QStringLiteral("steelpan-tickets"));
        EXPECT_EQ(nfts[i].id, QString::number(i + 1));
    }
    // The data comes back as the exact JSON text, so a change in spacing or quoting would fail
    // here.
    EXPECT_EQ(nfts[0].data, QStringLiteral(R"({"seat":"A1"})"));
    EXPECT_TRUE(waitTask(client->nftsOwned(authority)).isEmpty());

    const NftClass tickets = waitTask(client->classById(QStringLiteral("steelpan-tickets")));
    EXPECT_EQ(tickets.creator, demo);
    EXPECT_EQ(tickets.name, QStringLiteral("Steelpan Festival Tickets"));
    EXPECT_EQ(tickets.symbol, QStringLiteral("PAN"));
    // The count matches the two NFTs that demo owns above, well within the limit of 100.
    EXPECT_EQ(tickets.minted, 2);
    EXPECT_EQ(tickets.maxSupply, 100);
    const QList<NftClass> byDemo = waitTask(client->classesBy(demo));
    // Guards the access to the first entry below.
    ASSERT_EQ(byDemo.size(), 1);
    EXPECT_EQ(byDemo[0].id, tickets.id);
}

TEST(DevnetAssetsGenesis, EntriesThatBreakTheRulesAreRefused)
{
    const QString alice = testKey(QStringLiteral("alice")).address();
    // "@" stands for a valid address; entries are placed under modules.assets.
    struct Case {
        // The same "@" replacement is made in both fields, so a message can name the address that
        // its fragment used.
        const char *assets;
        const char *message;
    };
    // Each row is meant to break one rule, and positions in the messages count from zero. Lengths
    // are in bytes: "Large" has 5 against a limit of 4, and "{ }" has 3 against 2. Amounts may be
    // strings or numbers: "0" is read and then fails the range check, "-3" is already refused as a
    // number, and 1 and 2 pass, so that row gets as far as the repeated holder. Supply limits look
    // at the total, as with 11 held against 10.
    const Case cases[] = {
        {R"({"tokens": {}})", R"(genesis: assets: "tokens" is not a list)"},
        {R"({"tokens": [7]})", "genesis: token 0 is not an object"},
        {R"({"tokens": [{"creator": "cosmos1x", "subdenom": "moon", "name": "Moon", "symbol": "MOON"}]})",
         R"(genesis: token 0: "creator" is not a cosmos1 address)"},
        {R"({"tokens": [{"creator": "@", "subdenom": "Moon", "name": "Moon", "symbol": "MOON"}]})",
         R"(genesis: token 0: invalid subdenom "Moon")"},
        {R"({"tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "QELT"}]})",
         "genesis: token 0: symbol QELT is reserved"},
        {R"({"tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "MOON", "decimals": 19}]})",
         "genesis: token 0: decimals 19 above 18"},
        {R"({"tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "MOON", "decimals": "two"}]})",
         "genesis: token 0 decimals is not a whole number"},
        {R"({"tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "MOON", "denom": "asset/x/moon"}]})",
         R"(genesis: token 0: "denom" is not asset/@/moon)"},
        {R"({"params": {"max_description_len": 4},
             "tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "MOON", "description": "Large"}]})",
         "genesis: token 0: description is longer than 4 bytes"},
        {R"({"params": {"tokens_enabled": false},
             "tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "MOON"}]})",
         "genesis: token 0: token creation is disabled"},
        {R"({"tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "MOON"},
                        {"creator": "@", "subdenom": "moon", "name": "Moon 2", "symbol": "MOON"}]})",
         "genesis: token 1: asset/@/moon is listed twice"},
        {R"({"tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "MOON",
                         "holders": [{"address": "@", "amount": "0"}]}]})",
         "genesis: token 0 holder 0: amount must be positive and below 2^200"},
        {R"({"tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "MOON",
                         "holders": [{"address": "@", "amount": "-3"}]}]})",
         "genesis: token 0 holder 0 amount is not a whole number"},
        {R"({"tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "MOON",
                         "holders": [{"address": "@", "amount": 1}, {"address": "@", "amount": 2}]}]})",
         "genesis: token 0 holder 1: @ is listed twice"},
        {R"({"tokens": [{"creator": "@", "subdenom": "moon", "name": "Moon", "symbol": "MOON", "max_supply": 10,
                         "holders": [{"address": "@", "amount": 11}]}]})",
         "genesis: token 0: holders hold 11, above the max supply 10"},
        {R"({"classes": [{"id": "X", "creator": "@", "name": "Posters"}]})", R"(genesis: class 0: invalid class id "X")"},
        {R"({"params": {"nft_enabled": false}, "classes": [{"id": "posters", "creator": "@", "name": "Posters"}]})",
         "genesis: class 0: NFT collections are disabled"},
        {R"({"classes": [{"id": "posters", "creator": "@", "name": "Posters", "nfts": [{"id": "1"}]}]})",
         R"(genesis: class 0 nft 0: "owner" is not a cosmos1 address)"},
        {R"({"classes": [{"id": "posters", "creator": "@", "name": "Posters", "nfts": [{"id": "a b", "owner": "@"}]}]})",
         R"(genesis: class 0 nft 0: invalid NFT id "a b")"},
        {R"({"params": {"max_data_len": 2},
             "classes": [{"id": "posters", "creator": "@", "name": "Posters", "nfts": [{"id": "1", "owner": "@", "data": "{ }"}]}]})",
         "genesis: class 0 nft 0: data is longer than 2 bytes"},
        {R"({"classes": [{"id": "posters", "creator": "@", "name": "Posters",
                          "nfts": [{"id": "1", "owner": "@"}, {"id": "1", "owner": "@"}]}]})",
         "genesis: class 0 nft 1: posters #1 is listed twice"},
        {R"({"classes": [{"id": "posters", "creator": "@", "name": "Posters", "max_supply": 1,
                          "nfts": [{"id": "1", "owner": "@"}, {"id": "2", "owner": "@"}]}]})",
         "genesis: class 0: 2 NFTs, above the max supply 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.assets);
        QString text = QString::fromUtf8(c.assets);
        // Replaced in the text before parsing, so every "@" becomes the address, also inside a
        // denom. A fragment can't use the character for anything else.
        text.replace(QLatin1Char('@'), alice);
        QString expected = QString::fromUtf8(c.message);
        expected.replace(QLatin1Char('@'), alice);
        // A new genesis for each row keeps parameters such as a disabled module from reaching the
        // next one.
        devnet::Genesis genesis;
        // Parsing stays outside the try block, so an error in a fragment itself is not mistaken
        // for a refusal by the devnet.
        genesis.modules["assets"] = Json::parse(text.toStdString());
        try {
            // The rules are checked while the node is constructed; no block or query is needed to
            // see a refusal.
            devnet::Devnet node(genesis);
            ADD_FAILURE() << "accepted";
        } catch (const FormatError &e) {
            // The whole message is compared, which also proves that the intended rule refused the
            // entry and not an earlier one. Another exception type would not be caught here.
            EXPECT_EQ(e.message(), expected);
        }
    }
}

} // namespace
