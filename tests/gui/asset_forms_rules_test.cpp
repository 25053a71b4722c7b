// Rules, summaries, messages and texts of the asset forms' models, and the in-place
// updates of the assets screens' lists.

#include "screens/assets/asset_form_model.h"
#include "screens/assets/asset_rows.h"
#include "screens/assets/nft_forms.h"
#include "elements/record_list_model.h"
#include "screens/assets/token_forms.h"

#include "core/amounts.h"
#include "core/format.h"
#include "support/devnet_fixture.h"
#include "support/table_text.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace qelt {
namespace {

using testing::s;

const QString kMe = testing::testKey(QStringLiteral("asset forms wallet")).address();
// A second address, distinct from kMe, for recipients and for tokens whose admin is somebody else.
const QString kOther = testing::testKey(QStringLiteral("asset forms other")).address();

// Amounts are in the smallest unit, 1,000 to one Qelt: the default balance is 1,000 Qelt, and the
// fees are 5 Qelt for a collection, 0.5 for an NFT and 10 for a token creation or mint. The length
// limits are small so that a case can pass them by one character with a short text. Tests add the
// token, collection or NFT that their form works on.
AssetFormSetup setupWith(BigInt balance = 1'000'000)
{
    AssetFormSetup setup;
    setup.params.nftEnabled = true;
    setup.params.tokensEnabled = true;
    setup.params.classFee = 5000;
    setup.params.nftMintFee = 500;
    setup.params.tokenMintFee = 10000;
    setup.params.maxDescriptionLen = 20;
    setup.params.maxUriLen = 16;
    setup.params.maxDataLen = 12;
    setup.balance = balance;
    setup.address = kMe;
    return setup;
}

// Both amounts are in the token's smallest unit, so with 2 decimals minted = 1000 means 10 CRNV. A
// cap of 0 means no limit. Supply equals minted, as if nothing had been burned, and kMe is both
// creator and admin, which is what lets it mint.
TokenInfo carnival(const BigInt &minted, const BigInt &cap)
{
    TokenInfo t;
    t.denom = QStringLiteral("asset/%1/carnival-coin").arg(kMe);
    t.creator = kMe;
    t.admin = kMe;
    t.name = QStringLiteral("Carnival Coin");
    t.symbol = QStringLiteral("CRNV");
    t.decimals = 2;
    t.supply = minted;
    t.minted = minted;
    t.maxSupply = cap;
    return t;
}

// NFTs are counted whole, so minted and cap are plain numbers here; a cap of 0 again means no
// limit. The symbol stays empty.
NftClass tickets(const BigInt &minted, const BigInt &cap)
{
    NftClass c;
    c.id = QStringLiteral("steelpan-tickets");
    c.creator = kMe;
    c.name = QStringLiteral("Steelpan Tickets");
    c.minted = minted;
    c.maxSupply = cap;
    return c;
}

// Flattens the summary to "label: value" texts, so one comparison covers the wording, the order
// and the absence of extra rows.
QStringList summaryRows(const AssetFormModel &m)
{
    QStringList rows;
    for (const auto &[label, value] : m.summary().rows)
        rows.append(label + QStringLiteral(": ") + value);
    return rows;
}

// ---- create a token -------------------------------------------------------------------

TEST(CreateTokenRules, FieldRulesTable)
{
    // Each case pairs an edit with the one error getter it is meant to trigger. The getters are
    // member function pointers, which std::function calls on the model passed to it. An empty
    // expected text means that the field is accepted.
    struct Case {
        const char *what;
        std::function<void(CreateTokenModel &)> edit;
        std::function<QString(const CreateTokenModel &)> error;
        QString expected;
    };
    // The letter é takes two bytes in UTF-8, so 33 of them make 66 bytes. That is over the limit
    // of 64 although there are only 33 letters: the name rule counts bytes, even if its message
    // speaks of characters.
    const QString twoByte = QString(33, QChar(0x00E9));
    // Cases that leave the decimals alone rely on the model starting at 2: 99.99 is then 9,999
    // units against a supply of 10,000, one unit too low for a cap. The maximum amount itself is
    // already refused, so that bound is exclusive. The logo text has 17 characters, one over its
    // limit of 16.
    const std::vector<Case> cases{
        {"64 ASCII letters", [](auto &m) { m.setName(QString(64, 'a')); }, &CreateTokenModel::nameError, ""},
        {"33 two-byte letters", [&](auto &m) { m.setName(twoByte); }, &CreateTokenModel::nameError,
         "At most 64 characters"},
        {"reserved symbol, lower case", [](auto &m) { m.setSymbol(QStringLiteral(" qelm ")); },
         &CreateTokenModel::symbolError, "qelm is reserved for the network currency"},
        {"short symbol", [](auto &m) { m.setSymbol(QStringLiteral("AB")); }, &CreateTokenModel::symbolError,
         "3 to 12 capital letters or digits, starting with a letter"},
        {"short ID with capitals", [](auto &m) { m.setShortId(QStringLiteral("Tavlo")); },
         &CreateTokenModel::shortIdError, "3 to 32 lowercase letters, digits or \"-\", starting with a letter"},
        {"fraction at 0 decimals", [](auto &m) { m.setDecimals(0); m.setSupply(QStringLiteral("1.5")); },
         &CreateTokenModel::supplyError, "Whole numbers only"},
        {"3 places at 2 decimals", [](auto &m) { m.setSupply(QStringLiteral("1.234")); },
         &CreateTokenModel::supplyError, "A number with up to 2 decimals"},
        {"supply at 2^200", [](auto &m) { m.setDecimals(0); m.setSupply(QString::fromStdString(AssetRules::maxAmount.str())); },
         &CreateTokenModel::supplyError, "Too large"},
        {"grouped supply", [](auto &m) { m.setSupply(QStringLiteral("10,000.5")); }, &CreateTokenModel::supplyError, ""},
        {"cap below the supply", [](auto &m) { m.setSupply(QStringLiteral("100")); m.setCapped(true); m.setCap(QStringLiteral("99.99")); },
         &CreateTokenModel::capError, "Lower than the starting supply"},
        {"cap equal to the supply", [](auto &m) { m.setSupply(QStringLiteral("100")); m.setCapped(true); m.setCap(QStringLiteral("100")); },
         &CreateTokenModel::capError, ""},
        {"cap of 0", [](auto &m) { m.setCapped(true); m.setCap(QStringLiteral("0")); }, &CreateTokenModel::capError,
         "Enter more than 0"},
        {"cap that does not parse", [](auto &m) { m.setCapped(true); m.setCap(QStringLiteral("1e6")); },
         &CreateTokenModel::capError, "A number with up to 2 decimals"},
        {"cap rule off with the switch", [](auto &m) { m.setCap(QStringLiteral("0")); }, &CreateTokenModel::capError, ""},
        {"description over the limit", [](auto &m) { m.setDescription(QString(21, 'd')); },
         &CreateTokenModel::descriptionError, "At most 20 characters"},
        {"logo over the limit", [](auto &m) { m.setLogo(QStringLiteral("ipfs://0123456789")); },
         &CreateTokenModel::logoError, "At most 16 characters"},
    };
    for (const Case &c : cases) {
        // A fresh model for each case, so no edit leaks into the next one. The setup comes first
        // because the description and logo limits are part of it.
        CreateTokenModel m;
        m.setSetup(setupWith());
        c.edit(m);
        EXPECT_EQ(s(c.error(m)), s(c.expected)) << c.what;
    }
}

TEST(CreateTokenRules, ShortIdFollowsTheNameUntilEdited)
{
    CreateTokenModel m;
    m.setName(QStringLiteral("Tavlo Points 2"));
    // The suggested ID is the name in lower case with spaces turned into hyphens.
    EXPECT_EQ(s(m.shortId()), "tavlo-points-2");
    m.setName(QStringLiteral("2027 Carnival Tickets!"));
    // An ID has to start with a letter, so the leading "2027 " is dropped, and the exclamation
    // mark leaves no trailing hyphen. The digit at the end of the earlier name was kept.
    EXPECT_EQ(s(m.shortId()), "carnival-tickets");
    // Setting the ID by hand ends the link for good: the later change of name must not overwrite
    // what the user typed.
    m.setShortId(QStringLiteral("my-points"));
    m.setName(QStringLiteral("Something Else"));
    EXPECT_EQ(s(m.shortId()), "my-points");
}

TEST(CreateTokenRules, DecimalsLine)
{
    CreateTokenModel m;
    m.setSymbol(QStringLiteral("TAVLO"));
    // The number of parts is ten to the power of the decimals: the starting value 2 gives 100, and
    // 18 gives a 1 with eighteen zeros, grouped by commas. With 0 there is nothing to split, so a
    // different sentence appears.
    EXPECT_EQ(s(m.decimalsText()), "1 TAVLO splits into 100 parts (like cents when it's 2).");
    m.setDecimals(18);
    EXPECT_EQ(s(m.decimalsText()), "1 TAVLO splits into 1,000,000,000,000,000,000 parts (like cents when it's 2).");
    m.setDecimals(0);
    EXPECT_EQ(s(m.decimalsText()), "Whole units only, like tickets or points.");
}

TEST(CreateTokenRules, ReadyNeedsEveryRuleAndTheFees)
{
    CreateTokenModel m;
    // Exactly the token fee and the network fee: Review is on, nothing is left.
    m.setSetup(setupWith(10'250));
    m.setName(QStringLiteral("Tavlo Points"));
    EXPECT_FALSE(m.ready()) << "no symbol yet";
    m.setSymbol(QStringLiteral("TAVLO"));
    EXPECT_TRUE(m.ready()) << "a blank starting supply is 0";
    // Two gates are tested apart: ready covers the field rules alone, while canReview also needs a
    // balance that pays the fees. Here 10,000 for the token and 250 for the network use up the
    // 10,250 exactly.
    EXPECT_TRUE(m.canReview());
    EXPECT_EQ(s(m.balanceAfterText()), "0 Qelt");
    EXPECT_EQ(s(m.feeText()), "10 Qelt");
    EXPECT_EQ(s(m.totalText()), "10.25 Qelt");
    m.setCapped(true);
    // An empty cap is an error only while the switch is on; the same form was ready a moment ago
    // without one.
    EXPECT_FALSE(m.ready()) << "the cap switch needs a cap";
    m.setCap(QStringLiteral("500"));
    EXPECT_TRUE(m.ready());

    // One unit short of the 10,250 needed. The new setup keeps the typed fields, so the form stays
    // ready, but it can no longer be reviewed and review gives null.
    m.setSetup(setupWith(10'249));
    EXPECT_TRUE(m.ready());
    EXPECT_FALSE(m.canReview());
    EXPECT_EQ(s(m.balanceAfterText()), "Not enough Qelt");
    EXPECT_TRUE(m.review().isNull());
}

TEST(CreateTokenRules, SummaryMessageAndSuccess)
{
    CreateTokenModel m;
    m.setSetup(setupWith());
    // The spaces around the name, symbol and description must be gone from both the summary and
    // the message below.
    m.setName(QStringLiteral(" Tavlo Points "));
    m.setSymbol(QStringLiteral("TAVLO "));
    m.setSupply(QStringLiteral("1,000.5"));
    m.setCapped(true);
    m.setCap(QStringLiteral("5000"));
    m.setDescription(QStringLiteral("  Points  "));
    ASSERT_TRUE(m.canReview());
    // A token's full ID is built from its creator's address and the short ID, here the one
    // suggested by the name.
    const QString denom = QStringLiteral("asset/%1/tavlo-points").arg(kMe);
    EXPECT_EQ(s(m.summary().title), "TAVLO");
    EXPECT_EQ(summaryRows(m), (QStringList{"Name: Tavlo Points", "Decimals: 2", "Starting supply: 1,000.5 TAVLO",
                                           "Max supply: 5,000 TAVLO",
                                           "Token ID: " + shortAddress(denom, 14, 14)}));
    // The expected message is built from plain fields, independently of the model. Amounts become
    // smallest units at 2 decimals: 1,000.5 turns into 100,050 and the cap of 5,000 into 500,000.
    CreateTokenFields f;
    f.creator = kMe;
    f.subdenom = QStringLiteral("tavlo-points");
    f.name = QStringLiteral("Tavlo Points");
    f.symbol = QStringLiteral("TAVLO");
    f.decimals = 2;
    f.description = QStringLiteral("Points");
    f.maxSupply = BigInt(500'000);
    f.initialSupply = 100'050;
    f.fee = 10000;
    EXPECT_EQ(m.message(), msgCreateToken(f));
    EXPECT_EQ(s(m.successText()), "TAVLO created with 1,000.5 TAVLO.");

    // No cap and no starting supply: both travel as "0".
    m.setCapped(false);
    m.setSupply(QString());
    // The same fields are reused with only the cap and the supply changed, so the comparison also
    // shows that nothing else in the message moved. The cap text typed earlier is still in the
    // model and must be ignored while the switch is off.
    f.maxSupply.reset();
    f.initialSupply = 0;
    EXPECT_EQ(m.message(), msgCreateToken(f));
    EXPECT_EQ(s(m.successText()), "TAVLO created.");
    EXPECT_TRUE(summaryRows(m).contains("Max supply: No limit"));
}

// ---- create a collection --------------------------------------------------------------

TEST(CreateCollectionRules, FieldRulesTable)
{
    struct Case {
        const char *what;
        std::function<void(CreateCollectionModel &)> edit;
        std::function<QString(const CreateCollectionModel &)> error;
        QString expected;
    };
    // The cap must fit 64 bits: 18446744073709551615, which is 2^64 - 1, passes and one more is
    // too large. The duplicate ID is typed with spaces around it, so it has to be trimmed before
    // it is compared. The reserved word is refused in any case of letters, and the message repeats
    // it as typed.
    const std::vector<Case> cases{
        {"own collection ID", [](auto &m) { m.setClassId(QStringLiteral(" steelpan-tickets ")); },
         &CreateCollectionModel::classIdError, "You already have a collection with this ID"},
        {"ID starting with a digit", [](auto &m) { m.setClassId(QStringLiteral("1tickets")); },
         &CreateCollectionModel::classIdError, "3 to 32 lowercase letters, digits or \"-\", starting with a letter"},
        {"optional symbol, reserved", [](auto &m) { m.setSymbol(QStringLiteral("Qelt")); },
         &CreateCollectionModel::symbolError, "Qelt is reserved for the network currency"},
        {"cap of 0", [](auto &m) { m.setLimited(true); m.setCap(QStringLiteral("0")); },
         &CreateCollectionModel::capError, "Enter a whole number above 0"},
        {"cap with a fraction", [](auto &m) { m.setLimited(true); m.setCap(QStringLiteral("1.5")); },
         &CreateCollectionModel::capError, "Enter a whole number above 0"},
        {"cap above 64 bits", [](auto &m) { m.setLimited(true); m.setCap(QStringLiteral("18446744073709551616")); },
         &CreateCollectionModel::capError, "Too large"},
        {"largest 64-bit cap", [](auto &m) { m.setLimited(true); m.setCap(QStringLiteral("18446744073709551615")); },
         &CreateCollectionModel::capError, ""},
        {"image link over the limit", [](auto &m) { m.setImage(QString(17, 'x')); },
         &CreateCollectionModel::imageError, "At most 16 characters"},
    };
    for (const Case &c : cases) {
        CreateCollectionModel m;
        AssetFormSetup setup = setupWith();
        // The duplicate check looks only at the IDs the setup lists as this wallet's own, so the
        // case needs this entry.
        setup.ownClassIds = {QStringLiteral("steelpan-tickets")};
        m.setSetup(setup);
        c.edit(m);
        EXPECT_EQ(s(c.error(m)), s(c.expected)) << c.what;
    }
}

TEST(CreateCollectionRules, SummaryMessageAndSuccess)
{
    CreateCollectionModel m;
    m.setSetup(setupWith());
    m.setName(QStringLiteral("Tavlo Tickets 2027"));
    // Digits at the end of a name stay in the suggested ID; only a leading number would break the
    // rule that it starts with a letter.
    EXPECT_EQ(s(m.classId()), "tavlo-tickets-2027");
    m.setSoulbound(true);
    m.setLimited(true);
    // Switching the limit on without a number blocks the form, just as for a token's cap.
    EXPECT_FALSE(m.ready()) << "limited needs its cap";
    m.setCap(QStringLiteral(" 3 "));
    ASSERT_TRUE(m.canReview());
    EXPECT_EQ(summaryRows(m), (QStringList{"Collection ID: tavlo-tickets-2027", "Transferable: No (soulbound)",
                                           "Editable NFTs: No", "Max supply: 3"}));
    // The model never gets a symbol, a description or an image, so these fields keep their
    // defaults on both sides. The form still passes, which shows that they are optional.
    CreateClassFields f;
    f.creator = kMe;
    f.id = QStringLiteral("tavlo-tickets-2027");
    f.name = QStringLiteral("Tavlo Tickets 2027");
    f.soulbound = true;
    f.maxSupply = BigInt(3);
    f.fee = 5000;
    EXPECT_EQ(m.message(), msgCreateClass(f));
    EXPECT_EQ(s(m.successText()), "Collection \"Tavlo Tickets 2027\" created. You can mint into it now.");
}

// ---- mint tokens ----------------------------------------------------------------------

TEST(MintTokensRules, AmountAndRecipientTable)
{
    struct Case {
        const char *what;
        BigInt minted, cap;
        QString amount;
        QString expected;
    };
    // Minted and cap are in smallest units and the amount is what the user types. With 1,000 of
    // 5,000 minted, 4,000 units or 40 CRNV are left, so 40.00 passes and 40.01, one unit more,
    // does not. A cap of 0 switches this check off and leaves only the general upper bound, which
    // the last case passes a hundredfold because of the 2 decimals.
    const std::vector<Case> cases{
        {"within the cap", 1000, 5000, "40", ""},
        {"exactly what is left", 1000, 5000, "40.00", ""},
        {"above what is left", 1000, 5000, "40.01", "Only 40 CRNV left under the cap"},
        {"cap reached", 5000, 5000, "1", "Only 0 CRNV left under the cap"},
        {"zero", 0, 0, "0", "Enter more than 0"},
        {"three places", 0, 0, "1.234", "A number with up to 2 decimals"},
        {"letters", 0, 0, "abc", "A number with up to 2 decimals"},
        {"no cap, huge", 0, 0, QString::fromStdString(AssetRules::maxAmount.str()) + ".00", "Too large"},
    };
    for (const Case &c : cases) {
        MintTokensModel m;
        AssetFormSetup setup = setupWith();
        setup.token = carnival(c.minted, c.cap);
        m.setSetup(setup);
        m.setAmount(c.amount);
        EXPECT_EQ(s(m.amountError()), s(c.expected)) << c.what;
        // The amount is the only thing that can block the form here, since the tokens go to this
        // wallet by default. Ready must therefore agree with the error in each case.
        EXPECT_EQ(m.ready(), c.expected.isEmpty()) << c.what;
    }

    MintTokensModel m;
    AssetFormSetup setup = setupWith();
    setup.token = carnival(1000, 0);
    m.setSetup(setup);
    m.setAmount(QStringLiteral("2.5"));
    // From here on the recipient counts too: an empty one blocks the form, a malformed one gives
    // an error, and the space before the valid one is trimmed.
    m.setToOther(true);
    EXPECT_FALSE(m.ready()) << "sending elsewhere needs an address";
    m.setRecipient(QStringLiteral("cosmos1nope"));
    EXPECT_EQ(s(m.recipientError()), "Not a valid address (cosmos1…)");
    m.setRecipient(QStringLiteral(" ") + kOther);
    EXPECT_TRUE(m.ready());
    EXPECT_EQ(s(m.title()), "Mint CRNV");
    EXPECT_EQ(s(m.maxSupplyText()), "No limit");
    // The supply after the mint is 1,000 + 250 units, shown as 12.5 CRNV.
    EXPECT_EQ(summaryRows(m), (QStringList{"Token: Carnival Coin", "Goes to: " + shortAddress(kOther, 12, 6),
                                           "Supply after: 12.5 CRNV"}));
    // The token's ID does not depend on its amounts, so a token with zeros serves to get it. The
    // 2.5 CRNV travel as 250 units, to the trimmed address.
    EXPECT_EQ(m.message(), msgMintTokens({kMe, carnival(0, 0).denom, 250, kOther, 10000}));
    EXPECT_EQ(s(m.successText()), "Minted 2.5 CRNV.");
}

// ---- mint an NFT ----------------------------------------------------------------------

TEST(MintNftRules, FieldsSummaryAndMessage)
{
    struct Case {
        const char *what;
        std::function<void(MintNftModel &)> edit;
        std::function<QString(const MintNftModel &)> error;
        QString expected;
    };
    // Each details case breaks one rule only: {seat} is short enough but not JSON, while the
    // quoted text is valid JSON but has 14 characters with its quotes, over the limit of 12.
    // Details made of spaces count as left blank, so they are not checked as JSON.
    const std::vector<Case> cases{
        {"ID with a space", [](auto &m) { m.setNftId(QStringLiteral("seat 1")); }, &MintNftModel::nftIdError,
         "Letters, digits, \".\", \"_\" or \"-\" (up to 64)"},
        {"details not JSON", [](auto &m) { m.setDetails(QStringLiteral("{seat}")); }, &MintNftModel::detailsError,
         "Must be valid JSON, e.g. {\"seat\": \"A1\"}"},
        {"details over the limit", [](auto &m) { m.setDetails(QStringLiteral("\"0123456789ab\"")); },
         &MintNftModel::detailsError, "At most 12 characters"},
        {"details of spaces", [](auto &m) { m.setDetails(QStringLiteral("   ")); }, &MintNftModel::detailsError, ""},
        {"recipient not an address", [](auto &m) { m.setToOther(true); m.setRecipient(QStringLiteral("bob")); },
         &MintNftModel::recipientError, "Not a valid address (cosmos1…)"},
    };
    for (const Case &c : cases) {
        MintNftModel m;
        AssetFormSetup setup = setupWith();
        setup.nftClass = tickets(2, 100);
        m.setSetup(setup);
        c.edit(m);
        EXPECT_EQ(s(c.error(m)), s(c.expected)) << c.what;
    }

    MintNftModel m;
    AssetFormSetup setup = setupWith();
    setup.nftClass = tickets(2, 100);
    m.setSetup(setup);
    // The next number is one more than the count minted so far, 2 + 1.
    EXPECT_EQ(s(m.nextNumber()), "3");
    EXPECT_EQ(s(m.collectionLine()), "steelpan-tickets · 2 minted of 100");
    m.setDetails(QStringLiteral("   "));
    ASSERT_TRUE(m.canReview());
    // An empty ID and no recipient are shown in words, while the message below carries both as
    // empty texts.
    EXPECT_EQ(summaryRows(m), (QStringList{"Collection: steelpan-tickets", "NFT ID: Next number", "Goes to: This wallet"}));
    // Details of only spaces go as an empty text.
    EXPECT_EQ(m.message(), msgMintNft({kMe, QStringLiteral("steelpan-tickets"), {}, {}, {}, {}, 500}));
    // With no ID typed there is none to name, so the sentence says "a new NFT"; once an ID is
    // given, as below, it is shown with a #.
    EXPECT_EQ(s(m.successText()), "Minted a new NFT in Steelpan Tickets.");

    m.setNftId(QStringLiteral(" vip-1 "));
    m.setImage(QStringLiteral("ipfs://abc"));
    EXPECT_TRUE(summaryRows(m).contains("NFT ID: vip-1"));
    EXPECT_TRUE(summaryRows(m).contains("Image: ipfs://abc"));
    EXPECT_EQ(s(m.successText()), "Minted #vip-1 in Steelpan Tickets.");
}

// ---- send an NFT ----------------------------------------------------------------------

TEST(SendNftRules, RecipientSummaryAndMessage)
{
    SendNftModel m;
    // A balance of 250 units is exactly the network fee. Sending has no asset fee on top, so the
    // form can be reviewed and nothing is left over.
    AssetFormSetup setup = setupWith(250);
    // The setup gets the NFT but no collection record, so the name shown has to fall back to the
    // collection's ID.
    setup.nft = Nft{QStringLiteral("lost-class"), QStringLiteral("7"), {}, {}};
    m.setSetup(setup);
    EXPECT_EQ(s(m.collectionName()), "lost-class") << "the ID stands in for a missing record";
    EXPECT_EQ(s(m.feeText()), "") << "no asset fee row";
    EXPECT_FALSE(m.ready());
    m.setRecipient(QStringLiteral("cosmos1xyz"));
    EXPECT_EQ(s(m.recipientError()), "Not a valid address (cosmos1…)");
    // A well-formed address can still be refused: sending to the wallet that already holds the NFT
    // has its own message.
    m.setRecipient(kMe);
    EXPECT_EQ(s(m.recipientError()), "That is this wallet");
    m.setRecipient(kOther + QStringLiteral("  "));
    ASSERT_TRUE(m.canReview()) << "0.25 Qelt covers a send";
    EXPECT_EQ(s(m.balanceAfterText()), "0 Qelt");
    EXPECT_EQ(s(m.summary().title), "#7");
    EXPECT_EQ(summaryRows(m), (QStringList{"Collection: lost-class", "To: " + shortAddress(kOther, 12, 6)}));
    EXPECT_EQ(m.message(), msgSendNft({kMe, QStringLiteral("lost-class"), QStringLiteral("7"), kOther}));
    EXPECT_EQ(s(m.successText()), "Sent lost-class #7.");
}

// ---- cards ----------------------------------------------------------------------------

TEST(AssetCards, MintPermissionsAndChips)
{
    AssetParams on = setupWith().params;
    // Default parameters have NFTs and tokens switched off, which must forbid minting whatever the
    // caps and the admin allow.
    AssetParams off;
    EXPECT_TRUE(canMintInto(on, tickets(99, 100)));
    EXPECT_FALSE(canMintInto(on, tickets(100, 100))) << "sold out";
    EXPECT_TRUE(canMintInto(on, tickets(1000, 0))) << "no cap is never sold out";
    EXPECT_FALSE(canMintInto(off, tickets(1, 0)));

    EXPECT_TRUE(canMintToken(on, carnival(10, 0), kMe));
    // A cap is reached when minted equals it, 10 of 10; the same token with cap 0 can still be
    // minted.
    EXPECT_FALSE(canMintToken(on, carnival(10, 10), kMe)) << "cap reached";
    EXPECT_FALSE(canMintToken(off, carnival(10, 0), kMe));
    TokenInfo fixed = carnival(10, 0);
    // A token without an admin can be minted by nobody, its creator included.
    fixed.admin.clear();
    EXPECT_FALSE(canMintToken(on, fixed, kMe));

    // Joins each chip's text and tone, so the comparisons cover the wording, the colour and the
    // order of the chips at once.
    auto chipTexts = [](const QVariantMap &row) {
        QStringList texts;
        for (const QVariant &chip : row.value("chips").toList())
            texts.append(chip.toMap().value("text").toString() + "/" + chip.toMap().value("tone").toString());
        return texts;
    };
    NftClass sold = tickets(3, 3);
    // With no symbol the badge falls back to the first letter of the name, in upper case: tavlo
    // gives T.
    sold.symbol.clear();
    sold.name = QStringLiteral("tavlo");
    sold.soulbound = true;
    sold.hidden = true;
    sold.hiddenReason = QStringLiteral("Spam");
    // The 2 is how many NFTs of this collection the wallet holds. The other chips come from the
    // record: 3 of 3 minted makes it sold out, and the soulbound and hidden flags add one chip
    // each.
    const QVariantMap card = collectionRow(sold, 2, false);
    EXPECT_EQ(s(card.value("badge").toString()), "T");
    EXPECT_EQ(chipTexts(card), (QStringList{"3 of 3 minted/grey", "2 in this wallet/grey", "Soulbound/grey",
                                            "Sold out/amber", "Hidden by governance/red"}));
    EXPECT_EQ(s(card.value("reason").toString()), "Reason: Spam");

    // The supply of 10 units reads as 0.1 at 2 decimals. With the admin cleared the chip says that
    // the supply is fixed, and canMint repeats the permission passed in.
    const QVariantMap token = tokenRow(fixed, kMe, true, canMintToken(on, fixed, kMe));
    EXPECT_EQ(chipTexts(token), (QStringList{"Supply 0.1/grey", "Supply fixed/grey"}));
    EXPECT_EQ(s(token.value("issuer").toString()), "Created by you");
    EXPECT_FALSE(token.value("canMint").toBool());
    TokenInfo handedOver = carnival(10, 1000);
    // An admin other than the creator gives a different chip from no admin at all: somebody can
    // still mint, just not the creator.
    handedOver.admin = kOther;
    EXPECT_EQ(chipTexts(tokenRow(handedOver, kMe, true, false)),
              (QStringList{"Supply 0.1/grey", "Max 10/grey", "Minting handed over/grey"}));
    // The same token seen from the other wallet names its creator by a shortened address instead
    // of "you".
    EXPECT_EQ(s(tokenRow(handedOver, kOther, false, false).value("issuer").toString()),
              s("Issued by " + shortAddress(kMe, 9, 4)));
}

TEST(AssetCards, NftDetailsRows)
{
    const Nft nft{QStringLiteral("steelpan-tickets"), QStringLiteral("1"), QStringLiteral("https://example.org/a.png"),
                  QStringLiteral("{\"seat\":\"A1\"}")};
    auto labels = [](const QVariantMap &details) {
        QStringList out;
        for (const QVariant &row : details.value("rows").toList())
            out.append(row.toMap().value("label").toString() + "=" + row.toMap().value("value").toString());
        return out;
    };
    NftClass c = tickets(2, 100);
    c.soulbound = true;
    c.hidden = true;
    const QVariantMap known = nftDetails(nft, c);
    // The rows have a fixed order, and long values such as the creator and the image link are
    // shortened while the details are shown whole.
    EXPECT_EQ(labels(known), (QStringList{"Collection=steelpan-tickets", "Creator=" + shortAddress(kMe, 12, 6),
                                          "Image link=" + shortAddress(nft.uri, 18, 6), "Details={\"seat\":\"A1\"}",
                                          "Transferable=No, soulbound", "Status=Hidden by governance"}));
    EXPECT_TRUE(known.value("soulbound").toBool());
    // No collection record, no image and no details: only the collection row is left, and its name
    // is the bare ID. Rows without a value are left out rather than shown empty.
    const QVariantMap unknown = nftDetails(Nft{QStringLiteral("gone"), QStringLiteral("9"), {}, {}}, std::nullopt);
    EXPECT_EQ(labels(unknown), (QStringList{"Collection=gone"}));
    EXPECT_FALSE(unknown.value("soulbound").toBool()) << "a missing record counts as transferable";
    EXPECT_EQ(s(unknown.value("collectionName").toString()), "gone");
}

// ---- lists ----------------------------------------------------------------------------

QVariantMap row(const QString &key, const QString &name)
{
    return {{"key", key}, {"name", name}};
}

TEST(RecordListModel, FollowsNewListsRowByRow)
{
    // The first argument lists the roles in order and the second names the one that identifies a
    // row between two lists.
    RecordListModel model({"key", "name"}, "key");
    // Checks the model's signals and indexes against Qt's rules after each change and aborts on a
    // breach, so a wrong row range fails here and not later in a view.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    auto keys = [&] {
        QStringList out;
        for (const QVariantMap &r : model.rows())
            out.append(r.value("key").toString());
        return out;
    };

    // The first fill is one insertion of every row.
    model.setRows({row("a", "A"), row("b", "B"), row("c", "C")});
    EXPECT_EQ(keys(), (QStringList{"a", "b", "c"}));
    ASSERT_EQ(inserted.size(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row, so 0 and 2 mean one signal
    // for all three.
    EXPECT_EQ(inserted.first().at(1).toInt(), 0);
    EXPECT_EQ(inserted.first().at(2).toInt(), 2);

    // The same list again: nothing moves.
    model.setRows({row("a", "A"), row("b", "B"), row("c", "C")});
    // The single signal counted is the insertion of the first fill; setting an equal list must add
    // none.
    EXPECT_EQ(inserted.size() + removed.size() + moved.size() + changed.size(), 1);

    // One gone, one new, one changed, one moved, one repeated.
    model.setRows({row("c", "C"), row("a", "A2"), row("d", "D"), row("c", "again")});
    // From a, b, c the model drops b, moves c to the front, changes A to A2 and inserts d. The
    // second c is ignored because its key has already appeared, so its name "again" never shows.
    EXPECT_EQ(keys(), (QStringList{"c", "a", "d"}));
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(changed.size(), 1);
    // The spies count from the start: one insertion is the first fill and the other is d.
    EXPECT_EQ(inserted.size(), 2);
    // A reset would make a view rebuild all its rows and lose its place, so changes must arrive as
    // single row signals.
    EXPECT_EQ(reset.size(), 0);
    // Roles start at Qt::UserRole in the order given to the constructor, so + 1 is the name.
    EXPECT_EQ(s(model.data(model.index(1), Qt::UserRole + 1).toString()), "A2");
    EXPECT_EQ(s(model.row("c").value("name").toString()), "C");

    // An empty list is a valid update as well: it removes the remaining rows, still under the
    // watch of the model tester.
    model.setRows({});
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace qelt
