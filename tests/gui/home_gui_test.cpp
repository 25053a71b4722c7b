// The home screen and its side menu in the real window, against a devnet.

#include "wallet_window_test.h"

#include "core/amounts.h"
#include "core/tx.h"
#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "elements/tx_presentation.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/loopback_server.h"
#include "support/wait_task.h"
#include "wallet/wallet_controller.h"

#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qelt::testing {
namespace {

class HomeGuiTest : public WalletWindowTest {
protected:
    std::unique_ptr<AppWindow> open(const QString &url, QSize size = QSize(460, 900), bool waitLoaded = true)
    {
        return openDemo(url, size, waitLoaded);
    }

    // The text of the first visible item called `name` under `parent`.
    static QString textIn(QQuickItem *parent, const QString &name)
    {
        // The search goes depth first and skips hidden branches whole. A null string means "not
        // found", which is why the loop tests isNull() and not isEmpty(): an item that is there
        // with an empty, non-null text still ends the search.
        if (!parent || !parent->isVisible())
            return {};
        if (parent->objectName() == name)
            return parent->property("text").toString();
        for (QQuickItem *child : parent->childItems()) {
            const QString found = textIn(child, name);
            if (!found.isNull())
                return found;
        }
        return {};
    }
    // Presses at `y` in the list and drags down `steps` times by `dy`, without letting go;
    // gives where the pointer is.
    static QPoint pressAndPull(AppWindow &w, QQuickItem *scroller, qreal y, int steps, int dy)
    {
        // The start is the middle of the list's width at height `y`, turned into window
        // coordinates because the mouse events are sent to the view.
        QPoint at = scroller->mapToScene(QPointF(scroller->width() / 2, y)).toPoint();
        QTest::mousePress(&w.view(), Qt::LeftButton, Qt::NoModifier, at);
        // The way is covered in small moves 16 ms apart, so the list sees a drag and not one jump.
        // 20 steps of 12 pull it by 240 pixels.
        for (int i = 0; i < steps; ++i) {
            at.ry() += dy;
            QTest::mouseMove(&w.view(), at, 16);
        }
        // The button is still down. The caller has to release it at this point, or the list stays
        // held.
        return at;
    }
    // Waits until the offline banner lies wholly inside the list's view.
    static bool bannerOnScreen(AppWindow &w)
    {
        QQuickItem *scroller = w.find(QStringLiteral("homeScroller"));
        // Without a list the answer is false at once. The banner is looked up again on each round,
        // since it may not exist yet when the waiting starts.
        return scroller && w.waitUntil([&] {
            QQuickItem *banner = w.find(QStringLiteral("offlineBanner"));
            if (!banner)
                return false;
            // The rectangle is mapped into the list's own view, so scrolling counts: a banner that
            // was added above the visible part has a negative top and fails, although it exists
            // and is visible to QML.
            const QRectF shown = banner->mapRectToItem(scroller, QRectF(0, 0, banner->width(), banner->height()));
            return shown.top() >= 0 && shown.bottom() <= scroller->height();
        });
    }
    static int visibleCount(QQuickItem *parent, const char *typeName)
    {
        // isVisible() is false for children of a hidden item too, so a hidden parent ends the
        // count for its whole branch.
        if (!parent || !parent->isVisible())
            return 0;
        // The class name is matched by its start because the QML engine adds a suffix to the names
        // of types defined in QML, as in TxSkeleton_QMLTYPE_12.
        int count = QString::fromLatin1(parent->metaObject()->className()).startsWith(typeName) ? 1 : 0;
        for (QQuickItem *child : parent->childItems())
            count += visibleCount(child, typeName);
        return count;
    }
};

TEST_F(HomeGuiTest, DemoWalletShowsBalancePillAssetsAndEmptyActivity)
{
    // The demo genesis gives the account its tokens and NFTs but no transactions, so this one
    // window shows both filled assets and empty activity.
    TestDevnet devnet(devnet::Genesis::demo());
    auto w = open(devnet.url());

    EXPECT_EQ(text(*w, QStringLiteral("networkPillLabel")), "qelt-devnet-1");
    EXPECT_EQ(property(*w, QStringLiteral("networkPill"), "tooltip").toString(), devnet.url());
    EXPECT_EQ(property(*w, QStringLiteral("networkPill"), "stateColor").value<QColor>(), QColor(0x3D, 0xDC, 0x97));
    EXPECT_EQ(w->find(QStringLiteral("offlineBanner")), nullptr);
    // The expected balance comes from the genesis data and not from a number written here, so the
    // two cannot drift apart.
    EXPECT_EQ(property(*w, QStringLiteral("balanceCard"), "balance").toString(),
              toDecimal(demoAccount().balances.at(QStringLiteral("qelm"))));
    EXPECT_EQ(property(*w, QStringLiteral("balanceCard"), "address").toString(), demoAccount().address);

    // Tokens by symbol, then the NFT row.
    ASSERT_TRUE(w->find(QStringLiteral("assetsHeading")));
    // The four texts of an asset row as drawn, thousands separators and shortened issuer included.
    // A token issued by the wallet's own account reads "Created by you" in place of an address.
    struct Row {
        QString unit, title, subtitle, value;
    };
    const Row rows[] = {
        {"COCOA", "Cocoa Points", "Issued by cosmos1a5…lfyz", "750"},
        {"CRNV", "Carnival Coin", "Created by you", "25,000"},
        {"GOLD", "Gold Reserve", "Issued by cosmos1a5…lfyz", "1,234.5"},
        {"NORV", "Norv", "Created by you", "250,000.5"},
    };
    for (const Row &r : rows) {
        // A row's object name ends in its unit, so each token is found without relying on its
        // position. Its texts are then searched under that row, because the inner names such as
        // assetTitle repeat in each row.
        QQuickItem *row = w->find(QStringLiteral("assetRow_") + r.unit);
        ASSERT_TRUE(row) << r.unit.toStdString();
        EXPECT_EQ(textIn(row, QStringLiteral("assetTitle")), r.title);
        EXPECT_EQ(textIn(row, QStringLiteral("assetSubtitle")), r.subtitle);
        EXPECT_EQ(textIn(row, QStringLiteral("assetValue")), r.value);
        EXPECT_EQ(textIn(row, QStringLiteral("assetUnit")), r.unit);
    }
    QQuickItem *nfts = w->find(QStringLiteral("nftRow"));
    ASSERT_TRUE(nfts);
    EXPECT_EQ(textIn(nfts, QStringLiteral("assetTitle")), "NFTs");
    EXPECT_EQ(textIn(nfts, QStringLiteral("assetSubtitle")), "In 1 collection");
    // The NFT row uses the same inner names but counts items: two of them, in one collection.
    EXPECT_EQ(textIn(nfts, QStringLiteral("assetValue")), "2");
    EXPECT_EQ(textIn(nfts, QStringLiteral("assetUnit")), "items");

    // No transactions yet.
    EXPECT_TRUE(w->find(QStringLiteral("emptyActivity")));
    EXPECT_EQ(w->find(QStringLiteral("recentCount")), nullptr);
    // Placeholders belong to the time before the first load; once loaded, an empty history shows
    // its own message instead.
    EXPECT_EQ(w->find(QStringLiteral("skeletons")), nullptr);
    w->screenshot(QStringLiteral("home-narrow"));

    // The main actions and a token row open the send and receive screens.
    QSignalSpy pushes(&w->app().navigation(), &Navigation::pushRequested);
    // Each click opens a screen over the home screen, so popToRoot() and settle() come before the
    // next one; otherwise the next tile would not be there to be clicked.
    w->click(QStringLiteral("assetRow_CRNV"));
    w->app().navigation().popToRoot();
    w->settle();
    w->click(QStringLiteral("sendTile"));
    w->app().navigation().popToRoot();
    w->settle();
    w->click(QStringLiteral("receiveTile"));
    w->app().navigation().popToRoot();
    // Asserted, because the lines below index into the three recorded calls. The first value of a
    // call is the screen's name, the second its properties.
    ASSERT_EQ(pushes.count(), 3);
    EXPECT_EQ(pushes[0][0].toString(), "SendScreen");
    // The token row passes the full denom with the issuer's address, not the symbol it displays.
    // The send tile has no row behind it and starts with qelm.
    EXPECT_EQ(pushes[0][1].toMap().value("denom").toString(), "asset/" + demoAccount().address + "/carnival-coin");
    EXPECT_EQ(pushes[1][0].toString(), "SendScreen");
    EXPECT_EQ(pushes[1][1].toMap().value("denom").toString(), "qelm");
    EXPECT_EQ(pushes[2][0].toString(), "ReceiveScreen");
}

TEST_F(HomeGuiTest, ActivityTilesCountAndOpenTheirDetails)
{
    TestDevnet devnet(devnet::Genesis::demo());
    auto w = open(devnet.url());
    WalletController &controller = w->app().controller();
    const QString to = testKey(QStringLiteral("bob")).address();
    // Each payment is waited for before the next is submitted, so the history holds two separate
    // transactions when refresh() reads it.
    waitTask(controller.submit({msgSend(BigInt(1500), QStringLiteral("qelm"), demoAccount().address, to)}));
    waitTask(controller.submit({msgSend(BigInt(2), QStringLiteral("qelm"), demoAccount().address, to)}));
    waitTask(controller.refresh());

    // Tiles are numbered from 0, so txTile_1 being there means that both payments have arrived in
    // the list.
    ASSERT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("txTile_1")) != nullptr; }));
    EXPECT_EQ(w->find(QStringLiteral("emptyActivity")), nullptr);
    EXPECT_EQ(text(*w, QStringLiteral("recentCount")), "2 recent");

    // Scrolled to the end of the list.
    QQuickItem *scroller = w->find(QStringLiteral("homeScroller"));
    ASSERT_TRUE(scroller);
    // The content's height less the view's height is the furthest scroll position. It brings the
    // tiles into the window, where a click can reach them.
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    QTest::qWait(400); // the balance's change settles
    w->screenshot(QStringLiteral("home-activity"));
    QQuickItem *tile = w->find(QStringLiteral("txTile_0"));
    ASSERT_TRUE(tile);
    // The record is copied before the click, so the sheet is compared with what the tile held at
    // the moment it was pressed.
    const QVariantMap record = tile->property("record").toMap();
    w->click(tile);
    QQuickItem *sheet = nullptr;
    ASSERT_TRUE(w->waitUntil([&] {
        sheet = w->find(QStringLiteral("txDetailsScroller"));
        return sheet != nullptr;
    }));
    w->settle();
    QTest::qWait(300); // the sheet's rise
    // The sheet is looked up as a plain QObject, since it is its properties `opened` and `record`
    // that are read here; the wait above used the scroller inside it.
    QObject *details = w->view().findChild<QObject *>(QStringLiteral("txDetailsSheet"));
    ASSERT_TRUE(details);
    EXPECT_TRUE(details->property("opened").toBool());
    // The transaction hash ties the sheet to the tile that was clicked, so opening the other
    // payment's details would fail here.
    EXPECT_EQ(details->property("record").toMap().value("txhash"), record.value("txhash"));
    w->screenshot(QStringLiteral("home-details-sheet"));
}

// A refresh that brings no new transaction keeps the tiles; their ages follow the clock
// of TxPresentation without one; a new transaction makes new tiles.
TEST_F(HomeGuiTest, TilesStayAcrossRefreshesWithoutNewsAndAgeWithTheClock)
{
    TestDevnet devnet(devnet::Genesis::demo());
    auto w = open(devnet.url());
    WalletController &controller = w->app().controller();
    const QString to = testKey(QStringLiteral("bob")).address();
    waitTask(controller.submit({msgSend(BigInt(1500), QStringLiteral("qelm"), demoAccount().address, to)}));
    waitTask(controller.refresh());
    ASSERT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("txTile_0")) != nullptr; }));
    // A QPointer turns null when its tile is destroyed. That lets the test tell a tile that was
    // kept from one that was replaced, and see the old one go at the end.
    const QPointer<QQuickItem> tile = w->find(QStringLiteral("txTile_0"));
    // A plain pointer is enough for the asset row: it is compared later but not followed.
    QQuickItem *row = w->find(QStringLiteral("assetRow_GOLD"));
    ASSERT_TRUE(row);

    QSignalSpy refreshed(&controller, &WalletController::changed);
    waitTask(controller.refresh());
    w->settle();
    // Shows that the controller did report a change. Without it, unchanged tiles would prove
    // nothing, as the window might not have been told of the refresh at all.
    ASSERT_GE(refreshed.count(), 1);
    // The same object and not merely an equal one: had the list been rebuilt, find() would give a
    // different item and the pointer would be null.
    EXPECT_EQ(w->find(QStringLiteral("txTile_0")), tile.data());
    EXPECT_EQ(w->find(QStringLiteral("assetRow_GOLD")), row);
    ASSERT_FALSE(tile.isNull());

    // Evaluating the name in the tile's own QML context yields the very singleton its texts are
    // bound to. A TxPresentation created here would have no effect on the window.
    QQmlExpression singleton(qmlContext(tile), tile, QStringLiteral("TxPresentation"));
    auto *presentation = qobject_cast<TxPresentation *>(singleton.evaluate().value<QObject *>());
    ASSERT_TRUE(presentation);
    // Ages are set relative to the record's own timestamp, so the result does not depend on how
    // long the test has been running.
    const QDateTime sentAt = tile->property("record").toMap().value("timestamp").toDateTime();
    ASSERT_TRUE(sentAt.isValid());
    presentation->setNow(sentAt.addSecs(10));
    EXPECT_TRUE(textIn(tile, QStringLiteral("txTileSubtitle")).endsWith(QStringLiteral(" · just now")));
    // 310 seconds are 5 whole minutes and 10 seconds, shown as 5m. No refresh happens in between:
    // the new time alone changes the text.
    presentation->setNow(sentAt.addSecs(5 * 60 + 10));
    EXPECT_TRUE(textIn(tile, QStringLiteral("txTileSubtitle")).endsWith(QStringLiteral(" · 5m ago")))
        << textIn(tile, QStringLiteral("txTileSubtitle")).toStdString();

    waitTask(controller.submit({msgSend(BigInt(2), QStringLiteral("qelm"), demoAccount().address, to)}));
    waitTask(controller.refresh());
    ASSERT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("txTile_1")) != nullptr; }));
    // Deletion may come a little after the new tiles appear, hence a wait and not a direct check.
    EXPECT_TRUE(w->waitUntil([&] { return tile.isNull(); })) << "the tiles are made anew";
}

TEST_F(HomeGuiTest, PullingTheListDownReloads)
{
    TestDevnet devnet(devnet::Genesis::demo());
    auto w = open(devnet.url());
    // Watching starts before the pull, so the reload it causes cannot be missed.
    QSignalSpy reloads(&w->app().controller(), &WalletController::reloadFinished);
    QQuickItem *scroller = w->waitFor(QStringLiteral("homeScroller"));
    ASSERT_TRUE(scroller);

    // Starts 40 pixels below the list's top and pulls 240 down, without letting go, so the
    // indicator can be checked while the list is held.
    const QPoint at = pressAndPull(*w, scroller, 40, 20, 12);
    EXPECT_TRUE(property(*w, QStringLiteral("pullIndicator"), "visible").toBool());
    // Letting go is what the reload waits for here. It is released where the drag ended, so the
    // release adds no further movement.
    QTest::mouseRelease(&w->view(), Qt::LeftButton, Qt::NoModifier, at, 16);
    ASSERT_TRUE(w->waitUntil([&] { return reloads.count() == 1; }, 20000));
    // The indicator leaves after the reload has finished, so its absence is waited for.
    EXPECT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("pullIndicator")) == nullptr; }));
}

TEST_F(HomeGuiTest, BeforeTheFirstRefreshShowsPlaceholdersAndConnecting)
{
    // A server that takes the request and gives no answer keeps the first refresh pending: the
    // wallet is neither loaded nor known to be offline, and that state lasts long enough to be
    // inspected.
    LoopbackServer silent([](const HttpRequest &) { return HttpResponse::silence(); });
    // The last argument turns off waiting for the load, which would not come from this server.
    auto w = open(silent.url(), QSize(460, 900), false);
    EXPECT_FALSE(w->app().controller().loaded());
    EXPECT_EQ(text(*w, QStringLiteral("networkPillLabel")), "connecting");
    EXPECT_EQ(property(*w, QStringLiteral("networkPill"), "stateColor").value<QColor>(), QColor(0xFF, 0xB5, 0x47));
    // An unknown balance is passed as an empty text and not as 0, which would claim an empty
    // wallet.
    EXPECT_EQ(property(*w, QStringLiteral("balanceCard"), "balance").toString(), "");
    QQuickItem *skeletons = w->find(QStringLiteral("skeletons"));
    ASSERT_TRUE(skeletons);
    EXPECT_EQ(visibleCount(skeletons, "TxSkeleton"), 3);
    // Neither "no activity" nor "offline" may show yet, as nothing has been learned about either;
    // the three placeholders stand in their place.
    EXPECT_EQ(w->find(QStringLiteral("emptyActivity")), nullptr);
    EXPECT_EQ(w->find(QStringLiteral("offlineBanner")), nullptr);
    EXPECT_EQ(w->find(QStringLiteral("assetsHeading")), nullptr);
    w->screenshot(QStringLiteral("home-connecting"));
}

TEST_F(HomeGuiTest, AStoppedNodeShowsTheOfflineBannerAndKeepsTheLastData)
{
    TestDevnet devnet(devnet::Genesis::demo());
    auto w = open(devnet.url());
    WalletController &controller = w->app().controller();
    // Kept from before the stop, to compare with what the card shows afterwards. It must not be
    // empty, or the comparison would hold for a card that lost its data.
    const QString balance = controller.balanceText();
    ASSERT_FALSE(balance.isEmpty());
    QQuickItem *announcer = w->view().rootObject()->findChild<QQuickItem *>(QStringLiteral("announcer"));
    ASSERT_TRUE(announcer);
    // The serial is compared with its value from before the stop, so anything announced during
    // start-up does not matter.
    const int told = announcer->property("serial").toInt();

    // The explicit refresh makes the wallet notice the stopped node now, without depending on when
    // it would next look by itself.
    devnet.node().stop();
    waitTask(controller.refresh());
    ASSERT_FALSE(controller.online());

    QQuickItem *banner = w->waitFor(QStringLiteral("offlineBanner"));
    ASSERT_TRUE(banner);
    // The list was at its top: the banner comes in on screen, not above it.
    EXPECT_TRUE(bannerOnScreen(*w));
    EXPECT_EQ(text(*w, QStringLiteral("offlineText")), QStringLiteral("Can't reach the node at %1.").arg(devnet.url()));
    EXPECT_EQ(text(*w, QStringLiteral("networkPillLabel")), "offline");
    EXPECT_EQ(property(*w, QStringLiteral("networkPill"), "stateColor").value<QColor>(), QColor(0xE1, 0x19, 0x37));
    // Being offline replaces the status, not the data: balance, assets and even the empty activity
    // message stay as last loaded.
    EXPECT_EQ(property(*w, QStringLiteral("balanceCard"), "balance").toString(), balance);
    EXPECT_TRUE(w->find(QStringLiteral("assetRow_CRNV")));
    EXPECT_TRUE(w->find(QStringLiteral("nftRow")));
    EXPECT_TRUE(w->find(QStringLiteral("emptyActivity")));
    w->screenshot(QStringLiteral("home-offline"));
    // Readers are told once, as a notification that shows.
    EXPECT_EQ(announcer->property("serial").toInt(), told + 1);
    EXPECT_EQ(announcer->property("spoken").toString(), "Offline: the wallet cannot reach the network");
    EXPECT_TRUE(announcer->isVisible());
    // The announcement belongs to the change from online to offline. The wallet is offline
    // already, so another failure leaves the serial where it was.
    waitTask(controller.refresh());
    EXPECT_EQ(announcer->property("serial").toInt(), told + 1) << "a second failed refresh says nothing new";
}

// The amount and its unit shrink to stay left of the card's flag band, at every width.
TEST_F(HomeGuiTest, TheBalanceStaysClearOfTheFlagBandAtEveryWidth)
{
    TestDevnet devnet(devnet::Genesis::demo());
    // One narrow and one wider window on the same devnet; each pass opens its own window, which
    // closes at the end of the pass.
    for (const int width : {360, 520}) {
        SCOPED_TRACE(width);
        auto w = open(devnet.url(), QSize(width, 800));
        QQuickItem *face = w->waitFor(QStringLiteral("balanceCardFace"));
        QQuickItem *line = w->waitFor(QStringLiteral("balanceAmountLine"));
        QQuickItem *unit = w->waitFor(QStringLiteral("balanceUnit"));
        ASSERT_TRUE(face && line && unit);
        // Makes sure that a real amount is being measured: a text starting with a dash is much
        // shorter and would fit at any width.
        ASSERT_FALSE(property(*w, QStringLiteral("balanceAmount"), "text").toString().startsWith(QStringLiteral("–")));
        QTest::qWait(400); // the amount's entrance
        // The unit's right end, scaled as drawn, against where the band begins at the
        // line's top (where the band comes nearest).
        const QRectF drawn = unit->mapRectToItem(face, QRectF(0, 0, unit->implicitWidth(), unit->height()));
        // Brought into the card's coordinates, the same frame as the unit's rectangle, so the two
        // can be compared.
        const qreal top = line->mapToItem(face, QPointF(0, 0)).y();
        qreal bandStart = 0;
        // The card itself says where its band begins at a given height, so the test needs no copy
        // of that geometry. The invocation is asserted, because on failure bandStart would keep
        // its 0.
        ASSERT_TRUE(QMetaObject::invokeMethod(face, "bandStartAt", Q_RETURN_ARG(qreal, bandStart), Q_ARG(qreal, top)));
        EXPECT_LT(drawn.right(), bandStart) << "unit ends at " << drawn.right() << ", band starts at " << bandStart;
        // Guards against an empty or misplaced rectangle, which would pass the check above without
        // showing anything.
        EXPECT_GT(drawn.right(), 0);
        w->screenshot(QStringLiteral("home-card-%1").arg(width));
    }
}

// The node drops while the user pulls the list: the banner that comes in meanwhile is on
// screen once the list has come back to rest at its top.
TEST_F(HomeGuiTest, ABannerThatComesDuringAPullShowsWhenTheListRests)
{
    TestDevnet devnet(devnet::Genesis::demo());
    auto w = open(devnet.url());
    QQuickItem *scroller = w->waitFor(QStringLiteral("homeScroller"));
    ASSERT_TRUE(scroller);
    // A short pull of 40 pixels from the middle of the list, and the button stays down while the
    // node goes away.
    const QPoint at = pressAndPull(*w, scroller, 300, 4, 10);
    // Without this the banner could arrive at a list already at rest, which is the case the
    // offline test covers.
    ASSERT_TRUE(scroller->property("moving").toBool());
    devnet.node().stop();
    waitTask(w->app().controller().refresh());
    // The banner is there before the button is released, so it came in during the pull and not
    // after it.
    ASSERT_TRUE(w->waitFor(QStringLiteral("offlineBanner")));
    QTest::mouseRelease(&w->view(), Qt::LeftButton, Qt::NoModifier, at, 16);
    // The position is checked once the list has stopped, since it still moves back to its top
    // after the release.
    ASSERT_TRUE(w->waitUntil([&] { return !scroller->property("moving").toBool(); }));
    EXPECT_TRUE(bannerOnScreen(*w));
    w->screenshot(QStringLiteral("home-offline-after-pull"));
}

TEST_F(HomeGuiTest, WalletWithoutAssetsHasNoAssetsSection)
{
    TestDevnet devnet; // no tokens or NFTs in this genesis
    auto w = open(devnet.url());
    EXPECT_TRUE(w->waitFor(QStringLiteral("balanceCard")));
    // Both the heading and the panel are gone, so no empty frame is left; the activity section
    // does not depend on assets and stays.
    EXPECT_EQ(w->find(QStringLiteral("assetsHeading")), nullptr);
    EXPECT_EQ(w->find(QStringLiteral("assetsPanel")), nullptr);
    EXPECT_TRUE(w->find(QStringLiteral("activityHeading")));

    // Without asset rows too, a banner that comes while the list is at its top shows.
    devnet.node().stop();
    waitTask(w->app().controller().refresh());
    ASSERT_TRUE(w->waitFor(QStringLiteral("offlineBanner")));
    // The banner's place must not depend on the asset rows, so the check from the demo wallet is
    // repeated on this shorter list.
    EXPECT_TRUE(bannerOnScreen(*w));
    w->screenshot(QStringLiteral("home-offline-no-assets"));
}

TEST_F(HomeGuiTest, MenuIsADrawerBelow900AndBesideTheContentFrom900)
{
    TestDevnet devnet(devnet::Genesis::demo());
    // 899 is the widest window that still uses the drawer, and 900 below is the first with the
    // menu beside the content, so the two sizes pin the bound from both sides.
    auto w = open(devnet.url(), QSize(899, 800));

    EXPECT_EQ(w->find(QStringLiteral("permanentMenu")), nullptr);
    EXPECT_EQ(w->find(QStringLiteral("titleLogo")), nullptr);
    // The drawer's menu is not found until the button opens it, which is also how its closing is
    // recognised further down.
    EXPECT_EQ(w->find(QStringLiteral("drawerMenu")), nullptr);
    w->click(QStringLiteral("menuButton"));
    QQuickItem *drawerMenu = w->waitFor(QStringLiteral("drawerMenu"));
    ASSERT_TRUE(drawerMenu);
    // The drawer slides in from the left, so the test waits for its edge to reach 0 before
    // measuring it or taking a picture.
    ASSERT_TRUE(w->waitUntil([&] { return drawerMenu->mapToScene(QPointF(0, 0)).x() == 0; }));
    QTest::qWait(300);
    EXPECT_EQ(drawerMenu->width(), 300);
    EXPECT_TRUE(w->find(QStringLiteral("drawerHeader")));
    // The identity entry shows the level and limit of the demo account.
    EXPECT_EQ(text(*w, QStringLiteral("identityWord")), "Unregistered");
    EXPECT_EQ(text(*w, QStringLiteral("identityLimit")), "Send up to 1,000 Qelt per transaction");
    w->screenshot(QStringLiteral("home-drawer-open"));
    // A press beside the drawer closes it.
    QTest::mouseClick(&w->view(), Qt::LeftButton, Qt::NoModifier, QPoint(700, 400));
    // The press at x = 700 lies outside the drawer's 300 pixels. The drawer is closed before the
    // resize, so the menu found next is the permanent one.
    ASSERT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("drawerMenu")) == nullptr; }));

    // The same window grows by one pixel: the layout has to switch while running, not just at
    // start.
    w->view().resize(900, 800);
    QQuickItem *menu = w->waitFor(QStringLiteral("permanentMenu"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->width(), 300);
    EXPECT_EQ(menu->mapToScene(QPointF(0, 0)).x(), 0);
    // With the menu in view, its button and the drawer's header have no purpose; the logo moves
    // into the title instead.
    EXPECT_EQ(w->find(QStringLiteral("menuButton")), nullptr);
    EXPECT_TRUE(w->find(QStringLiteral("titleLogo")));
    EXPECT_EQ(w->find(QStringLiteral("drawerHeader")), nullptr) << "no header beside the content";
    QQuickItem *scroller = w->find(QStringLiteral("homeScroller"));
    ASSERT_TRUE(scroller);
    // The content starts where the 300 pixel menu ends, so the menu takes room from it and does
    // not cover it.
    EXPECT_EQ(scroller->mapToScene(QPointF(0, 0)).x(), 300);

    w->view().resize(1100, 800);
    // 1100 less the menu's 300 leaves 800 for the list. The wait lets the layout catch up before
    // the picture is taken.
    w->waitUntil([&] { return scroller->width() == 800; });
    w->screenshot(QStringLiteral("home-wide"));
}

} // namespace
} // namespace qelt::testing
