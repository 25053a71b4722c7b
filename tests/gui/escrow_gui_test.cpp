// The escrow screens in the real window against a devnet of the demo network: the hub,
// the list with its paging, the new escrow form with its errors and review, and the
// detail page in each state, driven by clicks and keys. The other party and the referee
// act from wallets of the test beside the window.

#include "wallet_window_test.h"

#include "core/amounts.h"
#include "core/client.h"
#include "core/escrow/escrow.h"
#include "core/format.h"
#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/escrow_service.h"
#include "wallet/wallet_controller.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace qelt::testing {
namespace {

using namespace std::chrono_literals;

// A wallet of the test, beside the window: the other party or the referee.
struct SideWallet {
    // Members are destroyed in reverse order, so the service goes before the controller it was
    // built on, and the controller before its store. Keep this order when adding members.
    MemorySecureStore store;
    std::unique_ptr<WalletController> controller;
    std::unique_ptr<EscrowService> escrow;

    // Brings the wallet up completely before returning. Endpoint and phrase are stored before the
    // controller is created and initialised, so that it starts on the devnet with the given
    // account.
    void open(const QString &endpoint, const QString &phrase)
    {
        store.set(QStringLiteral("qelt.endpoint"), endpoint);
        store.set(QStringLiteral("qelt.mnemonic"), phrase);
        controller = std::make_unique<WalletController>(store);
        // Set before init() so that the client used from the start already polls at this short
        // interval, which keeps the waits of the tests brief.
        controller->setClientSetup([](CosmosClient &c) { c.setPollInterval(100ms); });
        waitTask(controller->init());
        escrow = std::make_unique<EscrowService>(*controller);
    }
};

// GoogleTest builds a new fixture for each test, so the tests start with their own devnet and
// three fresh wallets, and escrows of one test do not show up in another.
class EscrowGuiTest : public WalletWindowTest {
protected:
    // The devnet has to be running before the wallets open, since they take its address. The order
    // of the demo accounts fixes the roles: 0 is the sender, 1 the other party and 2 the referee.
    EscrowGuiTest() : devnet(devnet::Genesis::demo(), 300ms)
    {
        const QList<devnet::DemoAccount> demo = devnet::demoAccounts();
        sender.open(devnet.url(), demo[0].phrase);
        other.open(devnet.url(), demo[1].phrase);
        referee.open(devnet.url(), demo[2].phrase);
    }

    // Several sheets can carry this object name at once, hidden ones among them, so the visible
    // one is picked. The result is null when none is showing.
    static QObject *sheet(AppWindow &w)
    {
        for (QObject *o : w.view().contentItem()->findChildren<QObject *>(QStringLiteral("escrowConfirmSheet"))) {
            if (o->property("visible").toBool())
                return o;
        }
        return nullptr;
    }
    // Being marked as opened is not enough, as the sheet may still be sliding and a click would
    // miss its button. It counts as ready when its bottom edge meets the bottom of the window: in
    // a window 800 high, a sheet 500 high must have reached y 300, give or take a pixel.
    static bool waitSheet(AppWindow &w)
    {
        return w.waitUntil([&] {
            QObject *s = sheet(w);
            if (!s || !s->property("opened").toBool())
                return false;
            const qreal bottom = s->property("y").toReal() + s->property("height").toReal();
            return std::abs(bottom - w.view().height()) < 1.0;
        });
    }
    // Asks for shown() as well as the text, so the message of a toast that has already gone does
    // not count. The long limit leaves room for a transaction to be confirmed.
    static bool waitToast(AppWindow &w, const QString &text)
    {
        return w.waitUntil([&] { return w.app().toasts().shown() && w.app().toasts().message() == text; }, 30000);
    }
    static bool waitText(AppWindow &w, const QString &name, const QString &text)
    {
        // The item is looked up anew on each try, because the page may not have created it yet.
        return w.waitUntil([&] {
            QQuickItem *item = w.find(name);
            return item && item->property("text").toString() == text;
        }, 20000);
    }
    static void clearField(AppWindow &w, const QString &name)
    {
        // The click gives the field the focus for the keys that follow. It keeps the focus
        // afterwards, so callers type the new value straight away.
        w.click(name);
        QTest::keyClick(&w.view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&w.view(), Qt::Key_Backspace);
    }
    // Asks for the action of a button in its sheet, then confirms it.
    void act(AppWindow &w, const QString &button, const QString &heading)
    {
        // The sheet must have settled before its heading is read and its button clicked. A failed
        // ASSERT leaves just this helper and the calling test runs on, so look at the first
        // failure when several are reported. What the transaction brings is for the caller to wait
        // for.
        w.click(button);
        ASSERT_TRUE(waitSheet(w));
        EXPECT_EQ(text(w, QStringLiteral("escrowConfirmHeading")), heading);
        w.click(QStringLiteral("escrowConfirmButton"));
    }
    // From the list: the number button, the number typed and Enter.
    void openByNumber(AppWindow &w, qint64 id)
    {
        // Works from the list alone, where this button is. It waits for the detail screen but not
        // for its content: an unknown number gets this far too, so callers wait for a status or an
        // error next.
        w.click(QStringLiteral("openByNumberButton"));
        ASSERT_TRUE(w.waitFor(QStringLiteral("escrowNumberField")));
        // Typed characters go to whatever has the focus, so the window has to come to rest before
        // the number is entered.
        w.settle();
        w.typeText(QString::number(id));
        QTest::keyClick(&w.view(), Qt::Key_Return);
        ASSERT_TRUE(w.waitFor(QStringLiteral("escrowDetailScreen")));
    }
    // Opens the window on the escrow list, as the demo account or as the wallet of the given
    // phrase. It returns a value, which rules out ASSERT macros here, so a failed wait is recorded
    // and the function carries on.
    std::unique_ptr<AppWindow> openList(const QString &phrase = QString())
    {
        // The phrase has to be in the store before the window is created.
        if (!phrase.isEmpty())
            store.set(QStringLiteral("qelt.mnemonic"), phrase);
        std::unique_ptr<AppWindow> w;
        if (phrase.isEmpty()) {
            w = openDemo(devnet.url());
        } else {
            w = std::make_unique<AppWindow>(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()});
            EXPECT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
            // The fee check needs the balance.
            EXPECT_TRUE(w->waitUntil([&] { return w->app().controller().loaded(); }, 20000));
        }
        // Goes to the hub directly; the way through the side menu is covered by the first test.
        w->app().navigation().push(QStringLiteral("ContractsScreen"));
        w->click(QStringLiteral("escrowTile"));
        EXPECT_TRUE(w->waitFor(QStringLiteral("escrowListScreen")));
        return w;
    }

    // Declared before the wallets, so it is constructed first and destroyed last and the node
    // outlives the controllers that talk to it.
    TestDevnet devnet;
    SideWallet sender;
    SideWallet other;
    SideWallet referee;
};

// Follows one escrow through its states: open, waiting for the other party, open again after the
// withdrawal, waiting for you, disagreement, and finally the refund by the referee. Each step
// needs the state left by the one before it.
TEST_F(EscrowGuiTest, CreateVoteWithdrawAndSettleByClicksAndKeys)
{
    auto w = openDemo(devnet.url());
    const QString receiver = other.controller->address();

    // The side menu offers Contracts now that the screens exist.
    w->click(QStringLiteral("menuButton"));
    QQuickItem *drawerMenu = w->waitFor(QStringLiteral("drawerMenu"));
    ASSERT_TRUE(drawerMenu);
    // The drawer slides in from the side, and its menu is in place once its left edge is at 0.
    // Clicking an entry earlier could hit the wrong spot.
    ASSERT_TRUE(w->waitUntil([&] { return drawerMenu->mapToScene(QPointF(0, 0)).x() == 0; }));
    QTest::qWait(300);
    w->click(QStringLiteral("menu_contracts"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("contractsScreen")));
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "Contracts");
    w->screenshot(QStringLiteral("escrow-hub"));

    w->click(QStringLiteral("escrowTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("escrowListEmpty")));
    EXPECT_TRUE(w->find(QStringLiteral("howEscrowWorks")));
    w->screenshot(QStringLiteral("escrow-list-empty"));

    // The form: every rule's error shows under its field and Review stays off.
    w->click(QStringLiteral("newEscrowButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("newEscrowScreen")));
    EXPECT_FALSE(enabled(*w, QStringLiteral("escrowReviewButton")));
    w->click(QStringLiteral("receiverField"));
    // The wallet's own address is well formed, so the error comes from the rule against paying
    // oneself and not from a check of the format.
    w->typeText(w->app().controller().address());
    EXPECT_EQ(text(*w, QStringLiteral("receiverError")), "That is this wallet. The receiver must be someone else.");
    w->click(QStringLiteral("escrowAmountField"));
    // Four decimals are one more than the native coin has.
    w->typeText(QStringLiteral("1.2345"));
    EXPECT_EQ(text(*w, QStringLiteral("escrowAmountError")), "A number with up to 3 decimals");
    w->click(QStringLiteral("descriptionField"));
    // One character past the limit. The counter goes on to show 141, so the field keeps the
    // surplus text instead of cutting it off.
    w->typeText(QString(141, QLatin1Char('x')));
    EXPECT_EQ(text(*w, QStringLiteral("descriptionError")), "At most 140 characters");
    EXPECT_EQ(text(*w, QStringLiteral("descriptionCounter")), "141 / 140");
    EXPECT_FALSE(enabled(*w, QStringLiteral("escrowReviewButton")));
    w->screenshot(QStringLiteral("escrow-form-errors"));

    // The wrong values have to be removed first, or the new text would be added to them.
    clearField(*w, QStringLiteral("receiverField"));
    w->typeText(receiver);
    clearField(*w, QStringLiteral("escrowAmountField"));
    w->typeText(QStringLiteral("12.5"));
    clearField(*w, QStringLiteral("descriptionField"));
    w->typeText(QStringLiteral("Laptop, Arlen, 14 November"));
    // A corrected field takes its error item away altogether, which is why the lookup is expected
    // to give null instead of an empty text.
    EXPECT_EQ(w->find(QStringLiteral("receiverError")), nullptr);
    EXPECT_EQ(w->find(QStringLiteral("escrowAmountError")), nullptr);
    ASSERT_TRUE(enabled(*w, QStringLiteral("escrowReviewButton")));
    w->screenshot(QStringLiteral("escrow-form-filled"));

    w->click(QStringLiteral("escrowReviewButton"));
    ASSERT_TRUE(waitSheet(*w));
    EXPECT_EQ(text(*w, QStringLiteral("escrowConfirmHeading")), "Create escrow");
    EXPECT_EQ(text(*w, QStringLiteral("escrowConfirmAmount")), "12.5 Qelt");
    // The amount and the fee together: 12.5 + 0.25 = 12.75.
    EXPECT_EQ(property(*w, QStringLiteral("escrowConfirmRow_Leaves your wallet now"), "value").toString(),
              "12.75 Qelt with the fee");
    EXPECT_EQ(property(*w, QStringLiteral("escrowConfirmFee"), "value").toString(), "0.25 Qelt");
    w->screenshot(QStringLiteral("escrow-form-review"));
    w->click(QStringLiteral("escrowConfirmButton"));
    // The stage text shows that the transaction is under way, and during that time the way back is
    // closed.
    ASSERT_TRUE(w->waitUntil([&] { return !text(*w, QStringLiteral("stageText")).isEmpty(); }));
    EXPECT_FALSE(enabled(*w, QStringLiteral("backButton")));
    // The result is ignored on purpose: this gives the sheet up to three seconds to leave before
    // the screenshot, and the test does not depend on it.
    w->waitUntil([&] { return !sheet(*w); }, 3000);
    w->screenshot(QStringLiteral("escrow-form-busy"));

    // Created: the toast, the form closed, the list reloaded with the new escrow.
    ASSERT_TRUE(waitToast(*w, QStringLiteral("Escrow created: 12.5 Qelt for %1.").arg(shortAddress(receiver, 10, 4))));
    ASSERT_TRUE(w->waitFor(QStringLiteral("escrowCard_0"), 20000));
    // The contract assigns the number, so it is read from the list of the sender's own wallet. By
    // now the card has appeared, so the list is not empty.
    const qint64 id = waitTask(sender.escrow->escrows()).constFirst().id;
    EXPECT_EQ(property(*w, QStringLiteral("escrowCard_0"), "statusText").toString(), "Open: no approvals yet");
    EXPECT_EQ(property(*w, QStringLiteral("escrowCard_0"), "counterpartyLine").toString(),
              QStringLiteral("To %1 · #%2").arg(shortAddress(receiver, 10, 4)).arg(id));
    w->screenshot(QStringLiteral("escrow-list"));

    // The detail: approve release, then withdraw it.
    w->click(QStringLiteral("escrowCard_0"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("escrowDetailScreen")));
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), QStringLiteral("Escrow #%1").arg(id));
    ASSERT_TRUE(waitText(*w, QStringLiteral("escrowDetailStatus"), "Open: no approvals yet"));
    // There is nothing to withdraw until this wallet has approved something.
    EXPECT_FALSE(w->find(QStringLiteral("withdrawButton")));
    w->screenshot(QStringLiteral("escrow-detail-open"));

    act(*w, QStringLiteral("approveReleaseButton"), QStringLiteral("Approve release"));
    ASSERT_TRUE(waitToast(*w, QStringLiteral("Release approved. Waiting for the other party.")));
    // Toast and page are waited for separately, because the status changes when the page has
    // loaded the escrow again.
    ASSERT_TRUE(waitText(*w, QStringLiteral("escrowDetailStatus"), "Waiting for the other party"));
    // The chosen approval turns into a disabled label, while the opposite choice and the
    // withdrawal stay available as long as the escrow is not settled.
    EXPECT_EQ(text(*w, QStringLiteral("approveReleaseButton")), "You approved release");
    EXPECT_FALSE(enabled(*w, QStringLiteral("approveReleaseButton")));
    EXPECT_TRUE(enabled(*w, QStringLiteral("approveCancelButton")));
    EXPECT_TRUE(enabled(*w, QStringLiteral("withdrawButton")));
    w->screenshot(QStringLiteral("escrow-detail-waiting-other"));

    act(*w, QStringLiteral("withdrawButton"), QStringLiteral("Withdraw approval"));
    ASSERT_TRUE(waitToast(*w, QStringLiteral("Approval withdrawn.")));
    ASSERT_TRUE(waitText(*w, QStringLiteral("escrowDetailStatus"), "Open: no approvals yet"));

    // The other party approves cancel meanwhile; leaving with Escape reloads the list.
    waitTask(other.escrow->escrowVote(id, EscrowVote::cancel, {}));
    // The vote of the other party was awaited above, so it is on the chain before the list
    // reloads.
    QTest::keyClick(&w->view(), Qt::Key_Escape);
    ASSERT_TRUE(w->waitFor(QStringLiteral("escrowListScreen")));
    // The card may still show its former status when the list comes back, hence the wait instead
    // of a single look.
    ASSERT_TRUE(w->waitUntil([&] {
        return property(*w, QStringLiteral("escrowCard_0"), "statusText").toString() == "Waiting for you";
    }));
    w->screenshot(QStringLiteral("escrow-list-waiting"));

    openByNumber(*w, id);
    ASSERT_TRUE(waitText(*w, QStringLiteral("escrowDetailStatus"), "Waiting for you"));
    // The object name contains the row's label, so changing the label on the page breaks this
    // lookup.
    EXPECT_EQ(property(*w, QStringLiteral("escrowRow_Receiver's decision"), "value").toString(), "Approved cancel");
    w->screenshot(QStringLiteral("escrow-detail-waiting-you"));

    // The sender's release now meets the receiver's cancel. Two different votes settle nothing,
    // and the escrow stays open for the referee.
    act(*w, QStringLiteral("approveReleaseButton"), QStringLiteral("Approve release"));
    ASSERT_TRUE(waitText(*w, QStringLiteral("escrowDetailStatus"), "You disagree: release or cancel?"));
    w->screenshot(QStringLiteral("escrow-detail-disagree"));

    // The referee refunds; the page shows it after leaving and opening again.
    waitTask(referee.escrow->escrowResolve(id, {}, false));
    // The page that was open does not follow changes made by other wallets, so it is left and
    // opened again to load the settled state.
    QTest::keyClick(&w->view(), Qt::Key_Escape);
    ASSERT_TRUE(w->waitFor(QStringLiteral("escrowListScreen")));
    openByNumber(*w, id);
    ASSERT_TRUE(waitText(*w, QStringLiteral("escrowDetailStatus"), "Refunded by the referee"));
    // Once settled, the buttons and the explanation are gone and a row about the settlement takes
    // their place.
    EXPECT_FALSE(w->find(QStringLiteral("partyActions")));
    EXPECT_FALSE(w->find(QStringLiteral("howEscrowWorks")));
    EXPECT_TRUE(w->find(QStringLiteral("escrowRow_Settled")));
    w->screenshot(QStringLiteral("escrow-detail-refunded"));
}

// While a payment is pending, the escrow's confirmation says so and waits for the tick.
TEST_F(EscrowGuiTest, APendingPaymentIsWarnedOfBeforeAnEscrowIsCreated)
{
    auto w = openList();
    // Leaves a payment pending in this window; its summary is what the warning has to quote.
    const PendingTx pending = w->keepPendingPayment(other.controller->address());
    w->click(QStringLiteral("newEscrowButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("newEscrowScreen")));
    w->click(QStringLiteral("receiverField"));
    w->typeText(other.controller->address());
    w->click(QStringLiteral("escrowAmountField"));
    w->typeText(QStringLiteral("3"));
    w->click(QStringLiteral("descriptionField"));
    w->typeText(QStringLiteral("Deposit"));
    ASSERT_TRUE(enabled(*w, QStringLiteral("escrowReviewButton")));
    w->click(QStringLiteral("escrowReviewButton"));
    ASSERT_TRUE(waitSheet(*w));
    // Only the beginning is compared, up to the word after the summary; the rest of the sentence
    // is left open.
    EXPECT_TRUE(text(*w, QStringLiteral("pendingWarningText")).startsWith(pending.summary + QStringLiteral(" from ")));
    // All fields are valid at this point, so the missing tick is what holds the button back.
    EXPECT_FALSE(enabled(*w, QStringLiteral("escrowConfirmButton")));
    w->screenshot(QStringLiteral("escrow-confirm-pending-warning"));
    w->click(QStringLiteral("pendingTick"));
    // The test stops before confirming, so no escrow is created.
    EXPECT_TRUE(enabled(*w, QStringLiteral("escrowConfirmButton")));
}

// The referee is not a party to the escrow, so its own list stays empty although the escrow
// exists, and the number is its way to the page.
TEST_F(EscrowGuiTest, RefereeSettlesFromItsOwnWallet)
{
    const QString token = QStringLiteral("asset/%1/carnival-coin").arg(sender.controller->address());
    // The token has two decimals, so 1550 units are the 15.5 CRNV expected on the page; with the
    // three decimals of the native coin it would be 1.55.
    waitTask(sender.escrow->escrowCreate(1'550, token, QStringLiteral("Stall rent"), {}, other.controller->address()));
    const qint64 id = waitTask(sender.escrow->escrows()).constFirst().id;

    // The window runs on the same account as the referee wallet beside it.
    auto w = openList(devnet::demoAccounts().at(2).phrase);
    ASSERT_TRUE(w->waitFor(QStringLiteral("escrowListEmpty")));
    // A number the contract does not know: its answer in place of the page.
    openByNumber(*w, id + 1000);
    // The detail screen itself did open, which is why openByNumber passed; the error fills the
    // place of the escrow.
    ASSERT_TRUE(w->waitFor(QStringLiteral("escrowDetailError")));
    EXPECT_TRUE(text(*w, QStringLiteral("escrowDetailError")).contains(QStringLiteral("not found")));
    w->screenshot(QStringLiteral("escrow-detail-error"));
    // Back to the list, since the button for entering a number is there.
    QTest::keyClick(&w->view(), Qt::Key_Escape);
    ASSERT_TRUE(w->waitFor(QStringLiteral("escrowListScreen")));
    openByNumber(*w, id);
    // Somebody who is not a party sees the bare "Open", where the sender in the first test read
    // "Open: no approvals yet".
    ASSERT_TRUE(waitText(*w, QStringLiteral("escrowDetailStatus"), "Open"));
    EXPECT_EQ(text(*w, QStringLiteral("escrowDetailAmount")), "15.5 CRNV");
    // The referee has its own panel. It gets neither the buttons of the parties nor the line for
    // people who have no part in the escrow.
    EXPECT_TRUE(w->find(QStringLiteral("refereePanel")));
    EXPECT_FALSE(w->find(QStringLiteral("partyActions")));
    EXPECT_FALSE(w->find(QStringLiteral("notPartyLine")));
    EXPECT_TRUE(w->find(QStringLiteral("escrowRow_Token")));
    w->screenshot(QStringLiteral("escrow-detail-referee"));

    act(*w, QStringLiteral("payReceiverButton"), QStringLiteral("Referee: pay the receiver"));
    ASSERT_TRUE(waitToast(*w, QStringLiteral("Released by the referee.")));
    ASSERT_TRUE(waitText(*w, QStringLiteral("escrowDetailStatus"), "Released by the referee"));
    // A settled escrow offers no further decision, so the panel has to vanish with the status
    // change.
    EXPECT_FALSE(w->find(QStringLiteral("refereePanel")));
    w->screenshot(QStringLiteral("escrow-detail-released"));
}

TEST_F(EscrowGuiTest, ThirtyOneEscrowsLoadAsThirtyThenOne)
{
    // All 31 escrows go into one transaction, which is much quicker than 31 separate ones. Their
    // descriptions run from "Lot 1" to "Lot 31" so the order in the list can be checked.
    QList<EncodedMsg> messages;
    for (int i = 1; i <= 31; ++i)
        messages.append(msgEscrowCreate(1'000 + i, QStringLiteral("qelm"), QStringLiteral("Lot %1").arg(i),
                                        other.controller->address(), sender.controller->address()));
    // The gas limit covers a single escrow, so it is multiplied by the number of messages.
    waitTask(sender.controller->submit(messages, {}, 31 * escrowGasLimit));

    auto w = openList();
    QQuickItem *list = w->waitFor(QStringLiteral("escrowList"), 20000);
    QQuickItem *scroller = w->waitFor(QStringLiteral("escrowScroller"));
    ASSERT_TRUE(list && scroller);
    // One page holds 30 escrows, so a total of 31 is the smallest that needs a second page.
    ASSERT_TRUE(w->waitUntil([&] { return list->property("count").toInt() == 30; }));
    // Settling first lets the content height take in the rows just laid out. The last position is
    // the content height less the visible height: 3000 of content in a view of 700 gives 2300.
    const auto toEnd = [&] {
        w->settle();
        scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    };
    toEnd();
    ASSERT_TRUE(w->waitFor(QStringLiteral("loadOlderButton")));
    w->screenshot(QStringLiteral("escrow-list-more"));
    w->click(QStringLiteral("loadOlderButton"));
    ASSERT_TRUE(w->waitUntil([&] { return list->property("count").toInt() == 31; }));
    // The list has grown by one card, so the earlier position is no longer the end.
    toEnd();
    // With everything loaded there is nothing older to ask for, and the button must go.
    EXPECT_TRUE(w->waitUntil([&] { return !w->find(QStringLiteral("loadOlderButton")); }));
    w->screenshot(QStringLiteral("escrow-list-all"));
    // Indexes start at 0, so card 30 is the last of the 31. It holds the escrow created first,
    // which shows that the list runs from newest to oldest.
    EXPECT_EQ(property(*w, QStringLiteral("escrowCard_30"), "description").toString(), "Lot 1");

    // With the node gone, the list says so and offers to try again.
    QTest::keyClick(&w->view(), Qt::Key_Escape);
    ASSERT_TRUE(w->waitFor(QStringLiteral("contractsScreen")));
    // The node stops after the list has been left, so opening it again needs a load that fails.
    // This comes last because nothing on this devnet works afterwards.
    devnet.node().stop();
    w->click(QStringLiteral("escrowTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("escrowListError"), 30000));
    EXPECT_TRUE(w->find(QStringLiteral("tryAgainButton")));
    // Cards from the earlier successful load must not remain beside the error.
    EXPECT_FALSE(w->find(QStringLiteral("escrowCard_0")));
    w->screenshot(QStringLiteral("escrow-list-error"));
}

} // namespace
} // namespace qelt::testing
