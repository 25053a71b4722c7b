// A run through every screen of the demo wallet: each opens and closes without a QML
// warning (the window fails the test on any), and the tool tips all take the theme's look.

#include "wallet_window_test.h"

#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "support/devnet_fixture.h"

#include <QColor>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace qelt::testing {
namespace {

// Walks the demo wallet's window through its screens and the menu drawer, then checks the tool
// tips' look. Both tests start from a fresh window on the fixture's devnet. The tour pushes one
// screen at a time onto the home screen and waits for the stack depth to change before it goes on,
// so the pages never overlap. The tool tip test hovers over two different controls and compares
// the popup object found each time.
class TourGuiTest : public WalletWindowTest {
protected:
    TourGuiTest() : devnet(devnet::Genesis::demo()) {}
    TestDevnet devnet;
};

// The tool tip shown in the window (its item is in the overlay), or null.
QObject *shownToolTip(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return nullptr;
    // A popup's visible item is a QQuickPopupItem whose QObject parent is the popup itself. Both
    // classes are private to Qt, so they are matched by class name.
    if (item->inherits("QQuickPopupItem") && item->parent() && item->parent()->inherits("QQuickToolTip"))
        return item->parent();
    for (QQuickItem *child : item->childItems()) {
        // Depth first: the first visible tool tip found ends the search.
        if (QObject *tip = shownToolTip(child))
            return tip;
    }
    return nullptr;
}

QObject *shownToolTip(AppWindow &w)
{
    return shownToolTip(w.view().contentItem());
}

void hover(AppWindow &w, const QString &name)
{
    QQuickItem *item = w.waitFor(name);
    // Ends this helper only. The test itself goes on, and its own wait for the tool tip then fails
    // as well.
    ASSERT_TRUE(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // Two moves, one pixel apart, so that the pointer really moves even when it already rests on
    // the centre.
    QTest::mouseMove(&w.view(), centre.toPoint() + QPoint(1, 0));
    QTest::mouseMove(&w.view(), centre.toPoint());
}

TEST_F(TourGuiTest, EveryScreenOpensAndClosesWithoutAWarning)
{
    auto w = openDemo(devnet.url());
    struct Stop {
        const char *screen;
        QVariantMap properties;
    };
    // Screens that need data to open get it as initial properties, such as an escrow's id or a
    // transaction's hash; the others open with an empty map.
    const QList<Stop> stops{
        {"SendScreen", {}},
        {"ReceiveScreen", {}},
        {"SettingsScreen", {}},
        {"BackupScreen", {{QStringLiteral("viewOnly"), true}}},
        {"AssetsScreen", {}},
        {"NftsScreen", {}},
        {"IdentityScreen", {}},
        {"RegisterScreen", {}},
        {"VerifyScreen", {}},
        {"VerifiersScreen", {}},
        {"VerifyPersonScreen", {}},
        {"ContractsScreen", {}},
        {"EscrowListScreen", {}},
        {"NewEscrowScreen", {}},
        {"EscrowDetailScreen", {{QStringLiteral("escrowId"), 1}}},
        {"SignPageScreen",
         {{QStringLiteral("attestFee"), QStringLiteral("2000")}, {QStringLiteral("maxPages"), 100}}},
        {"ConnectDappScreen", {}},
        {"ConnectedAppsScreen", {}},
        {"SendSuccessScreen",
         {{QStringLiteral("txHash"), QStringLiteral("AB12CD34EF56AB12CD34EF56AB12CD34EF56AB12CD34EF56AB12CD34EF56AB12")},
          {QStringLiteral("amountText"), QStringLiteral("1.5 Qelt")},
          {QStringLiteral("recipient"), demoAccount().address}}},
    };
    for (const Stop &stop : stops) {
        const QString screen = QString::fromLatin1(stop.screen);
        // A screen name that the navigation does not have is passed over without a failure.
        if (!w->app().navigation().has(screen))
            continue;
        SCOPED_TRACE(stop.screen);
        w->app().navigation().push(screen, stop.properties);
        // Depth 1 is the home screen alone, so 2 means that the pushed screen is on top of it.
        // Waiting for 1 again after the pop keeps the next push from being mistaken for this one.
        ASSERT_TRUE(w->waitUntil([&] { return w->depth() == 2; })) << stop.screen;
        w->settle();
        // What the screen loads on opening arrives (or fails) meanwhile.
        QTest::qWait(400);
        w->screenshot(QStringLiteral("tour-") + screen);
        w->app().navigation().pop();
        ASSERT_TRUE(w->waitUntil([&] { return w->depth() == 1; }));
        w->settle();
    }

    // The drawer in the narrow window, open and closed again.
    w->click(QStringLiteral("menuButton"));
    // A Drawer is a popup, a QObject and not an item, so it is looked up among the home screen's
    // QObject children.
    QObject *drawer = w->find(QStringLiteral("home"))->findChild<QObject *>(QStringLiteral("menuDrawer"));
    ASSERT_TRUE(drawer);
    ASSERT_TRUE(w->waitUntil([&] { return drawer->property("opened").toBool(); }));
    w->screenshot(QStringLiteral("tour-drawer"));
    QTest::keyClick(&w->view(), Qt::Key_Escape);
    // "opened" turns false as soon as closing begins, while "visible" stays true until the closing
    // transition is over, so this waits for the real end.
    EXPECT_TRUE(w->waitUntil([&] { return !drawer->property("visible").toBool(); }));
}

// The tool tips of the title bar's buttons (attached to the controls) and of a copyable
// row (an element's) are the same one, in the theme's raised colour with its border.
TEST_F(TourGuiTest, ToolTipsTakeTheThemesLook)
{
    auto w = openDemo(devnet.url());
    hover(*w, QStringLiteral("menuButton"));
    ASSERT_TRUE(w->waitUntil([&] { return shownToolTip(*w) != nullptr; }));
    // Kept so that the last check can compare identity: the later "Copy" tip must be this very
    // object with another text.
    QObject *menuTip = shownToolTip(*w);
    EXPECT_EQ(menuTip->property("text").toString(), "Menu");
    auto *background = menuTip->property("background").value<QQuickItem *>();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->property("color").value<QColor>(), QColor(0x1D, 0x1D, 0x22));
    EXPECT_EQ(background->property("radius").toReal(), 8.0);
    auto *label = menuTip->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("color").value<QColor>(), QColor(Qt::white));
    w->screenshot(QStringLiteral("tooltip-menu"));

    w->app().navigation().push(QStringLiteral("SendSuccessScreen"),
                               {{QStringLiteral("txHash"), QStringLiteral("AB12CD34EF56AB12CD34EF56AB12CD34")},
                                {QStringLiteral("amountText"), QStringLiteral("1 Qelt")},
                                {QStringLiteral("recipient"), demoAccount().address}});
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendSuccessScreen")));
    QQuickItem *row = findAnyItem(w->find(QStringLiteral("txHashRow")), QStringLiteral("infoRowTapArea"));
    ASSERT_TRUE(row);
    const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
    QTest::mouseMove(&w->view(), centre.toPoint() + QPoint(1, 0));
    QTest::mouseMove(&w->view(), centre.toPoint());
    // The text is part of the condition because a tip still showing "Menu" would satisfy a plain
    // check for null.
    ASSERT_TRUE(w->waitUntil([&] {
        QObject *tip = shownToolTip(*w);
        return tip && tip->property("text").toString() == QStringLiteral("Copy");
    }));
    EXPECT_EQ(shownToolTip(*w), menuTip) << "one tool tip for all";
    w->screenshot(QStringLiteral("tooltip-copy"));
}

} // namespace
} // namespace qelt::testing
