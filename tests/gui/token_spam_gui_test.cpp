// The home screen and the send screen's asset picker of a wallet that holds thousands of
// tokens unknown to the assets module: rows are made only for what is on screen, and the
// keyboard still reaches every row.

#include "wallet_window_test.h"

#include "core/amounts.h"
#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "screens/assets/assets_screen_model.h"
#include "support/devnet_fixture.h"
#include "support/token_spam.h"
#include "support/wait_task.h"
#include "wallet/wallet_controller.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace qelt::testing {
namespace {

constexpr int kSpam = 3000;

class TokenSpamGuiTest : public WalletWindowTest {
protected:
    TokenSpamGuiTest() : devnet(withSpamTokens(devnet::Genesis::demo(), demoAccount().address, kSpam)) {}

    std::unique_ptr<AppWindow> open()
    {
        // The first refresh reads every token: it gets the same minute as the list (the
        // fixture's 20 s are too short on a loaded machine and under the sanitizers).
        auto w = openDemo(devnet.url(), QSize(460, 900), false);
        EXPECT_TRUE(w->waitUntil([&] { return w->app().controller().tokens().size() > kSpam; }, 60000));
        w->settle();
        return w;
    }

    // The items under `root` whose objectName starts with `prefix`, shown or not.
    static int countNamed(QQuickItem *root, const QString &prefix)
    {
        if (!root)
            return 0;
        int count = root->objectName().startsWith(prefix) ? 1 : 0;
        for (QQuickItem *child : root->childItems())
            count += countNamed(child, prefix);
        return count;
    }
    static QString focusName(AppWindow &w)
    {
        QQuickItem *item = w.view().activeFocusItem();
        return item ? item->objectName() : QString();
    }
    static void press(AppWindow &w, Qt::Key key) { QTest::keyClick(&w.view(), key); }

    TestDevnet devnet;
};

TEST_F(TokenSpamGuiTest, HomeMakesRowsOnlyForWhatIsOnScreen)
{
    auto w = open();
    QQuickItem *list = w->find(QStringLiteral("homeScroller"));
    ASSERT_TRUE(list);
    const int tokens = int(w->app().controller().tokens().size());
    EXPECT_EQ(list->property("count").toInt(), tokens + 1) << "every token and the NFT row";
    const int made = countNamed(list, QStringLiteral("assetRow_"));
    EXPECT_GT(made, 3);
    EXPECT_LT(made, 40) << "rows for the screen and a little beyond, not one per token";
    // The demo's own tokens first (by symbol), then the unknown ones with their placeholder.
    EXPECT_TRUE(w->find(QStringLiteral("assetRow_COCOA")));
    // The native balance, found past the node's first page of balances.
    EXPECT_EQ(property(*w, QStringLiteral("balanceCard"), "balance").toString(),
              toDecimal(demoAccount().balances.at(QStringLiteral("qelm"))));
    QTest::qWait(400); // the balance's change settles
    w->screenshot(QStringLiteral("home-many-tokens"));

    // Scrolled to the end: the last rows and the activity, still a handful of rows made.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    w->settle();
    QTest::qWait(100);
    EXPECT_TRUE(w->find(QStringLiteral("nftRow")));
    EXPECT_TRUE(w->find(QStringLiteral("activityHeading")));
    EXPECT_TRUE(w->find(QStringLiteral("assetRow_SPAM%1").arg(kSpam)));
    EXPECT_LT(countNamed(list, QStringLiteral("assetRow_")), 40);
    w->screenshot(QStringLiteral("home-many-tokens-end"));

    // A refresh without news keeps the rows that are made.
    QQuickItem *row = w->find(QStringLiteral("assetRow_SPAM%1").arg(kSpam));
    waitTask(w->app().controller().refresh());
    w->settle();
    EXPECT_EQ(w->find(QStringLiteral("assetRow_SPAM%1").arg(kSpam)), row);

    // Back at the top, Shift+Tab from the NFT row walks up, making rows as it goes.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    w->settle();
    QQuickItem *nfts = w->find(QStringLiteral("nftRow"));
    ASSERT_TRUE(nfts);
    nfts->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 0; i < 3; ++i)
        press(*w, Qt::Key_Backtab);
    EXPECT_EQ(focusName(*w), QStringLiteral("assetRow_SPAM%1").arg(kSpam - 2));
    press(*w, Qt::Key_Tab);
    EXPECT_EQ(focusName(*w), QStringLiteral("assetRow_SPAM%1").arg(kSpam - 1));
    // Tab past the NFT row leaves the rows for the activity or the screen around them.
    press(*w, Qt::Key_Tab);
    press(*w, Qt::Key_Tab);
    EXPECT_EQ(focusName(*w), QStringLiteral("nftRow"));
    press(*w, Qt::Key_Tab);
    EXPECT_FALSE(focusName(*w).startsWith(QStringLiteral("assetRow_"))) << focusName(*w).toStdString();
    EXPECT_NE(focusName(*w), QStringLiteral("nftRow"));
}

TEST_F(TokenSpamGuiTest, TheAssetPickerMakesRowsOnlyForWhatItShows)
{
    auto w = open();
    w->app().navigation().push(QStringLiteral("SendScreen"), {{QStringLiteral("denom"), QStringLiteral("qelm")}});
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendScreen")));
    w->click(QStringLiteral("assetButton"));
    ASSERT_TRUE(waitOpened(*w, "assetPicker"));
    QQuickItem *list = w->find(QStringLiteral("pickerList"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->property("count").toInt(), int(w->app().controller().tokens().size()) + 1);
    EXPECT_LT(countNamed(list, QStringLiteral("pickerRow_")), 40);
    EXPECT_LE(list->mapRectToScene(QRectF(0, 0, list->width(), list->height())).bottom(), w->view().height())
        << "the list ends inside the window";
    w->screenshot(QStringLiteral("send-picker-many-tokens"));

    // Shift+Tab from Qelt wraps to the last token, which is made for it.
    QQuickItem *first = w->find(QStringLiteral("pickerRow_Qelt"));
    ASSERT_TRUE(first);
    first->forceActiveFocus(Qt::TabFocusReason);
    press(*w, Qt::Key_Backtab);
    EXPECT_EQ(focusName(*w), QStringLiteral("pickerRow_SPAM%1").arg(kSpam));
    press(*w, Qt::Key_Return);
    ASSERT_TRUE(waitClosed(*w, "assetPicker"));
    EXPECT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("appBarTitle")) == QStringLiteral("Send SPAM%1").arg(kSpam); }));
}


TEST_F(TokenSpamGuiTest, TheTokenTabShowsOtherTokensAPageAtATime)
{
    auto w = open();
    w->app().navigation().push(QStringLiteral("AssetsScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("nftTab"), 60000));
    w->click(QStringLiteral("assetsTab_Tokens"));
    QQuickItem *tab = w->waitFor(QStringLiteral("tokenTab"));
    ASSERT_TRUE(tab);
    QQuickItem *more = w->waitFor(QStringLiteral("moreOtherTokens"), 60000);
    ASSERT_TRUE(more);
    ASSERT_TRUE(w->waitUntil([&] { return more->isVisible(); }, 60000));
    auto *model = qobject_cast<AssetsScreenModel *>(tab->property("model").value<QObject *>());
    ASSERT_TRUE(model);
    const int created = model->createdTokens()->rowCount();
    const int total = model->otherTokensTotal();
    EXPECT_GE(total, kSpam);
    EXPECT_EQ(model->otherTokens()->rowCount(), AssetsScreenModel::kOtherTokensPage);
    EXPECT_EQ(countNamed(tab, QStringLiteral("tokenCard_")), created + AssetsScreenModel::kOtherTokensPage);
    EXPECT_EQ(more->property("text").toString(),
              QStringLiteral("Show more (%1 of %2)").arg(AssetsScreenModel::kOtherTokensPage).arg(total));
    reveal(*w, more);
    w->screenshot(QStringLiteral("create-tokens-many"));
    w->click(more);
    EXPECT_TRUE(w->waitUntil([&] {
        return countNamed(tab, QStringLiteral("tokenCard_")) == created + 2 * AssetsScreenModel::kOtherTokensPage;
    }));
}
} // namespace
} // namespace qelt::testing
