// Rules of the send screen's model over a controller whose chain state the test sets.

#include "screens/send/send_screen_model.h"

#include "core/amounts.h"
#include "core/bech32.h"
#include "core/identity.h"
#include "platform/testing/memory_secure_store.h"
#include "support/controller_state.h"
#include "support/devnet_fixture.h"
#include "wallet/wallet_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace qelt {
namespace {

using State = WalletControllerTestAccess;

// These strings link the parts of a case: the token handed to the controller and the denom later
// set on the model must match exactly for the model to find the token's symbol, decimals and
// balance.
const QString kGold = QStringLiteral("asset/cosmos1authority/gold");
const QString kCocoa = QStringLiteral("asset/cosmos1authority/cocoa-points");

// The balance is in base units, so 123'450 with 2 decimals reads as 1,234.5. The name is built
// from the symbol, which is where the picker's "GOLD token" title comes from. Without a creator,
// the picker's subtitle has no "issued by" part.
TokenInfo token(const QString &denom, const QString &symbol, int decimals, const BigInt &balance,
                const QString &creator = QString())
{
    TokenInfo t;
    t.denom = denom;
    t.symbol = symbol;
    t.name = symbol + QStringLiteral(" token");
    t.decimals = decimals;
    t.creator = creator;
    return t.withBalance(balance);
}

// An empty limit means no cap at all, which differs from a limit of 0. The defaults, unregistered
// and not revoked, are the one combination that can bring up the register offer.
IdentityInfo identity(std::optional<BigInt> limit, IdentityLevel level = IdentityLevel::unregistered,
                      bool revoked = false)
{
    IdentityInfo info;
    info.level = level;
    info.transferLimit = limit;
    info.revoked = revoked;
    return info;
}

// Each test gets a fresh store, controller and model, so nothing carries over between tests.
// Within a test, the rows of a case table share one model, so a row must set everything its
// expectation depends on. Tests put chain state into the controller, edit the model through its
// setters, then read the derived texts and flags back.
class SendRulesTest : public ::testing::Test {
protected:
    SendRulesTest() { model.attach(controller); }

    // Native balance, identity and tokens as a refresh would have left them.
    void given(std::optional<BigInt> balance, std::optional<IdentityInfo> id = std::nullopt,
               QList<TokenInfo> tokens = {})
    {
        // All three values are replaced on every call, so a left-out identity or token list clears
        // what an earlier row had set.
        State::setBalance(controller, balance);
        State::setIdentity(controller, id);
        State::setTokens(controller, tokens);
    }

    // The order of these members matters: the controller is built on the store, and the model is
    // attached to the controller. They are destroyed in reverse, so the model goes before the
    // controller it follows.
    MemorySecureStore store;
    WalletController controller{store};
    SendScreenModel model;
    const QString bob = testing::testKey(QStringLiteral("bob")).address();
};

TEST_F(SendRulesTest, RecipientRule)
{
    QString badChecksum = bob;
    // The last character is swapped for a different one that bech32 also allows, q for p or
    // anything else for q. The text keeps its prefix, length and alphabet, so only the checksum
    // can fail.
    badChecksum[badChecksum.size() - 1] = bob.endsWith(QLatin1Char('q')) ? QLatin1Char('p') : QLatin1Char('q');
    const QString invalid = QStringLiteral("Not a valid Qelt address (cosmos1…)");
    struct Case {
        QString text;
        QString error;
    };
    // Empty or blank text is no error yet, and spaces or a newline around an address are ignored.
    // Payloads of 32 bytes pass and 21 bytes do not, even with a good checksum. Upper case in the
    // first ten characters alone makes mixed case, which bech32 forbids.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {bob, ""},
        {"  " + bob + "\n", ""},
        {bech32Encode(QByteArray(32, '\x07')), ""},
        {bech32Encode(QByteArray(21, '\x07')), invalid},
        {badChecksum, invalid},
        {"cosmos1abc", invalid},
        {bob.toUpper().left(10) + bob.mid(10), invalid},
        {"osmo1qqqsyqcyq5rqwzqfpg9scrgwpugpzysn4aq0nd", invalid},
    };
    for (const Case &c : cases) {
        model.setRecipient(c.text);
        EXPECT_EQ(model.toError(), c.error) << c.text.toStdString();
    }
}

TEST_F(SendRulesTest, NativeAmountRulesInOrder)
{
    const QString notEnough = QStringLiteral("Not enough Qelt to cover this and the 0.25 fee");
    struct Case {
        const char *amount;
        std::optional<BigInt> balance;
        std::optional<IdentityInfo> id;
        QString error;
    };
    // Amounts have 3 decimals, so 10'000 is 10 Qelt and the fee is 250. 9.75 needs 9'750 + 250 =
    // 10'000 and fits; 9.751 needs 10'001. "1,000" is read as a thousand, since 1 Qelt would have
    // passed. The limit is inclusive: 5 passes against 5'000 and 5.001 does not. Zero is reported
    // before missing funds, even on an empty balance.
    const Case cases[] = {
        {"", 10'000, std::nullopt, ""},
        {".", 10'000, std::nullopt, "Use a number with up to 3 decimals"},
        {"1.2345", 10'000, std::nullopt, "Use a number with up to 3 decimals"},
        {"0", 10'000, std::nullopt, "Enter more than 0"},
        {"0.000", 0, std::nullopt, "Enter more than 0"},
        // Exactly the balance less the fee goes; one base unit more does not.
        {"9.75", 10'000, std::nullopt, ""},
        {"9.751", 10'000, std::nullopt, notEnough},
        {"1,000", 10'000, std::nullopt, notEnough},
        // An unknown balance is not held against the amount.
        {"1000000", std::nullopt, std::nullopt, ""},
        {"5", 10'000, identity(BigInt(5'000)), ""},
        {"5.001", 10'000, identity(BigInt(5'000)),
         "Above your limit of 5 Qelt per transaction (Unregistered)"},
        {"5.001", 10'000, identity(BigInt(5'000), IdentityLevel::registered),
         "Above your limit of 5 Qelt per transaction (Registered)"},
        {"2000", 10'000'000'000, identity(BigInt(1'500'000), IdentityLevel::verified),
         "Above your limit of 1,500 Qelt per transaction (Verified)"},
        // Not enough funds comes before the limit.
        {"20", 10'000, identity(BigInt(5'000)), notEnough},
        {"20", 100'000, identity(std::nullopt), ""},
    };
    for (const Case &c : cases) {
        given(c.balance, c.id);
        // setAmount takes the text as it is. editAmount would filter it first, and rows such as
        // "1.2345" would never reach the rule they test.
        model.setAmount(QString::fromUtf8(c.amount));
        EXPECT_EQ(model.amountError(), c.error) << c.amount;
    }
}

TEST_F(SendRulesTest, TokenAmountRulesInOrder)
{
    const TokenInfo gold = token(kGold, "GOLD", 2, 123'450);
    const TokenInfo cocoa = token(kCocoa, "COCOA", 0, 750);
    struct Case {
        TokenInfo token;
        const char *amount;
        std::optional<BigInt> nativeBalance;
        QString error;
    };
    // GOLD holds 123'450 units, so 1234.5 fits exactly and 1234.51 is one unit over. The fee is
    // checked against the Qelt balance on its own: 249 is one unit short, 250 is enough, and an
    // unknown balance does not block. The last row breaks both rules and shows that the token's
    // own balance is reported first.
    const Case cases[] = {
        {gold, "", 1'000, ""},
        {gold, ".", 1'000, "Use a number with up to 2 decimals"},
        {cocoa, "1.5", 1'000, "Whole numbers only"},
        {cocoa, "0", 1'000, "Enter more than 0"},
        {gold, "1234.5", 1'000, ""},
        {gold, "1234.51", 1'000, "You have 1,234.5 GOLD"},
        {cocoa, "751", 1'000, "You have 750 COCOA"},
        // The token itself is there, but not the Qelt for the fee.
        {gold, "1", 249, "You need 0.25 Qelt for the network fee"},
        {gold, "1", 250, ""},
        {gold, "1", std::nullopt, ""},
        {gold, "1234.51", 0, "You have 1,234.5 GOLD"},
    };
    for (const Case &c : cases) {
        // A limit far below the amount never applies to a token.
        given(c.nativeBalance, identity(BigInt(1)), {c.token});
        // The denom is set before the amount, because the same text is judged by the token's
        // decimals: "1.5" is fine for GOLD but not for COCOA.
        model.setDenom(c.token.denom);
        model.setAmount(QString::fromUtf8(c.amount));
        EXPECT_EQ(model.amountError(), c.error) << c.token.symbol.toStdString() << " " << c.amount;
        // This identity is unregistered with a limit of 0.001 Qelt, so the same amounts in Qelt
        // would go over it. For a token, both the offer and the limit line must stay away.
        EXPECT_FALSE(model.offerRegister());
        EXPECT_EQ(model.limitLine(), "");
    }
}

TEST_F(SendRulesTest, AmountFilterFollowsTheDecimals)
{
    struct Case {
        int decimals;
        const char *typed;
        const char *kept;
    };
    // The filter keeps the text up to the first character that does not fit and drops the rest,
    // rather than skipping over it: "1a2" gives "1", not "12". Extra decimals are cut, not
    // rounded, so "0.125" with 2 decimals gives "0.12". Grouping commas and digits outside ASCII
    // end the text too.
    const Case cases[] = {
        {3, "12.345", "12.345"}, {3, "12.3456", "12.345"}, {3, ".", "."},
        {3, "1.2.3", "1.2"},     {3, "1a2", "1"},          {3, "-1", ""},
        {3, "1,000", "1"},       {2, "0.125", "0.12"},     {0, ".", ""},
        {0, "12.5", "12"},       {0, "750", "750"},        {3, "١٢", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SendScreenModel::filterAmount(QString::fromUtf8(c.typed), c.decimals),
                  QString::fromUtf8(c.kept))
            << c.decimals << " " << c.typed;
    }

    // The field of a token with 0 decimals refuses the point and is put back.
    given(1'000, std::nullopt, {token(kCocoa, "COCOA", 0, 750)});
    model.setDenom(kCocoa);
    model.editAmount(QStringLiteral("12"));
    // The spy starts after "12" is in place, so it counts the refused point alone. The model's
    // amount stays "12" throughout, so this signal is what tells a field showing "12." to go back.
    QSignalSpy replaced(&model, &SendScreenModel::amountReplaced);
    model.editAmount(QStringLiteral("12."));
    EXPECT_EQ(model.amount(), "12");
    EXPECT_EQ(replaced.count(), 1);

    // A pasted megabyte of digits is cut to the length of the longest amount.
    const QString pasted(1 << 20, u'7');
    EXPECT_EQ(SendScreenModel::filterAmount(pasted, 3).size(), SendScreenModel::maxAmountLength());
}

TEST_F(SendRulesTest, MaxFillsWhatCanBeSent)
{
    struct Case {
        const char *name;
        QString denom;
        std::optional<BigInt> balance;
        std::optional<IdentityInfo> id;
        QString filled;
    };
    // For Qelt the result is the smaller of the limit and the balance less the fee: 10'000 - 250 =
    // 9'750 gives 9.75, while a limit of 5'000 gives 5. A balance below the fee stops at 0 instead
    // of going negative. A token fills its whole balance, whatever the Qelt balance or limit.
    const Case cases[] = {
        {"balance less the fee", "qelm", 10'000, std::nullopt, "9.75"},
        {"no grouping", "qelm", BigInt(1'234'567'891), std::nullopt, "1234567.641"},
        {"limit below the balance", "qelm", 10'000, identity(BigInt(5'000)), "5"},
        {"limit above the balance", "qelm", 10'000, identity(BigInt(50'000)), "9.75"},
        {"balance of exactly the fee", "qelm", 250, std::nullopt, "0"},
        {"balance below the fee", "qelm", 100, std::nullopt, "0"},
        {"unknown balance leaves the field", "qelm", std::nullopt, std::nullopt, "7"},
        {"token without grouping", kGold, 0, identity(BigInt(1)), "1234.5"},
        {"whole token", kCocoa, 0, std::nullopt, "750"},
    };
    for (const Case &c : cases) {
        given(c.balance, c.id,
              {token(kCocoa, "COCOA", 0, 750), token(kGold, "GOLD", 2, 123'450)});
        model.setDenom(c.denom);
        // No known balance in the table fills "7", so finding it afterwards shows that max() left
        // the field alone.
        model.setAmount(QStringLiteral("7"));
        model.setRecipient(bob);
        model.max();
        EXPECT_EQ(model.amount(), c.filled) << c.name;
        // The recipient is valid here, so the amount of 0 is what blocks the review.
        if (c.filled == "0")
            EXPECT_FALSE(model.canReview()) << c.name;
    }
}

TEST_F(SendRulesTest, RegisterOfferAndLimitLine)
{
    IdentityParams params;
    // This is 100 Qelt in base units, the figure the offer's text quotes below.
    params.registeredLimit = 100'000;
    struct Case {
        const char *name;
        QString denom;
        const char *amount;
        std::optional<IdentityInfo> id;
        bool offer;
        QString limitLine;
    };
    const QString line = QStringLiteral("Send up to 5 Qelt per transaction");
    // The offer needs Qelt, an amount over the limit, and an identity that is unregistered and not
    // revoked; failing one of these drops it. The limit line is for an empty amount or one within
    // the limit, so it never stands beside the offer. Text that does not parse gets neither.
    const Case cases[] = {
        {"over the limit, unregistered", "qelm", "6", identity(BigInt(5'000)), true, ""},
        {"at the limit", "qelm", "5", identity(BigInt(5'000)), false, line},
        {"empty amount", "qelm", "", identity(BigInt(5'000)), false, line},
        {"registered", "qelm", "6", identity(BigInt(5'000), IdentityLevel::registered), false, ""},
        {"revoked", "qelm", "6", identity(BigInt(5'000), IdentityLevel::unregistered, true), false, ""},
        {"no limit", "qelm", "6", identity(std::nullopt), false, ""},
        {"no identity", "qelm", "6", std::nullopt, false, ""},
        {"unparsable", "qelm", ".", identity(BigInt(5'000)), false, ""},
        {"token", kGold, "6", identity(BigInt(5'000)), false, ""},
    };
    State::setIdentityParams(controller, params);
    for (const Case &c : cases) {
        // 10'000 Qelt is far more than any amount here, so the funds rule, which comes first,
        // cannot hide the limit error.
        given(10'000'000, c.id, {token(kGold, "GOLD", 2, 123'450)});
        model.setDenom(c.denom);
        model.setAmount(QString::fromUtf8(c.amount));
        EXPECT_EQ(model.offerRegister(), c.offer) << c.name;
        EXPECT_EQ(model.limitLine(), c.limitLine) << c.name;
        if (c.offer) {
            EXPECT_EQ(model.amountError(), "Above your limit of 5 Qelt per transaction (Unregistered)")
                << "the error stands above the offer";
        }
    }
    EXPECT_EQ(model.registerOfferText(), "Register to send up to 100 Qelt");
    // Without parameters the text falls back to 0 and can still be built.
    State::setIdentityParams(controller, std::nullopt);
    EXPECT_EQ(model.registerOfferText(), "Register to send up to 0 Qelt");
}

TEST_F(SendRulesTest, ReviewNeedsARecipientAnAmountAndNoError)
{
    given(10'000);
    struct Case {
        QString recipient;
        const char *amount;
        bool canReview;
    };
    const Case cases[] = {
        {bob, "1", true},        {"  " + bob + " ", "9.75", true}, {"", "1", false},
        {"   ", "1", false},     {"cosmos1abc", "1", false},       {bob, "", false},
        {bob, "0", false},       {bob, ".", false},                {bob, "9.751", false},
    };
    for (const Case &c : cases) {
        model.setRecipient(c.recipient);
        model.setAmount(QString::fromUtf8(c.amount));
        EXPECT_EQ(model.canReview(), c.canReview) << c.recipient.toStdString() << " " << c.amount;
        // The review data is empty exactly when canReview is false, so a form with an error yields
        // nothing to confirm.
        EXPECT_EQ(model.review().toMap().isEmpty(), !c.canReview);
    }
}

TEST_F(SendRulesTest, FollowsTheControllerWithoutAnEdit)
{
    given(std::nullopt);
    model.setRecipient(bob);
    model.setAmount(QStringLiteral("5"));
    EXPECT_TRUE(model.canReview()) << "an unknown balance does not block";
    EXPECT_EQ(model.availableText(), "Available … Qelt");
    // Created after the edits, the spy sees only what the balance change causes. The check asks
    // for at least one signal, as the exact number is not part of the rule.
    QSignalSpy changed(&model, &SendScreenModel::changed);
    // No model setter is called from here on. 5 Qelt and the fee need 5'250 against 1'000, so the
    // error must come from the controller's new state.
    State::setBalance(controller, BigInt(1'000));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.amountError(), "Not enough Qelt to cover this and the 0.25 fee");
    EXPECT_FALSE(model.canReview());
    EXPECT_EQ(model.availableText(), "Available 1 Qelt");
}

TEST_F(SendRulesTest, AssetSectionRowsAndPicking)
{
    given(std::nullopt);
    EXPECT_FALSE(model.assetSectionShown()) << "no tokens, opened on qelm";
    EXPECT_EQ(model.title(), "Send Qelt");

    given(BigInt(1'234'567'891), std::nullopt,
          {token(kCocoa, "COCOA", 0, 750),
           token(kGold, "GOLD", 2, 123'450, "cosmos1a5l8ymvjt6u5862hau6up94l0km02a97l8lfyz")});
    EXPECT_TRUE(model.assetSectionShown());
    EXPECT_EQ(model.assetTitle(), "Qelt");
    EXPECT_EQ(model.assetSubtitle(), "1,234,567.891 Qelt");
    const QVariantList rows = model.assetRows();
    // Qelt comes first, then the tokens in the order they were given; the checks below rely on
    // these positions.
    ASSERT_EQ(rows.size(), 3);
    const auto row = [&](int i, const char *key) { return rows[i].toMap().value(key); };
    EXPECT_EQ(row(0, "title").toString(), "Qelt");
    EXPECT_EQ(row(0, "subtitle").toString(), "1,234,567.891 Qelt");
    EXPECT_TRUE(row(0, "current").toBool());
    EXPECT_EQ(row(1, "subtitle").toString(), "750 COCOA");
    EXPECT_FALSE(row(1, "current").toBool());
    EXPECT_EQ(row(2, "symbol").toString(), "GOLD");
    EXPECT_EQ(row(2, "title").toString(), "GOLD token");
    // The issuer's address is shortened to its first 9 and last 4 characters.
    EXPECT_EQ(row(2, "subtitle").toString(), "1,234.5 GOLD · issued by cosmos1a5…lfyz");

    model.setRecipient(bob);
    model.setMemo(QStringLiteral("lunch"));
    model.setAmount(QStringLiteral("3"));
    // The same asset keeps everything.
    model.pickAsset(QStringLiteral("qelm"));
    EXPECT_EQ(model.amount(), "3");
    // Another clears the amount only.
    QSignalSpy replaced(&model, &SendScreenModel::amountReplaced);
    model.pickAsset(kGold);
    EXPECT_EQ(model.denom(), kGold);
    EXPECT_EQ(model.amount(), "");
    EXPECT_EQ(replaced.count(), 1);
    EXPECT_EQ(model.recipient(), bob);
    EXPECT_EQ(model.memo(), "lunch");
    EXPECT_EQ(model.title(), "Send GOLD");
    EXPECT_EQ(model.assetSubtitle(), "1,234.5 GOLD");
    EXPECT_EQ(model.availableText(), "Available 1,234.5 GOLD");
    // The rows are fetched again because the list read earlier is a copy that still marks Qelt as
    // current.
    EXPECT_TRUE(model.assetRows()[2].toMap().value("current").toBool());
    // Dismissing the picker gives nothing.
    model.setAmount(QStringLiteral("1"));
    model.pickAsset(QString());
    EXPECT_EQ(model.amount(), "1");
}

TEST_F(SendRulesTest, TokenKnownButNotHeldHasNothingToSend)
{
    given(10'000);
    // The token is known to the controller but is not among those held. Its symbol and decimals
    // are used, while the 555 it carries, 5.55 GOLD, is not: that would have covered the 1 entered
    // below.
    State::cacheToken(controller, token(kGold, "GOLD", 2, 555));
    model.setDenom(kGold);
    EXPECT_EQ(model.symbol(), "GOLD");
    EXPECT_EQ(model.decimals(), 2);
    // The held list is empty, yet the section shows because the current asset is not Qelt.
    EXPECT_TRUE(model.assetSectionShown());
    model.setAmount(QStringLiteral("1"));
    EXPECT_EQ(model.amountError(), "You have 0 GOLD");
}

TEST_F(SendRulesTest, SummaryAndReviewData)
{
    given(10'000, std::nullopt, {token(kGold, "GOLD", 2, 123'450)});
    // An empty amount counts as 0 in the summary, which leaves the total as the fee alone.
    EXPECT_EQ(model.amountSummary(), "0 Qelt");
    EXPECT_EQ(model.feeText(), "0.25 Qelt");
    EXPECT_EQ(model.totalText(), "0.25 Qelt");
    EXPECT_EQ(model.infoText(), "The fee is a flat 0.25 Qelt per transaction, whatever the amount.");

    model.setRecipient("  " + bob + "  ");
    model.setAmount(QStringLiteral("1.5"));
    model.setMemo(QStringLiteral("   "));
    EXPECT_EQ(model.amountSummary(), "1.5 Qelt");
    EXPECT_EQ(model.totalText(), "1.75 Qelt");
    QVariantMap review = model.review().toMap();
    EXPECT_EQ(review.value("recipient").toString(), bob);
    EXPECT_EQ(review.value("amountText").toString(), "1.5 Qelt");
    EXPECT_EQ(review.value("totalText").toString(), "1.75 Qelt");
    // The fee is passed on in base units, unlike the amount and total, which are formatted texts.
    EXPECT_EQ(review.value("fee").toString(), "250");
    EXPECT_EQ(review.value("memo").toString(), "") << "a memo of spaces is not shown";

    // Picking the token clears the amount, so the new one is set afterwards. The recipient stays,
    // which is why the review below is filled without setting it again.
    model.pickAsset(kGold);
    model.setAmount(QStringLiteral("1000.10"));
    model.setMemo(QStringLiteral("  for the gold  "));
    // The summary is formatted from the parsed value, not the typed text: 1000.10 becomes 100'010
    // units and then "1,000.1", grouped and without the trailing zero.
    EXPECT_EQ(model.amountSummary(), "1,000.1 GOLD");
    EXPECT_EQ(model.totalText(), "") << "a token never has a total";
    EXPECT_EQ(model.infoText(), "The network fee is always paid in Qelt: a flat 0.25 per transaction.");
    review = model.review().toMap();
    EXPECT_EQ(review.value("amountText").toString(), "1,000.1 GOLD");
    EXPECT_EQ(review.value("totalText").toString(), "");
    EXPECT_EQ(review.value("memo").toString(), "for the gold");
}

// No controller is needed, since the text depends on the stage alone.
TEST(SendStageText, OneTextPerStage)
{
    EXPECT_EQ(stageText(SendStage::signing), "Signing on this device…");
    EXPECT_EQ(stageText(SendStage::broadcasting), "Broadcasting…");
    EXPECT_EQ(stageText(SendStage::confirming), "Waiting for the next block…");
}

// The picker's list follows the balance, the tokens and the current asset, and nothing
// else: typing in the form rebuilds nothing, another asset moves the check mark only.
TEST_F(SendRulesTest, PickerListChangesOnlyWithWhatItShows)
{
    given(BigInt(5'000), std::nullopt, {token(kCocoa, "COCOA", 0, 750), token(kGold, "GOLD", 2, 123'450)});
    RecordListModel &list = *model.assetList();
    // The tester checks the model's consistency each time it signals a change, and aborts the run
    // on a violation, so every step below is also a check of the list's signals.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(list.rowCount(), 3);
    EXPECT_EQ(list.indexOfKey(QStringLiteral("qelm")), 0);
    // The spies start after the list is filled, so the first three rows are not counted.
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);

    model.setRecipient(bob);
    model.setAmount(QStringLiteral("12"));
    model.setMemo(QStringLiteral("rent"));
    // A notification with no new data behind it must not signal changed rows either.
    State::notify(controller);
    EXPECT_EQ(changed.count(), 0);

    model.pickAsset(kGold);
    ASSERT_EQ(changed.count(), 2) << "the old current row and the new one";
    // Rows are looked up by denom, so these checks do not depend on their position.
    EXPECT_FALSE(list.row(QStringLiteral("qelm")).value("current").toBool());
    EXPECT_TRUE(list.row(kGold).value("current").toBool());

    changed.clear();
    State::setBalance(controller, BigInt(4'000));
    // Only the Qelt row shows this balance, so one signal is expected; the token rows stay
    // untouched.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(list.row(QStringLiteral("qelm")).value("subtitle").toString(), "4 Qelt");
    // Neither the new pick nor the new balance inserted a row: existing rows were updated in
    // place.
    EXPECT_EQ(inserted.count(), 0);
}

} // namespace
} // namespace qelt
