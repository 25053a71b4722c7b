// The send screen, its sheets and the success screen in the real window, against a devnet
// of the demo network opened with the demo phrase.

#include "wallet_window_test.h"

#include "core/amounts.h"
#include "core/client.h"
#include "core/format.h"
#include "core/tx.h"
#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"
#include "screens/send/send_screen_model.h"
#include "support/devnet_fixture.h"
#include "support/node_proxy.h"
#include "support/wait_task.h"
#include "wallet/wallet_controller.h"

#include <QFile>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace qelt::testing {
namespace {

using namespace std::chrono_literals;

// Fixture of the send tests: a devnet of its own for each test, a window on the send screen and
// helpers that work the fields by mouse and keys, so that the screen's own input handling is
// tested too.
class SendGuiTest : public WalletWindowTest {
protected:
    // Blocks every 2.5 s, so that the wait for the next block can be seen and pictured.
    SendGuiTest() : devnet(devnet::Genesis::demo(), 2500ms) {}

    // The demo wallet after its first refresh, with the send screen pushed on home.
    std::unique_ptr<AppWindow> openSend(const QString &denom = QStringLiteral("qelm"))
    {
        // The window is opened with the default wait for loaded data, so the balance and the
        // tokens are known before the send screen is pushed.
        auto w = openDemo(devnet.url());
        w->app().navigation().push(QStringLiteral("SendScreen"), {{QStringLiteral("denom"), denom}});
        EXPECT_TRUE(w->waitFor(QStringLiteral("sendScreen")));
        return w;
    }


    // Clicks into the fields and types at the cursor. Text already there is not removed, so a
    // field that has content needs clearField first. An empty memo leaves the memo field
    // untouched.
    void fill(AppWindow &w, const QString &recipient, const QString &amount, const QString &memo = QString())
    {
        w.click(QStringLiteral("recipientField"));
        w.typeText(recipient);
        w.click(QStringLiteral("amountField"));
        w.typeText(amount);
        if (!memo.isEmpty()) {
            w.click(QStringLiteral("memoField"));
            w.typeText(memo);
        }
    }

    // Empties a field by keys, leaving the focus in it.
    static void clearField(AppWindow &w, const QString &name)
    {
        w.click(name);
        // The keys go to the window and reach the item with the focus, which is why the click has
        // to come first.
        QTest::keyClick(&w.view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&w.view(), Qt::Key_Backspace);
    }

    // The member shares its name with the devnet namespace. Before a double colon C++ looks up
    // only namespaces and types, so devnet::demoAccounts() still means the namespace inside the
    // tests.
    TestDevnet devnet;
    // An address that the chain has never seen.
    const QString newAddress = testKey(QStringLiteral("send gui recipient")).address();
};

TEST_F(SendGuiTest, SendsQeltThroughTheSheetStagesAndSuccessScreen)
{
    auto w = openSend();
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "Send Qelt");
    EXPECT_EQ(text(*w, QStringLiteral("availableText")), "Available 1,000,000 Qelt");
    // With no amount typed the total is the flat fee alone.
    EXPECT_EQ(rowValue(*w, QStringLiteral("summaryTotal")), "0.25 Qelt");
    EXPECT_FALSE(enabled(*w, QStringLiteral("reviewButton")));
    // The demo wallet holds tokens, so the asset section shows.
    EXPECT_TRUE(w->find(QStringLiteral("assetButton")));
    w->screenshot(QStringLiteral("send-empty"));

    // The spaces around the memo are there to be trimmed: the sheet and the history record must
    // both show "lunch". The total is 12.5 + 0.25 = 12.75.
    fill(*w, newAddress, QStringLiteral("12.5"), QStringLiteral("  lunch  "));
    EXPECT_EQ(w->find(QStringLiteral("recipientError")), nullptr);
    EXPECT_EQ(w->find(QStringLiteral("amountError")), nullptr);
    EXPECT_EQ(rowValue(*w, QStringLiteral("summaryAmount")), "12.5 Qelt");
    EXPECT_EQ(rowValue(*w, QStringLiteral("summaryFee")), "0.25 Qelt");
    EXPECT_EQ(rowValue(*w, QStringLiteral("summaryTotal")), "12.75 Qelt");
    EXPECT_EQ(text(*w, QStringLiteral("limitLine")), "Send up to 1,000 Qelt per transaction");
    ASSERT_TRUE(enabled(*w, QStringLiteral("reviewButton")));
    w->screenshot(QStringLiteral("send-filled"));

    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "confirmSheet"));
    EXPECT_EQ(text(*w, QStringLiteral("confirmTitle")), "Confirm send");
    EXPECT_EQ(text(*w, QStringLiteral("confirmAmount")), "12.5 Qelt");
    EXPECT_EQ(rowValue(*w, QStringLiteral("confirmTo")), shortAddress(newAddress, 14, 8));
    EXPECT_EQ(rowValue(*w, QStringLiteral("confirmMemo")), "lunch");
    EXPECT_EQ(rowValue(*w, QStringLiteral("confirmFee")), "0.25 Qelt");
    EXPECT_EQ(rowValue(*w, QStringLiteral("confirmTotal")), "12.75 Qelt");
    w->screenshot(QStringLiteral("send-confirm"));

    // "Cancel" closes the sheet and sends nothing.
    w->click(QStringLiteral("cancelSendButton"));
    ASSERT_TRUE(waitClosed(*w, "confirmSheet"));
    // An enabled review button shows that cancelling started no transfer, since the button is
    // disabled while one is running.
    EXPECT_TRUE(enabled(*w, QStringLiteral("reviewButton")));
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "confirmSheet"));

    // The texts the button shows, in the order it shows them.
    auto *model = w->find(QStringLiteral("sendScreen"))->findChild<SendScreenModel *>();
    ASSERT_TRUE(model);
    QStringList shown;
    bool backEverEnabled = false;
    // The model signals for more than a change of stage, so a text is added only when it differs
    // from the last one. Each new stage also samples the back button, because one look at the end
    // could miss a moment when it was enabled.
    QObject::connect(model, &SendScreenModel::changed, model, [&] {
        QQuickItem *stage = w->find(QStringLiteral("stageText"));
        const QString now = stage ? stage->property("text").toString() : QString();
        if (!now.isEmpty() && (shown.isEmpty() || shown.last() != now)) {
            shown.append(now);
            backEverEnabled = backEverEnabled || w->find(QStringLiteral("backButton"))->isEnabled();
        }
    });
    w->click(QStringLiteral("confirmSendButton"));
    // The test waits for the last stage, which lasts until a block is made. The block time of 2.5
    // s leaves room to check the busy screen before the success screen replaces it.
    ASSERT_TRUE(w->waitUntil([&] { return shown.contains("Waiting for the next block…"); }, 20000));
    QQuickItem *review = w->find(QStringLiteral("reviewButton"));
    ASSERT_TRUE(review);
    EXPECT_FALSE(review->isEnabled());
    EXPECT_TRUE(waitClosed(*w, "confirmSheet"));
    w->screenshot(QStringLiteral("send-busy"));
    // The back action is refused while it sends.
    QTest::keyClick(&w->view(), Qt::Key_Escape);

    // This also proves that Escape was refused: had it closed the send screen, the result would
    // have been dropped and no success screen would open.
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendSuccessScreen"), 45000));
    EXPECT_EQ(shown, (QStringList{"Signing on this device…", "Broadcasting…", "Waiting for the next block…"}));
    EXPECT_FALSE(backEverEnabled) << "the back action is off while it sends";
    EXPECT_EQ(text(*w, QStringLiteral("sentTitle")), "Sent!");
    EXPECT_EQ(text(*w, QStringLiteral("sentText")), "12.5 Qelt is on its way to");
    EXPECT_EQ(text(*w, QStringLiteral("sentRecipient")), shortAddress(newAddress, 14, 8));
    // The row shows a shortened hash and keeps the full one in copyValue. The full one has 64 hex
    // digits, a SHA-256 of 32 bytes, and is needed below to find the transaction in the history.
    const QString hash = property(*w, QStringLiteral("txHashRow"), "copyValue").toString();
    ASSERT_EQ(hash.size(), 64);
    EXPECT_EQ(rowValue(*w, QStringLiteral("txHashRow")), shortAddress(hash, 10, 8));
    EXPECT_EQ(w->depth(), 2) << "the success screen took the send screen's place";
    QQuickItem *badge = w->find(QStringLiteral("successBadge"));
    ASSERT_TRUE(badge);
    // The badge grows by animation, so the picture waits until it has its full size.
    EXPECT_TRUE(w->waitUntil([&] { return badge->scale() == 1.0; }));
    w->screenshot(QStringLiteral("send-success"));

    w->click(QStringLiteral("doneButton"));
    ASSERT_TRUE(w->waitUntil([&] { return w->depth() == 1; }));
    w->settle();
    EXPECT_EQ(w->rootShown(), "home");

    // The refresh after the send brings the transaction into the history.
    WalletController &controller = w->app().controller();
    // The history already has entries of the demo wallet, so the wait is for this hash to be first
    // and not merely for a history that is not empty.
    ASSERT_TRUE(w->waitUntil([&] {
        const QVariantList history = controller.property("history").toList();
        return !history.isEmpty() && history.first().toMap().value("txhash").toString() == hash;
    }, 20000));
    const TxRecord record = controller.history().first();
    EXPECT_EQ(record.counterparty, newAddress);
    // Amounts are kept in base units, 1000 to one Qelt, so 12.5 Qelt is 12500. The fee of 0.25 is
    // not part of the record's amount.
    EXPECT_EQ(record.amount, BigInt(12'500));
    EXPECT_EQ(record.memo, "lunch");
    EXPECT_EQ(record.direction, TxDirection::sent);
}

TEST_F(SendGuiTest, AmountRulesShowUnderThePanelAndKeepReviewDisabled)
{
    auto w = openSend();
    // Two million is above both the balance of 1,000,000 and the limit of 1,000. The message about
    // the balance has to win, and the limit line gives way to it.
    fill(*w, newAddress, QStringLiteral("2000000"));
    EXPECT_EQ(text(*w, QStringLiteral("amountError")), "Not enough Qelt to cover this and the 0.25 fee");
    EXPECT_FALSE(enabled(*w, QStringLiteral("reviewButton")));
    EXPECT_EQ(w->find(QStringLiteral("limitLine")), nullptr);
    // The click lands on a disabled button, so the sheet has to stay hidden.
    w->click(QStringLiteral("reviewButton"));
    EXPECT_FALSE(sheet(*w, "confirmSheet")->property("visible").toBool()) << "nothing to review";
    w->screenshot(QStringLiteral("send-error"));

    // Over the unregistered limit: the error and, below it, the offer to register.
    clearField(*w, QStringLiteral("amountField"));
    // 1500 is covered by the balance but is over the limit of 1,000, so this time the limit is the
    // reason and registering can help.
    w->typeText(QStringLiteral("1500"));
    EXPECT_EQ(text(*w, QStringLiteral("amountError")), "Above your limit of 1,000 Qelt per transaction (Unregistered)");
    EXPECT_EQ(text(*w, QStringLiteral("registerOfferButton")), "Register to send up to 50,000 Qelt");
    EXPECT_FALSE(enabled(*w, QStringLiteral("reviewButton")));
    w->screenshot(QStringLiteral("send-limit-offer"));

    // MAX stops at the limit, well below the balance less the fee.
    w->click(QStringLiteral("maxButton"));
    EXPECT_EQ(property(*w, QStringLiteral("amountField"), "text").toString(), "1000");
    EXPECT_EQ(w->find(QStringLiteral("amountError")), nullptr);
    EXPECT_EQ(w->find(QStringLiteral("registerOfferButton")), nullptr);
    EXPECT_EQ(text(*w, QStringLiteral("limitLine")), "Send up to 1,000 Qelt per transaction");
    EXPECT_TRUE(enabled(*w, QStringLiteral("reviewButton")));

    // A recipient that is not an address.
    w->click(QStringLiteral("recipientField"));
    // The letter is added to the valid address already in the field and spoils it. The amount is
    // still good, so the recipient alone disables the review button.
    w->typeText(QStringLiteral("x"));
    EXPECT_EQ(text(*w, QStringLiteral("recipientError")), "Not a valid Qelt address (cosmos1…)");
    EXPECT_FALSE(enabled(*w, QStringLiteral("reviewButton")));

    // Pasting puts the clipboard's text in, trimmed.
    clipboard.setText(QStringLiteral("  ") + newAddress + QStringLiteral("\n"));
    // The field still holds the spoiled address, so ending up with exactly newAddress shows that
    // pasting replaces the content and does not insert into it.
    w->click(QStringLiteral("pasteRecipientButton"));
    EXPECT_EQ(property(*w, QStringLiteral("recipientField"), "text").toString(), newAddress);
    EXPECT_EQ(w->find(QStringLiteral("recipientError")), nullptr);
}

TEST_F(SendGuiTest, AFailedSendShowsAToastAndKeepsTheFields)
{
    auto w = openSend();
    fill(*w, newAddress, QStringLiteral("2"), QStringLiteral("rent"));
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "confirmSheet"));

    // The node goes away before the confirmation.
    const QString url = devnet.url();
    // The node stops only after the sheet has opened, so the input has passed its checks and the
    // failure comes from the sending itself.
    devnet.node().stop();
    w->click(QStringLiteral("confirmSendButton"));
    ASSERT_TRUE(w->waitUntil([&] { return w->app().toasts().shown(); }, 20000));
    EXPECT_TRUE(w->app().toasts().isError());
    EXPECT_EQ(w->app().toasts().message(), QStringLiteral("Can't reach the node at %1.").arg(url));
    // The toast may show before the screen has left its busy state, so the button is waited for
    // and not read at once.
    ASSERT_TRUE(w->waitUntil([&] { return enabled(*w, QStringLiteral("reviewButton")); }));
    EXPECT_EQ(w->find(QStringLiteral("stageText")), nullptr);
    EXPECT_EQ(property(*w, QStringLiteral("recipientField"), "text").toString(), newAddress);
    EXPECT_EQ(property(*w, QStringLiteral("amountField"), "text").toString(), "2");
    EXPECT_EQ(property(*w, QStringLiteral("memoField"), "text").toString(), "rent");
    EXPECT_TRUE(w->find(QStringLiteral("sendScreen")));
    w->screenshot(QStringLiteral("send-failed"));
}

TEST_F(SendGuiTest, SendsWhatTheSheetShowedWhateverChangedBehindIt)
{
    auto w = openSend();
    fill(*w, newAddress, QStringLiteral("4"), QStringLiteral("tea"));
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "confirmSheet"));
    EXPECT_EQ(text(*w, QStringLiteral("confirmAmount")), "4 Qelt");

    // Everything the sheet showed changes behind it.
    auto *model = w->find(QStringLiteral("sendScreen"))->findChild<SendScreenModel *>();
    ASSERT_TRUE(model);
    // A second address that has received nothing on this chain, so a payment sent there by mistake
    // would show in its balances.
    const QString other = testKey(QStringLiteral("behind the sheet")).address();
    const QString gold = QStringLiteral("asset/%1/gold").arg(devnet::demoAccounts().at(1).address);
    // The asset is changed first because picking another one clears the amount; set earlier, the 9
    // would be lost.
    model->pickAsset(gold);
    model->setRecipient(other);
    model->setAmount(QStringLiteral("9"));
    model->setMemo(QStringLiteral("other"));

    w->click(QStringLiteral("confirmSendButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendSuccessScreen"), 45000));
    EXPECT_EQ(text(*w, QStringLiteral("sentText")), "4 Qelt is on its way to");
    CosmosClient client(devnet.url());
    // The address was new to the chain, so the whole map can be compared: 4 Qelt are 4000 base
    // units, and no gold has arrived beside them.
    EXPECT_EQ(waitTask(client.balances(newAddress)), (QMap<QString, BigInt>{{QStringLiteral("qelm"), BigInt(4000)}}));
    EXPECT_TRUE(waitTask(client.balances(other)).isEmpty());
    const QString hash = property(*w, QStringLiteral("txHashRow"), "copyValue").toString();
    // The sheet and the success screen show only what the wallet believes, so the memo is read
    // from the transaction the node included. It is copied to a string inside the callback, so no
    // pointer into the node is kept after it. An unknown hash gives an empty string, which fails
    // the comparison.
    const QString memo = devnet.node().withNode([&](const devnet::Node &n) {
        const devnet::IncludedTx *tx = n.findTx(hash);
        return tx ? QString::fromStdString(tx->tx["body"]["memo"].get<std::string>()) : QString();
    });
    EXPECT_EQ(memo, "tea");
}

TEST_F(SendGuiTest, AScreenClosedWhileSendingDropsTheResult)
{
    auto w = openSend();
    fill(*w, newAddress, QStringLiteral("3"));
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "confirmSheet"));
    w->click(QStringLiteral("confirmSendButton"));
    // The stage text shows that the transfer has started; closing the screen before that would
    // test nothing.
    ASSERT_TRUE(w->waitFor(QStringLiteral("stageText")));

    // Something outside the screen closes it while the transfer is on its way.
    WalletController &controller = w->app().controller();
    const qsizetype before = controller.history().size();
    // The back action is refused during a send, so the screen is taken away through the navigation
    // directly.
    w->app().navigation().pop();
    ASSERT_TRUE(w->waitUntil([&] { return w->depth() == 1; }));
    // The transfer itself lands; nothing opens for it.
    ASSERT_TRUE(w->waitUntil([&] { return controller.history().size() > before; }, 30000));
    EXPECT_EQ(controller.history().first().counterparty, newAddress);
    w->settle();
    EXPECT_EQ(w->depth(), 1);
    EXPECT_EQ(w->find(QStringLiteral("sendSuccessScreen")), nullptr);
    EXPECT_FALSE(w->app().toasts().shown());
}

TEST_F(SendGuiTest, SendsATokenPickedInTheAssetPicker)
{
    auto w = openSend();
    fill(*w, newAddress, QStringLiteral("3"), QStringLiteral("gold for you"));

    w->click(QStringLiteral("assetButton"));
    ASSERT_TRUE(waitOpened(*w, "assetPicker"));
    // The check mark is looked up inside its row, so that the mark of another row cannot be found
    // in its place.
    EXPECT_TRUE(w->find(QStringLiteral("pickerRow_Qelt"))->findChild<QQuickItem *>(QStringLiteral("pickerRowCheck"))->isVisible());
    w->screenshot(QStringLiteral("send-asset-picker"));

    // A token of 0 decimals: the point cannot be typed.
    w->click(QStringLiteral("pickerRow_COCOA"));
    ASSERT_TRUE(waitClosed(*w, "assetPicker"));
    // The title follows the picked asset, so waiting for it makes sure that the choice has reached
    // the screen before the fields are read.
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("appBarTitle")) == "Send COCOA"; }));
    EXPECT_EQ(property(*w, QStringLiteral("amountField"), "text").toString(), "") << "another asset clears the amount";
    EXPECT_EQ(property(*w, QStringLiteral("recipientField"), "text").toString(), newAddress);
    EXPECT_EQ(property(*w, QStringLiteral("memoField"), "text").toString(), "gold for you");
    w->click(QStringLiteral("amountField"));
    w->typeText(QStringLiteral("1.5"));
    // The point is dropped and the digits around it stay, so typing 1.5 gives 15.
    EXPECT_EQ(property(*w, QStringLiteral("amountField"), "text").toString(), "15");

    w->click(QStringLiteral("assetButton"));
    ASSERT_TRUE(waitOpened(*w, "assetPicker"));
    w->click(QStringLiteral("pickerRow_GOLD"));
    ASSERT_TRUE(waitClosed(*w, "assetPicker"));
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("appBarTitle")) == "Send GOLD"; }));
    EXPECT_EQ(text(*w, QStringLiteral("availableText")), "Available 1,234.5 GOLD");
    // For a token MAX is the whole balance: the fee is paid in Qelt, so nothing is held back, and
    // 1234.5 is not cut to the 1,000 that limits Qelt.
    w->click(QStringLiteral("maxButton"));
    EXPECT_EQ(property(*w, QStringLiteral("amountField"), "text").toString(), "1234.5");
    EXPECT_EQ(w->find(QStringLiteral("summaryTotal")), nullptr) << "a token has no total";
    EXPECT_EQ(text(*w, QStringLiteral("infoLine")),
              "The network fee is always paid in Qelt: a flat 0.25 per transaction.");
    EXPECT_EQ(w->find(QStringLiteral("limitLine")), nullptr) << "tokens are not held to the limit";

    clearField(*w, QStringLiteral("amountField"));
    w->typeText(QStringLiteral("1.5"));
    EXPECT_EQ(rowValue(*w, QStringLiteral("summaryAmount")), "1.5 GOLD");
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "confirmSheet"));
    EXPECT_EQ(text(*w, QStringLiteral("confirmAmount")), "1.5 GOLD");
    // The amount is in GOLD and the fee in Qelt, so there is no sum to show.
    EXPECT_EQ(w->find(QStringLiteral("confirmTotal")), nullptr);
    w->screenshot(QStringLiteral("send-confirm-token"));

    w->click(QStringLiteral("confirmSendButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendSuccessScreen"), 45000));
    EXPECT_EQ(text(*w, QStringLiteral("sentText")), "1.5 GOLD is on its way to");

    CosmosClient client(devnet.url());
    const QString gold = QStringLiteral("asset/%1/gold").arg(devnet::demoAccounts().at(1).address);
    // GOLD has two decimals here, so 1.5 GOLD is 150 base units. If the token were missing from
    // the map, value() would give a default number and the check would fail.
    EXPECT_EQ(waitTask(client.balances(newAddress)).value(gold), BigInt(150));
}

} // namespace
} // namespace qelt::testing

namespace qelt::testing {
namespace {

// The send screen's keyboard and pending-payment safety.
class SendSafetyGuiTest : public SendGuiTest {
protected:
    // Sends the key to the window and not to a chosen item, so it acts on whatever has the focus,
    // as a real key press does.
    static void press(AppWindow &w, Qt::Key key) { QTest::keyClick(&w.view(), key); }
    // Gives the name of the focused item itself, without looking at its parents; it is empty when
    // nothing has the focus or the item has no name.
    static QString focusName(AppWindow &w)
    {
        QQuickItem *item = w.view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
};

// Enter on Review opens the sheet; a second Enter does not send, since the confirming
// action never has the focus when the sheet opens.
TEST_F(SendSafetyGuiTest, EnterTwiceOnTheSendScreenDoesNotSend)
{
    auto w = openSend();
    fill(*w, newAddress, QStringLiteral("3"), QStringLiteral("keys"));
    ASSERT_TRUE(enabled(*w, QStringLiteral("reviewButton")));
    // The focus is set as if by Tab, so that the sheet is opened by the keyboard alone, with no
    // click that could move the focus.
    w->find(QStringLiteral("reviewButton"))->forceActiveFocus(Qt::TabFocusReason);

    press(*w, Qt::Key_Return);
    ASSERT_TRUE(waitOpened(*w, "confirmSheet"));
    EXPECT_NE(focusName(*w), "confirmSendButton");
    w->screenshot(QStringLiteral("send-confirm-enter-focus"));
    press(*w, Qt::Key_Return);
    // That something does not happen cannot be waited for, so the test gives a wrongly started
    // send a fixed time to show itself.
    QTest::qWait(1500);
    EXPECT_EQ(w->find(QStringLiteral("stageText")), nullptr) << "nothing is being sent";
    EXPECT_EQ(w->find(QStringLiteral("sendSuccessScreen")), nullptr);
    EXPECT_TRUE(w->app().controller().pendingTransactions().isEmpty());

    // Moved to deliberately, the button confirms by Enter.
    if (!sheet(*w, "confirmSheet")->property("visible").toBool()) {
        w->find(QStringLiteral("reviewButton"))->forceActiveFocus(Qt::TabFocusReason);
        press(*w, Qt::Key_Return);
        ASSERT_TRUE(waitOpened(*w, "confirmSheet"));
    }
    // Walks backwards through the focus order. The limit of 8 steps makes an unreachable button
    // fail the check below and not hang the test.
    for (int i = 0; i < 8 && focusName(*w) != "confirmSendButton"; ++i)
        press(*w, Qt::Key_Backtab);
    ASSERT_EQ(focusName(*w), "confirmSendButton");
    press(*w, Qt::Key_Return);
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendSuccessScreen"), 45000));
}

// A payment whose outcome is unknown shows on home as "Pending", and the next
// confirmation warns of it and waits for the tick.
TEST_F(SendSafetyGuiTest, APendingPaymentShowsOnHomeAndWarnsOnTheNextSheet)
{
    auto w = openDemo(devnet.url());
    // The record returned is the one the wallet now keeps, so its summary is what home and the
    // warning must both begin with.
    const PendingTx record = w->keepPendingPayment(newAddress);
    ASSERT_TRUE(w->waitFor(QStringLiteral("pendingTile_0")));
    EXPECT_EQ(text(*w, QStringLiteral("pendingChipText")), "Pending");
    EXPECT_TRUE(text(*w, QStringLiteral("pendingSummary")).startsWith(record.summary));
    EXPECT_TRUE(w->find(QStringLiteral("pendingRetryButton")));
    QQuickItem *scroller = w->find(QStringLiteral("homeScroller"));
    ASSERT_TRUE(scroller);
    // The largest scroll position is the content's height less the visible height; it brings the
    // end of the list into the picture.
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    QTest::qWait(300);
    w->screenshot(QStringLiteral("home-pending"));

    w->app().navigation().push(QStringLiteral("SendScreen"), {{QStringLiteral("denom"), QStringLiteral("qelm")}});
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendScreen")));
    fill(*w, newAddress, QStringLiteral("2"));
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "confirmSheet"));
    const QString warning = text(*w, QStringLiteral("pendingWarningText"));
    // The start and the end of the warning are compared, and what stands between them is left
    // open.
    EXPECT_TRUE(warning.startsWith(record.summary + QStringLiteral(" from "))) << warning.toStdString();
    EXPECT_TRUE(warning.endsWith(QStringLiteral(" is still pending. Sending again may pay twice.")));
    EXPECT_FALSE(enabled(*w, QStringLiteral("confirmSendButton")));
    w->screenshot(QStringLiteral("send-confirm-pending-warning"));
    w->click(QStringLiteral("pendingTick"));
    EXPECT_TRUE(enabled(*w, QStringLiteral("confirmSendButton")));
    w->screenshot(QStringLiteral("send-confirm-pending-ticked"));

    // Cancelled and opened again, the tick is asked for again.
    w->click(QStringLiteral("cancelSendButton"));
    ASSERT_TRUE(waitClosed(*w, "confirmSheet"));
    w->click(QStringLiteral("reviewButton"));
    ASSERT_TRUE(waitOpened(*w, "confirmSheet"));
    // The tick counts for one opening of the sheet; were it kept, a later payment could be
    // confirmed without a new look at the warning.
    EXPECT_FALSE(enabled(*w, QStringLiteral("confirmSendButton")));
}

// A node that sends replies the wallet cannot read: the last good balance stays on screen,
// the pill turns amber and the banner says why.
TEST_F(SendSafetyGuiTest, AnUnreadableReplyKeepsTheBalanceAndTurnsThePillAmber)
{
    // Atomic, so that the proxy's handler may read it on another thread than the test's. It is
    // declared before the proxy and so outlives it.
    std::atomic<bool> hostile = false;
    // A handler that returns nothing lets the request through to the devnet, and a returned
    // response takes the place of the node's. The wallet therefore loads normally until the flag
    // is set.
    NodeProxy proxy(devnet.url(), [&](const HttpRequest &request, const NodeProxy::Upstream &)
                                      -> std::optional<HttpResponse> {
        // Only the balance query is answered falsely. The reply is sound JSON with status 200, so
        // neither the connection nor the parsing fails; the negative amount is what the wallet
        // must refuse.
        if (hostile && request.path().startsWith(QLatin1String("/cosmos/bank/v1beta1/balances/")))
            return HttpResponse::json(200, R"({"balances":[{"denom":"qelm","amount":"-1"}]})");
        return std::nullopt;
    });
    auto w = openDemo(proxy.url());
    WalletController &controller = w->app().controller();
    ASSERT_TRUE(controller.online());
    const std::optional<BigInt> balance = controller.balance();
    hostile = true;
    // A refresh already under way may have read the good balance, so it is left to finish before
    // the one that must meet the false reply begins.
    ASSERT_TRUE(w->waitUntil([&] { return !controller.refreshing(); }));
    waitTask(controller.refresh());
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("networkPillLabel")) == "unreadable"; }));
    // The balance must be the value read before: neither emptied nor replaced by -1.
    EXPECT_EQ(controller.balance(), balance);
    EXPECT_EQ(controller.error(), std::optional<QString>(WalletController::unreadableReplyText()));
    EXPECT_EQ(text(*w, QStringLiteral("balanceAmount")), "1,000,000");
    EXPECT_EQ(text(*w, QStringLiteral("offlineText")), WalletController::unreadableReplyText());
    w->screenshot(QStringLiteral("home-unreadable-reply"));
}

} // namespace
} // namespace qelt::testing
