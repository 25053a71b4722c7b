// Rules and texts of the escrow screens' models over a controller whose chain state the
// test sets: the shared texts, the new escrow form and the detail page's actions; and the
// list model's paging against a devnet.

#include "screens/escrow/escrow_detail_model.h"
#include "screens/escrow/escrow_list_model.h"
#include "screens/escrow/escrow_texts.h"
#include "screens/escrow/new_escrow_model.h"

#include "core/amounts.h"
#include "core/format.h"
#include "core/identity.h"
#include "elements/toasts.h"
#include "platform/testing/memory_secure_store.h"
#include "support/controller_state.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/escrow_service.h"
#include "wallet/wallet_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace qelt {
namespace {

using State = WalletControllerTestAccess;

// Checks what the escrow screens would say and allow, without drawing them. Tests write the key,
// balance, tokens and identity straight into a WalletController through State; the shared text
// functions, NewEscrowModel and EscrowDetailModel then derive texts, errors and actions from that
// state, so these tests need no node. The last test goes the other way: it submits real escrows to
// a devnet and follows EscrowListModel through a first page, an older page and a failed reload.
// Amounts are whole base units: 1,000 qelm make 1 Qelt, so the 0.25 Qelt fee is 250.
const QString kGold = QStringLiteral("asset/cosmos1issuer/gold");
const QString kCocoa = QStringLiteral("asset/cosmos1issuer/cocoa");

// Builds a token entry as the wallet would hold it. The balance counts base units, so 2'000 with 2
// decimals reads as 20. What callers get is the result of withBalance, not the local t.
TokenInfo token(const QString &denom, const QString &symbol, int decimals, const BigInt &balance)
{
    TokenInfo t;
    t.denom = denom;
    t.symbol = symbol;
    t.name = symbol + QStringLiteral(" token");
    t.decimals = decimals;
    return t.withBalance(balance);
}

// The limit is in qelm, so identity(5'000) allows 5 Qelt per transaction. The level defaults to
// unregistered, which can still carry a limit.
IdentityInfo identity(BigInt limit, IdentityLevel level = IdentityLevel::unregistered)
{
    IdentityInfo info;
    info.level = level;
    info.transferLimit = limit;
    return info;
}

// Gives each test its own wallet with a known key and no node behind it. Nothing here calls init()
// on the controller, so balance, tokens and identity are what the test last set through State.
class EscrowRulesTest : public ::testing::Test {
protected:
    EscrowRulesTest()
    {
        // The key has to be in place before the address is read, because me must be the address
        // the models compare senders, receivers and viewers with.
        State::setKey(controller, testing::testKey(QStringLiteral("escrow me")));
        me = controller.address();
    }

    // Makes an escrow seen from this wallet: `mine` and `theirs` are the votes of me and other,
    // whichever side each is on. With meSender false, other is the sender and `mine` lands in
    // receiverVote. An empty optional means that party has not voted.
    Escrow escrowWith(std::optional<EscrowVote> mine, std::optional<EscrowVote> theirs,
                      EscrowStatus status = EscrowStatus::open, bool meSender = true)
    {
        Escrow e;
        e.id = 9;
        e.sender = meSender ? me : other;
        e.receiver = meSender ? other : me;
        e.denom = QStringLiteral("qelm");
        // 12'500 qelm, which the detail page's texts show as 12.5 Qelt.
        e.amount = 12'500;
        e.status = status;
        (meSender ? e.senderVote : e.receiverVote) = mine;
        (meSender ? e.receiverVote : e.senderVote) = theirs;
        return e;
    }

    // The order of these members matters: the controller is built on the store and the service on
    // the controller, and destruction runs the other way round, so neither outlives what it was
    // built from.
    MemorySecureStore store;
    WalletController controller{store};
    EscrowService service{controller};
    QString me;
    // Addresses made from fixed texts, so they are well formed and differ from me. `other` is the
    // second party of the escrows; `stranger` takes no part in them.
    const QString other = testing::testKey(QStringLiteral("escrow other")).address();
    const QString stranger = testing::testKey(QStringLiteral("escrow stranger")).address();
};

TEST_F(EscrowRulesTest, AmountAndSymbolTexts)
{
    // Only GOLD is made known to the controller. kCocoa stays unknown on purpose, so the same
    // functions also run their fallback. With 2 decimals, 150'050 becomes 1,500.5: digits are
    // grouped and trailing zeros dropped, while the unknown token's 1500 stays ungrouped.
    State::cacheToken(controller, token(kGold, QStringLiteral("GOLD"), 2, 0));
    EXPECT_EQ(escrowAmountText(&controller, QStringLiteral("qelm"), 1'234'500), "1,234.5 Qelt");
    EXPECT_EQ(escrowAmountText(&controller, kGold, 150'050), "1,500.5 GOLD");
    // Unknown token: raw base units and the short ID.
    EXPECT_EQ(escrowAmountText(&controller, kCocoa, 1500), "1500 cocoa");
    // An unknown denom falls back to its last path segment, here cocoa, in the spelling of the
    // denom.
    EXPECT_EQ(escrowSymbolOf(&controller, QStringLiteral("qelm")), "Qelt");
    EXPECT_EQ(escrowSymbolOf(&controller, kGold), "GOLD");
    EXPECT_EQ(escrowSymbolOf(&controller, kCocoa), "cocoa");
}

TEST_F(EscrowRulesTest, StatusTexts)
{
    using V = EscrowVote;
    // One escrow, the address looking at it, and the text and tone expected for that viewer. The
    // viewer matters: an open escrow with a release vote reads "Waiting for the other party" to
    // its sender but plain "Open" to a stranger.
    struct Case {
        Escrow escrow;
        QString who;
        const char *text;
        const char *tone;
    };
    // A referee's decision needs no votes from the parties: the votes stay empty and settledBy is
    // filled. The settled escrows built directly in the table are the reverse, with two matching
    // votes and settledBy left alone.
    Escrow byReferee = escrowWith(std::nullopt, std::nullopt, EscrowStatus::cancelled);
    byReferee.settledBy = QStringLiteral("arbiter");
    Escrow releasedByReferee = escrowWith(std::nullopt, std::nullopt, EscrowStatus::released);
    releasedByReferee.settledBy = QStringLiteral("arbiter");
    const Case cases[] = {
        {byReferee, me, "Refunded by the referee", "muted"},
        {escrowWith(V::cancel, V::cancel, EscrowStatus::cancelled), me, "Cancelled, refunded", "muted"},
        {releasedByReferee, me, "Released by the referee", "success"},
        {escrowWith(V::release, V::release, EscrowStatus::released), me, "Released", "success"},
        {escrowWith(V::release, std::nullopt), stranger, "Open", "warning"},
        {escrowWith(std::nullopt, std::nullopt), me, "Open: no approvals yet", "warning"},
        {escrowWith(std::nullopt, V::cancel), me, "Waiting for you", "accent"},
        {escrowWith(std::nullopt, V::cancel, EscrowStatus::open, false), me, "Waiting for you", "accent"},
        {escrowWith(V::release, V::cancel), me, "You disagree: release or cancel?", "accent"},
        {escrowWith(V::release, std::nullopt), me, "Waiting for the other party", "warning"},
    };
    // The open cases cover who has to act next. The accent tone marks those where this wallet is
    // asked to decide, including a disagreement, in which both have voted but differently; warning
    // marks an open escrow that asks nothing of the viewer in particular.
    for (const Case &c : cases) {
        const EscrowStatusText s = escrowStatusText(c.escrow, c.who);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.tone, c.tone) << c.text;
    }
}

TEST_F(EscrowRulesTest, NewEscrowAmountRulesInOrder)
{
    // One form serves the whole table, as it would while a user keeps typing, so a row also shows
    // that the error of the row before has gone.
    NewEscrowModel form;
    form.attach(controller, &service);
    // The state to set, the input, and the two lines expected under the amount. An empty balance
    // means the wallet does not know it yet; an empty id means the identity is unknown, and then
    // no limit applies and no limit line shows.
    struct Case {
        QString denom;
        const char *amount;
        std::optional<BigInt> balance;
        std::optional<IdentityInfo> id;
        QString error;
        QString limitLine;
    };
    const QString notEnough = QStringLiteral("Not enough Qelt to cover this and the 0.25 fee");
    const QString limit5 = QStringLiteral("Your Digital ID lets you put up to 5 Qelt in one escrow.");
    // The rows sit on both sides of each bound. With 10'000 qelm, 9.75 needs 9'750 + 250 = 10'000
    // and passes, while 9.751 needs 10'001 and fails. An unknown balance raises no error, even for
    // 1000. At a limit of 5'000, exactly 5 passes and shows the limit line; 5.001 turns it into an
    // error and the line goes. Tokens are outside the limit and are checked against their own
    // balance, but the fee is still paid in Qelt, so 249 qelm stops a transfer of 20 GOLD.
    const Case cases[] = {
        {"qelm", "", 10'000, std::nullopt, "", ""},
        {"qelm", "abc", 10'000, std::nullopt, "A number with up to 3 decimals", ""},
        {"qelm", "1.2345", 10'000, std::nullopt, "A number with up to 3 decimals", ""},
        {"qelm", "0", 10'000, std::nullopt, "Enter more than 0", ""},
        {"qelm", "9.75", 10'000, std::nullopt, "", ""},
        {"qelm", "9.751", 10'000, std::nullopt, notEnough, ""},
        {"qelm", "1000", std::nullopt, std::nullopt, "", ""},
        {"qelm", "5", 10'000, identity(5'000), "", limit5},
        {"qelm", "5.001", 10'000, identity(5'000, IdentityLevel::verified),
         "Above your limit of 5 Qelt per transaction (Verified)", ""},
        {kGold, "1.5", 10'000, identity(5'000), "", ""},
        {kGold, "1.555", 10'000, std::nullopt, "A number with up to 2 decimals", ""},
        {kGold, "20.01", 10'000, std::nullopt, "You have 20 GOLD", ""},
        {kGold, "20", 249, std::nullopt, "You need 0.25 Qelt for the network fee", ""},
        {kCocoa, "1.5", 10'000, std::nullopt, "A number with up to 0 decimals", ""},
        {kCocoa, "7", 10'000, std::nullopt, "", ""},
    };
    // GOLD holds 2'000 units at 2 decimals, so 20 is the most that fits and 20.01 is too much.
    // COCOA has no decimals: its whole balance of 7 may go, but 1.5 is refused for its form.
    State::setTokens(controller, {token(kGold, QStringLiteral("GOLD"), 2, 2'000), token(kCocoa, QStringLiteral("COCOA"), 0, 7)});
    for (const Case &c : cases) {
        // Balance and identity are set for each row, also when empty, so nothing carries over from
        // the row before. The asset is picked before the amount is typed because a pick clears the
        // amount.
        State::setBalance(controller, c.balance);
        State::setIdentity(controller, c.id);
        form.pickAsset(c.denom);
        form.setAmount(QString::fromLatin1(c.amount));
        EXPECT_EQ(form.amountError(), c.error) << c.amount;
        EXPECT_EQ(form.limitLine(), c.limitLine) << c.amount;
    }
}

TEST_F(EscrowRulesTest, NewEscrowReceiverDescriptionPickerAndReview)
{
    NewEscrowModel form;
    form.attach(controller, &service);
    State::setBalance(controller, BigInt(100'000));
    State::setTokens(controller, {token(kGold, QStringLiteral("GOLD"), 2, 2'000)});

    // Receiver input is judged after trimming: two leading spaces do not hide the wallet's own
    // address, and a pasted line break after a good address does no harm.
    form.setReceiver(QStringLiteral("cosmos1abc"));
    EXPECT_EQ(form.receiverError(), "Not a valid address (cosmos1…)");
    form.setReceiver(QStringLiteral("  ") + me);
    EXPECT_EQ(form.receiverError(), "That is this wallet. The receiver must be someone else.");
    form.setReceiver(other + QStringLiteral("\n"));
    EXPECT_EQ(form.receiverError(), "");
    form.setAmount(QStringLiteral("12.5"));
    form.setDescription(QStringLiteral("Laptop\nArlen"));
    // Receiver and amount are already good here, so the description alone blocks the review. A
    // line break inside the text is refused, whereas spaces around it are merely cut off, as the
    // "Laptop, Arlen" row shows below.
    EXPECT_EQ(form.descriptionError(), "Keep it on one line");
    EXPECT_FALSE(form.canReview());
    // review() itself gives a null value while the form has an error, so the sheet cannot be built
    // from input that canReview() rejects.
    EXPECT_TRUE(form.review().isNull());
    form.setDescription(QStringLiteral("  Laptop, Arlen  "));
    ASSERT_TRUE(form.canReview());

    const QVariantMap sheet = form.review().toMap();
    EXPECT_EQ(sheet.value("heading"), "Create escrow");
    EXPECT_EQ(sheet.value("bigText"), "12.5 Qelt");
    EXPECT_EQ(sheet.value("button"), "Confirm and create");
    const QVariantList rows = sheet.value("rows").toList();
    // The size is asserted, not just expected, because the lines after it index into the list.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].toMap().value("value"), shortAddress(other, 12, 6));
    EXPECT_EQ(rows[1].toMap().value("value"), "Laptop, Arlen");
    EXPECT_EQ(rows[2].toMap().value("label"), "Leaves your wallet now");
    // Amount and fee are both in Qelt, so they are added up: 12'500 + 250 = 12'750.
    EXPECT_EQ(rows[2].toMap().value("value"), "12.75 Qelt with the fee");

    // Picking a token clears the amount; the picker marks the current one.
    form.pickAsset(kGold);
    // An amount typed for one asset means something else in another with different decimals, so it
    // does not survive the change; receiver and description do, which is why setting an amount is
    // enough for the next review.
    EXPECT_EQ(form.amount(), "");
    EXPECT_EQ(form.assetSubtitle(), "You have 20 GOLD");
    const QVariantList picker = form.assetRows();
    ASSERT_EQ(picker.size(), 2);
    EXPECT_EQ(picker[0].toMap().value("subtitle"), "100 Qelt");
    EXPECT_FALSE(picker[0].toMap().value("current").toBool());
    EXPECT_TRUE(picker[1].toMap().value("current").toBool());
    form.setAmount(QStringLiteral("3"));
    // The token leaves the wallet without the fee mixed in, since that is paid in a different
    // unit; compare the Qelt row above.
    const QVariantList tokenRows = form.review().toMap().value("rows").toList();
    EXPECT_EQ(tokenRows.last().toMap().value("value"), "3 GOLD");
}

TEST_F(EscrowRulesTest, DetailActionsFollowVotesFeeAndRole)
{
    EscrowDetailModel detail;
    detail.attach(controller, service);
    // The same id as in escrowWith. The escrow itself comes in through setPreloaded, so the page's
    // rules can be read at once without a node.
    detail.setEscrowId(9);
    // 1 Qelt, well above the 250 qelm fee, so the checks up to the short balance depend on votes
    // and role alone.
    State::setBalance(controller, BigInt(1'000));

    // No votes: both approvals and no withdrawal.
    detail.setPreloaded(QVariant::fromValue(escrowWith(std::nullopt, std::nullopt)));
    EXPECT_TRUE(detail.isParty());
    EXPECT_TRUE(detail.canRelease());
    EXPECT_TRUE(detail.canCancel());
    EXPECT_FALSE(detail.hasVoted());
    EXPECT_EQ(detail.sheet(QStringLiteral("release")).toMap().value("explanation"),
              QStringLiteral("Nothing moves until %1 also approves release. You can withdraw your approval until then.")
                  .arg(shortAddress(other, 10, 4)));
    // sheet() follows the same rules as the buttons: an action that is not open to this viewer
    // gives a null value, here a withdrawal with no vote to withdraw.
    EXPECT_TRUE(detail.sheet(QStringLiteral("withdraw")).isNull());
    EXPECT_TRUE(detail.sheet(QStringLiteral("pay")).isNull()) << "not the referee";

    // Approved release: that button says so and is off; cancel and withdrawal stay on.
    detail.setPreloaded(QVariant::fromValue(escrowWith(EscrowVote::release, std::nullopt)));
    EXPECT_EQ(detail.releaseLabel(), "You approved release");
    EXPECT_FALSE(detail.canRelease());
    EXPECT_TRUE(detail.canCancel());
    // Having voted release does not bind this wallet: it can still approve cancel or take its
    // approval back while the escrow is open.
    EXPECT_TRUE(detail.canWithdraw());
    const QVariantMap withdraw = detail.sheet(QStringLiteral("withdraw")).toMap();
    EXPECT_EQ(withdraw.value("heading"), "Withdraw approval");
    EXPECT_EQ(withdraw.value("button"), "Withdraw my approval");

    // The other party approved cancel: my cancel settles at once.
    detail.setPreloaded(QVariant::fromValue(escrowWith(std::nullopt, EscrowVote::cancel)));
    // A matching second vote settles the escrow, so the sheet names the amount and where it goes
    // rather than saying that nothing moves yet.
    EXPECT_EQ(detail.sheet(QStringLiteral("cancel")).toMap().value("explanation"),
              "The other party has already approved cancel, so 12.5 Qelt goes back to the sender now.");

    // Short of the fee: everything off and the red line.
    State::setBalance(controller, BigInt(249));
    // 249 is one unit below the fee. The balance changed without a new setPreloaded, so the page
    // works from the controller's present balance.
    EXPECT_TRUE(detail.feeShort());
    EXPECT_FALSE(detail.canRelease());
    EXPECT_FALSE(detail.canCancel());
    EXPECT_TRUE(detail.sheet(QStringLiteral("release")).isNull());
    State::setBalance(controller, std::nullopt);
    EXPECT_TRUE(detail.feeShort()) << "an unknown balance counts as 0";

    // A settled escrow offers nothing; the rows lose the decisions.
    State::setBalance(controller, BigInt(1'000));
    // The balance is back above the fee first, so what switches the actions off here is the
    // settled status and not a missing fee.
    detail.setPreloaded(QVariant::fromValue(escrowWith(EscrowVote::release, EscrowVote::release, EscrowStatus::released)));
    EXPECT_FALSE(detail.isOpen());
    EXPECT_FALSE(detail.canCancel());
    QStringList labels;
    for (const QVariant &row : detail.rows())
        labels.append(row.toMap().value("label").toString());
    EXPECT_EQ(labels, (QStringList{"Sender", "Receiver"}));
    // The row shows "You" for this wallet, but copying it still gives the full address.
    EXPECT_EQ(detail.rows().first().toMap().value("value"), "You");
    EXPECT_EQ(detail.rows().first().toMap().value("copy"), me);
}

} // namespace
} // namespace qelt

// ---- the list model against a devnet ------------------------------------------------------

namespace qelt {
namespace {

TEST(EscrowListModelTest, AppendsOlderPagesInPlace)
{
    using namespace std::chrono_literals;
    // The node must exist before the store is filled, because its URL goes in there; init() then
    // starts the wallet from the stored endpoint and phrase.
    testing::TestDevnet devnet(devnet::Genesis::demo(), 200ms);
    const QList<devnet::DemoAccount> demo = devnet::demoAccounts();
    MemorySecureStore store;
    store.set(QStringLiteral("qelt.endpoint"), devnet.url());
    store.set(QStringLiteral("qelt.mnemonic"), demo[0].phrase);
    WalletController controller(store);
    controller.setClientSetup([](CosmosClient &c) { c.setPollInterval(100ms); });
    testing::waitTask(controller.init());
    EscrowService service(controller);
    QList<EncodedMsg> messages;
    // 31 escrows are one more than the first page's 30 rows, so the older page holds exactly one.
    // They go out in a single transaction, hence a gas limit of 31 times that of one escrow.
    for (int i = 1; i <= 31; ++i)
        messages.append(msgEscrowCreate(1'000 + i, QStringLiteral("qelm"), QStringLiteral("Lot %1").arg(i),
                                        demo[1].address, demo[0].address));
    testing::waitTask(controller.submit(messages, {}, 31 * escrowGasLimit));

    Toasts toasts(nullptr);
    EscrowListModel model;
    // Attached before the first load, the tester follows each change the model signals and aborts
    // the test as soon as the signals and the rows disagree.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.attach(controller, service, &toasts);
    model.load();
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return model.loaded(); }, 20000));
    EXPECT_EQ(model.rowCount(), 30);
    EXPECT_TRUE(model.moreMayExist());
    // Newest first: Lot 31 was created last and has id 31, so it leads, and Lot 1 ends up at index
    // 30.
    EXPECT_EQ(model.data(model.index(0), EscrowListModel::DescriptionRole), "Lot 31");
    EXPECT_EQ(model.data(model.index(0), EscrowListModel::CounterpartyLineRole),
              QStringLiteral("To %1 · #31").arg(shortAddress(demo[1].address, 10, 4)));

    // The spies start after the first page is in, so they count what loadMore() does and nothing
    // before it.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.loadMore();
    // The flag is up as soon as loadMore() returns, so the wait below cannot end before the
    // loading has begun.
    EXPECT_TRUE(model.loadingMore());
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return !model.loadingMore(); }, 20000));
    EXPECT_EQ(model.rowCount(), 31);
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries parent, first and last. First and last are both 30: one row added
    // behind the existing 0 to 29. A reset instead would make an attached view rebuild its rows.
    EXPECT_EQ(inserted.first().at(1).toInt(), 30);
    EXPECT_EQ(inserted.first().at(2).toInt(), 30);
    EXPECT_EQ(reset.count(), 0);
    // The second page came back with a single row, so there is nothing older to ask for.
    EXPECT_FALSE(model.moreMayExist());
    EXPECT_EQ(model.data(model.index(30), EscrowListModel::DescriptionRole), "Lot 1");

    // A screen closed without a change reloads nothing; a failed reload keeps the rows and says why.
    model.childClosed(false);
    EXPECT_FALSE(model.loading());
    devnet.node().stop();
    // With true the model reloads, this time against a stopped node. The 31 rows, older page
    // included, stay in place beside the error.
    model.childClosed(true);
    ASSERT_TRUE(qelt::testing::waitUntil([&] { return !model.loading(); }, 30000));
    EXPECT_FALSE(model.error().isEmpty());
    EXPECT_EQ(model.rowCount(), 31);
}

} // namespace
} // namespace qelt
