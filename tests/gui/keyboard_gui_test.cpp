// The window with the keyboard alone: Tab order, Space / Enter, Escape, where the focus
// starts on each screen, and the focus ring that shows it.

#include "wallet_window_test.h"

#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "screens/backup/backup_screen_model.h"
#include "support/devnet_fixture.h"
#include "support/test_paths.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace qelt::testing {
namespace {

using namespace std::chrono_literals;

QString focusName(AppWindow &w)
{
    QQuickItem *item = w.view().activeFocusItem();
    return item ? item->objectName() : QStringLiteral("<none>");
}

void press(AppWindow &w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(&w.view(), key, modifiers);
    QTest::qWait(20);
}

// Presses Tab until the item called `name` has the focus; the names passed on the way
// are added to `path`.
bool tabTo(AppWindow &w, const QString &name, QStringList *path = nullptr, int maxPresses = 40)
{
    for (int i = 0; i < maxPresses; ++i) {
        press(w, Qt::Key_Tab);
        const QString now = focusName(w);
        if (path)
            path->append(now);
        if (now == name)
            return true;
    }
    return false;
}

// Whether the focus ring inside `item` shows.
bool ringShown(QQuickItem *item)
{
    const auto rings = item ? item->findChildren<QQuickItem *>(QStringLiteral("focusRingLight")) : QList<QQuickItem *>();
    for (QQuickItem *ring : rings) {
        if (ring->isVisible())
            return true;
    }
    // A ring given to the shape around the item (a field inside its panel).
    for (QQuickItem *up = item ? item->parentItem() : nullptr; up; up = up->parentItem()) {
        for (QQuickItem *child : up->childItems()) {
            if (child->property("target").value<QQuickItem *>() == item)
                return child->isVisible();
        }
    }
    return false;
}

class KeyboardGuiTest : public WalletWindowTest {
protected:
    // A sheet of the top screen, found by its objectName.
    static QObject *sheet(AppWindow &w, const QString &screen, const char *name)
    {
        QQuickItem *page = w.find(screen);
        return page ? page->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
    }
    static bool sheetOpen(AppWindow &w, const QString &screen, const char *name)
    {
        return w.waitUntil([&] {
            QObject *s = sheet(w, screen, name);
            return s && s->property("opened").toBool();
        });
    }
    static bool sheetClosed(AppWindow &w, const QString &screen, const char *name)
    {
        return w.waitUntil([&] {
            QObject *s = sheet(w, screen, name);
            return s && !s->property("visible").toBool();
        });
    }
};

class KeysOnlyTest : public KeyboardGuiTest {
protected:
    TestDevnet devnet;
};

TEST_F(KeysOnlyTest, ImportsTheDemoPhraseThenSendsQelt)
{
    AppWindow w(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()});
    ASSERT_TRUE(w.waitFor(QStringLiteral("importPhraseButton"), 20000));

    // Onboarding: Tab reaches the two ways in, in reading order, and shows where it is.
    QStringList path;
    ASSERT_TRUE(tabTo(w, QStringLiteral("importPhraseButton"), &path)) << path.join(", ").toStdString();
    EXPECT_TRUE(path.contains(QStringLiteral("createWalletButton")));
    EXPECT_LT(path.indexOf(QStringLiteral("createWalletButton")), path.indexOf(QStringLiteral("importPhraseButton")));
    EXPECT_TRUE(ringShown(w.find(QStringLiteral("importPhraseButton"))));
    w.screenshot(QStringLiteral("keys-onboarding-focus"));

    // Enter opens the import screen with the focus in the phrase field.
    press(w, Qt::Key_Return);
    ASSERT_TRUE(w.waitFor(QStringLiteral("importScreen")));
    EXPECT_EQ(focusName(w), "phraseField");
    w.typeText(demoAccount().phrase);
    EXPECT_TRUE(enabled(w, QStringLiteral("importButton")));
    w.screenshot(QStringLiteral("keys-import-typed"));
    press(w, Qt::Key_Return);
    ASSERT_TRUE(w.waitUntil([&] { return w.rootShown() == "home" && w.depth() == 1; }, 20000));
    ASSERT_TRUE(w.waitUntil([&] { return w.app().controller().loaded(); }, 20000));
    w.settle();
    EXPECT_EQ(w.app().controller().address(), demoAccount().address);

    // Home: Tab to the Send tile, Enter opens the send screen on the recipient.
    path.clear();
    ASSERT_TRUE(tabTo(w, QStringLiteral("sendTile"), &path)) << path.join(", ").toStdString();
    EXPECT_TRUE(ringShown(w.find(QStringLiteral("sendTile"))));
    w.screenshot(QStringLiteral("keys-home-send-focus"));
    press(w, Qt::Key_Return);
    ASSERT_TRUE(w.waitFor(QStringLiteral("sendScreen")));
    EXPECT_EQ(focusName(w), "recipientField");
    EXPECT_TRUE(ringShown(w.find(QStringLiteral("recipientField"))));

    // Recipient, its paste button, amount, MAX, memo, Review: the reading order.
    const QString recipient = testKey(QStringLiteral("keyboard recipient")).address();
    w.typeText(recipient);
    press(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "pasteRecipientButton");
    press(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "amountField");
    w.typeText(QStringLiteral("1.5"));
    press(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "maxButton");
    press(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "memoField");
    w.typeText(QStringLiteral("by keys"));
    press(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "reviewButton");
    EXPECT_TRUE(ringShown(w.find(QStringLiteral("reviewButton"))));
    w.screenshot(QStringLiteral("keys-send-review-focus"));

    // Shift+Tab goes back the same way.
    press(w, Qt::Key_Backtab);
    EXPECT_EQ(focusName(w), "memoField");
    press(w, Qt::Key_Tab);

    // Enter on Review opens the confirmation, whose confirming action never has the focus
    // at first (Enter again must not send); moved to, Enter confirms.
    press(w, Qt::Key_Return);
    ASSERT_TRUE(sheetOpen(w, QStringLiteral("sendScreen"), "confirmSheet"));
    EXPECT_EQ(focusName(w), "confirmAmount") << "the summary first, for readers";
    for (int i = 0; i < 8 && focusName(w) != "confirmSendButton"; ++i)
        press(w, Qt::Key_Backtab);
    EXPECT_EQ(focusName(w), "confirmSendButton");
    EXPECT_TRUE(ringShown(w.find(QStringLiteral("confirmSendButton"))));
    w.screenshot(QStringLiteral("keys-send-confirm-focus"));
    press(w, Qt::Key_Return);

    ASSERT_TRUE(w.waitFor(QStringLiteral("sendSuccessScreen"), 45000));
    EXPECT_EQ(text(w, QStringLiteral("sentText")), "1.5 Qelt is on its way to");
    EXPECT_EQ(focusName(w), "doneButton");
    press(w, Qt::Key_Return);
    ASSERT_TRUE(w.waitUntil([&] { return w.depth() == 1; }));
    // "Done" gives the focus back to the action that started the send, the send screen
    // having been replaced by the success screen on the way.
    ASSERT_TRUE(w.waitUntil([&] { return focusName(w) == "sendTile"; })) << focusName(w).toStdString();
    EXPECT_TRUE(ringShown(w.find(QStringLiteral("sendTile"))));
    w.screenshot(QStringLiteral("keys-done-focus-back-on-send"));
}

TEST_F(KeysOnlyTest, CreatesAWalletRevealingAndConfirmingThePhrase)
{
    AppWindow w(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()});
    ASSERT_TRUE(w.waitFor(QStringLiteral("createWalletButton"), 20000));
    ASSERT_TRUE(tabTo(w, QStringLiteral("createWalletButton")));
    press(w, Qt::Key_Return);
    ASSERT_TRUE(w.waitFor(QStringLiteral("backupScreen")));

    // The hidden words are a button: Tab reaches them and Space reveals them.
    QQuickItem *revealArea = w.find(QStringLiteral("revealArea"));
    ASSERT_TRUE(revealArea);
    QStringList path;
    bool onWords = false;
    for (int i = 0; i < 10 && !onWords; ++i) {
        press(w, Qt::Key_Tab);
        path.append(focusName(w));
        onWords = w.view().activeFocusItem() == revealArea->parentItem();
    }
    ASSERT_TRUE(onWords) << path.join(", ").toStdString();
    EXPECT_TRUE(ringShown(revealArea->parentItem()));
    w.screenshot(QStringLiteral("keys-backup-reveal-focus"));
    press(w, Qt::Key_Space);
    ASSERT_TRUE(w.waitUntil([&] { return w.find(QStringLiteral("revealPill")) == nullptr; }));

    // Then the copy button, the check box (Space ticks it) and the button that opens
    // the wallet (Enter).
    press(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "copyPhraseButton");
    press(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "confirmCheck");
    press(w, Qt::Key_Space);
    EXPECT_TRUE(property(w, QStringLiteral("confirmCheck"), "checked").toBool());
    // Then the three words asked back, each its own field.
    QQuickItem *screen = w.find(QStringLiteral("backupScreen"));
    ASSERT_TRUE(screen);
    auto *backup = screen->findChild<BackupScreenModel *>();
    ASSERT_TRUE(backup);
    const QStringList words = backup->phrase().split(QLatin1Char(' '));
    for (int slot = 0; slot < 3; ++slot) {
        press(w, Qt::Key_Tab);
        EXPECT_EQ(focusName(w), QStringLiteral("checkWord_%1").arg(slot));
        w.typeText(words[backup->checkPositions()[slot] - 1]);
    }
    press(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "openWalletButton");
    w.screenshot(QStringLiteral("keys-backup-open-focus"));
    press(w, Qt::Key_Return);
    ASSERT_TRUE(w.waitUntil([&] { return w.rootShown() == "home" && w.depth() == 1; }, 20000));
}

class KeyboardDemoTest : public KeyboardGuiTest {
protected:
    // The demo network: the demo wallet holds tokens, so the send screen shows its asset.
    KeyboardDemoTest() : devnet(devnet::Genesis::demo()) {}
    TestDevnet devnet;
};

TEST_F(KeyboardDemoTest, EscapeClosesTheTopSheetThenGoesBack)
{
    auto w = openDemo(devnet.url());
    w->app().navigation().push(QStringLiteral("SendScreen"), {{QStringLiteral("denom"), QStringLiteral("qelm")}});
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendScreen")));
    EXPECT_EQ(focusName(*w), "recipientField");

    // The asset comes before the recipient in reading order.
    press(*w, Qt::Key_Backtab);
    ASSERT_EQ(focusName(*w), "assetButton");
    press(*w, Qt::Key_Space);
    ASSERT_TRUE(sheetOpen(*w, QStringLiteral("sendScreen"), "assetPicker"));
    // The picker starts on the current asset; Tab stays among its rows.
    EXPECT_EQ(focusName(*w), "pickerRow_Qelt");
    w->screenshot(QStringLiteral("keys-picker-focus"));
    press(*w, Qt::Key_Tab);
    EXPECT_TRUE(focusName(*w).startsWith("pickerRow_")) << focusName(*w).toStdString();

    press(*w, Qt::Key_Escape);
    ASSERT_TRUE(sheetClosed(*w, QStringLiteral("sendScreen"), "assetPicker"));
    EXPECT_EQ(w->depth(), 2) << "Escape closed the sheet only";
    EXPECT_EQ(focusName(*w), "assetButton") << "the focus is back where the sheet was opened";
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "Send Qelt") << "nothing was picked";

    // Enter on the asset button opens the picker too; Escape again closes it.
    press(*w, Qt::Key_Return);
    ASSERT_TRUE(sheetOpen(*w, QStringLiteral("sendScreen"), "assetPicker"));
    press(*w, Qt::Key_Escape);
    ASSERT_TRUE(sheetClosed(*w, QStringLiteral("sendScreen"), "assetPicker"));

    // Enter in the memo, the last field, opens the confirmation; Escape closes it and
    // the focus waits on Review.
    press(*w, Qt::Key_Tab);
    EXPECT_EQ(focusName(*w), "recipientField");
    w->typeText(testKey(QStringLiteral("escape recipient")).address());
    press(*w, Qt::Key_Return);
    EXPECT_EQ(focusName(*w), "amountField") << "Enter in a field goes on to the next";
    w->typeText(QStringLiteral("2"));
    press(*w, Qt::Key_Return);
    EXPECT_EQ(focusName(*w), "memoField");
    press(*w, Qt::Key_Return);
    ASSERT_TRUE(sheetOpen(*w, QStringLiteral("sendScreen"), "confirmSheet"));
    EXPECT_EQ(focusName(*w), "confirmAmount") << "never the confirming action";
    // Enter held down from the memo repeats: the repeat does not confirm.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QCoreApplication::sendEvent(&w->view(), &held);
    QTest::qWait(50);
    EXPECT_TRUE(sheet(*w, QStringLiteral("sendScreen"), "confirmSheet")->property("visible").toBool());
    EXPECT_TRUE(enabled(*w, QStringLiteral("memoField"))) << "nothing is being sent";
    press(*w, Qt::Key_Escape);
    ASSERT_TRUE(sheetClosed(*w, QStringLiteral("sendScreen"), "confirmSheet"));
    EXPECT_EQ(focusName(*w), "reviewButton");
    EXPECT_EQ(w->depth(), 2);

    // With no sheet open, Escape is the back action.
    press(*w, Qt::Key_Escape);
    ASSERT_TRUE(w->waitUntil([&] { return w->depth() == 1; }));
    w->settle();

    // On home, the menu button opens the drawer and Escape closes it.
    QStringList path;
    ASSERT_TRUE(tabTo(*w, QStringLiteral("menuButton"), &path)) << path.join(", ").toStdString();
    press(*w, Qt::Key_Return);
    QObject *drawer = w->find(QStringLiteral("home"))->findChild<QObject *>(QStringLiteral("menuDrawer"));
    ASSERT_TRUE(drawer);
    ASSERT_TRUE(w->waitUntil([&] { return drawer->property("opened").toBool(); }));
    // Opened with Enter, the drawer has its first entry focused, with the ring.
    ASSERT_TRUE(w->waitUntil([&] { return focusName(*w).startsWith("menu_"); })) << focusName(*w).toStdString();
    QQuickItem *first = w->view().activeFocusItem();
    EXPECT_TRUE(ringShown(first));
    const QQuickItem *menu = findAnyItem(w->view().contentItem(), QStringLiteral("drawerMenu"));
    ASSERT_TRUE(menu);
    for (QQuickItem *entry : menu->findChildren<QQuickItem *>()) {
        if (entry->objectName().startsWith(QStringLiteral("menu_")) && entry->isVisible()) {
            EXPECT_LE(first->mapToScene(QPointF(0, 0)).y(), entry->mapToScene(QPointF(0, 0)).y())
                << "the focus is on the top entry, not " << first->objectName().toStdString();
        }
    }
    w->screenshot(QStringLiteral("keys-drawer-first-entry"));
    // Tab stays in the drawer (whose entries lead to screens not in this build).
    press(*w, Qt::Key_Tab);
    bool inDrawer = false;
    for (QQuickItem *up = w->view().activeFocusItem(); up && !inDrawer; up = up->parentItem())
        inDrawer = up->inherits("QQuickPopupItem") && findAnyItem(up, QStringLiteral("drawerMenu"));
    EXPECT_TRUE(inDrawer) << focusName(*w).toStdString();
    w->screenshot(QStringLiteral("keys-drawer-focus"));
    press(*w, Qt::Key_Escape);
    EXPECT_TRUE(w->waitUntil([&] { return !drawer->property("visible").toBool(); }));
    EXPECT_EQ(w->depth(), 1);
}

TEST_F(KeyboardDemoTest, TabScrollsTheFocusedItemIntoView)
{
    // A short window: the assets and the activity are below the fold.
    auto w = openDemo(devnet.url(), QSize(460, 560));
    QQuickItem *scroller = w->find(QStringLiteral("homeScroller"));
    ASSERT_TRUE(scroller);
    // The list starts at its header, above 0.
    const qreal top = scroller->property("originY").toReal();
    ASSERT_EQ(scroller->property("contentY").toReal(), top);
    QStringList path;
    ASSERT_TRUE(tabTo(*w, QStringLiteral("assetRow_OLDT"), &path)) << path.join(", ").toStdString();
    QQuickItem *row = w->find(QStringLiteral("assetRow_OLDT"));
    ASSERT_TRUE(w->waitUntil([&] {
        const QRectF seen = scroller->mapRectToScene(QRectF(0, 0, scroller->width(), scroller->height()));
        return seen.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height())));
    })) << "row at " << row->mapToScene(QPointF(0, 0)).y();
    EXPECT_GT(scroller->property("contentY").toReal(), top);
    w->screenshot(QStringLiteral("keys-home-scrolled-to-focus"));

    // Shift+Tab back to the Send tile scrolls back up.
    ASSERT_TRUE(w->waitUntil([&] {
        press(*w, Qt::Key_Backtab);
        return focusName(*w) == "sendTile";
    }));
    QQuickItem *tile = w->find(QStringLiteral("sendTile"));
    EXPECT_GE(tile->mapToScene(QPointF(0, 0)).y(), scroller->mapToScene(QPointF(0, 0)).y());
    // Before Send comes the address chip of the balance card.
    press(*w, Qt::Key_Backtab);
    EXPECT_EQ(focusName(*w), "balanceAddressChip");
}

// A multi-line field clicked after keyboard use shows no keyboard ring, also while its
// lines are typed (Enter starts a line there); Tab out of it shows the ring again.
TEST_F(KeyboardDemoTest, AClickedMultiLineFieldShowsNoRing)
{
    auto w = openDemo(devnet.url());
    auto page = loadPage(*w, R"(
        Column {
            y: 40; x: 20; width: 400; spacing: 16
            FormFieldBlock { objectName: "notes"; width: parent.width; label: "Notes"; lines: 4 }
            FilledButton { objectName: "after"; text: "After" }
        })");
    ASSERT_TRUE(page);
    QQuickItem *field = findAnyItem(page.get(), QStringLiteral("formFieldMulti"));
    ASSERT_TRUE(field);
    press(*w, Qt::Key_Tab);
    w->click(field);
    ASSERT_TRUE(field->hasActiveFocus()) << focusName(*w).toStdString();
    EXPECT_FALSE(ringShown(field));
    w->typeText(QStringLiteral("first line"));
    press(*w, Qt::Key_Return);
    w->typeText(QStringLiteral("second"));
    EXPECT_TRUE(field->property("text").toString().contains(QLatin1Char('\n')));
    EXPECT_FALSE(ringShown(field));
    w->screenshot(QStringLiteral("keys-multiline-clicked-no-ring"));
    press(*w, Qt::Key_Tab);
    EXPECT_EQ(focusName(*w), "after");
    EXPECT_TRUE(ringShown(w->view().activeFocusItem()));
}

// The focus ring on every kind of shared element, on the dark background, on a surface
// and on the dark red of the accent gradients: pictured side by side in one sheet and
// checked pixel by pixel.
class FocusRingTest : public KeyboardGuiTest {
protected:
    void SetUp() override
    {
        window = std::make_unique<AppWindow>(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()},
                                             QSize(900, 1400));
        ASSERT_TRUE(window->waitFor(QStringLiteral("createWalletButton")));
    }

    QQuickItem *load(const QByteArray &body)
    {
        page = loadPage(*window, body);
        return page.get();
    }

    TestDevnet devnet;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<QQuickItem> page;
};

// Relative luminance of a colour, as contrast ratios use it.
double luminance(QColor c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(QColor a, QColor b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(FocusRingTest, ShowsOnEveryKindOfElementForKeyboardFocusOnly)
{
    // Each element twice: on a dark surface and on the accent's dark red.
    const QByteArray elements = R"(
        FilledButton { objectName: "filled_%1"; width: 180; text: "Filled" }
        OutlinedButton { objectName: "outlined_%1"; width: 180; text: "Outlined" }
        TextButton { objectName: "text_%1"; text: "Text button"; glyph: Icons.copy }
        StageButton { objectName: "stage_%1"; width: 180; text: "Review" }
        AppTextField { objectName: "field_%1"; width: 180; placeholderText: "cosmos1…" }
        AppCheckBox { objectName: "check_%1"; width: 180; text: "Saved it" }
        OptionSwitch { objectName: "switch_%1"; width: 180; title: "Option" }
        InfoRow { objectName: "info_%1"; width: 180; label: "Tx hash"; value: "A1B2…C3D4"; copyValue: "A1B2C3D4" }
        TxTile { objectName: "tile_%1"; width: 180
                 record: ({ direction: "received", code: 0, amount: "1500", denom: "qelm", counterparty: "x" }) }
        ActionTile { objectName: "action_%1"; width: 180; text: "Send"; glyph: Icons.northEast; primary: true }
        NavTile { objectName: "nav_%1"; width: 180; glyph: Icons.badge; title: "Create"; subtitle: "Tokens" }
        AssetRow { objectName: "asset_%1"; width: 180; asset: ({ title: "Gold", subtitle: "Issued", value: "5", unit: "GLD", symbol: "GLD" }) }
        AssetButton { objectName: "assetButton_%1"; width: 180; symbol: "Qelt"; title: "Qelt"; subtitle: "5 Qelt" }
        NetworkPill { objectName: "pill_%1"; label: "online"; stateColor: Theme.success; tooltip: "http://node" }
        IconButton { objectName: "icon_%1"; glyph: Icons.tune; tip: "Settings" }
        MenuLogoButton { objectName: "logo_%1" }
    )";
    const auto column = [&](const char *surface, const char *color) {
        return QByteArray("Rectangle { width: 440; height: parent.height; color: ") + color +
               "\n Column { x: 24; y: 24; spacing: 14\n" + QString::fromUtf8(elements).arg(QString::fromLatin1(surface)).toUtf8() + "} }\n";
    };
    ASSERT_TRUE(load("Row { anchors.fill: parent; spacing: 20\n" + column("dark", "Theme.surface") +
                     column("red", "Theme.accentDark") + "}\n"
                     "property alias dialog: dialog\n"
                     "AppDialog { id: dialog; objectName: \"sampleDialog\"; title: \"Remove this wallet?\"\n"
                     "            standardButtons: Dialog.Ok | Dialog.Cancel }"));
    window->settle();

    // Keyboard use switches the rings on.
    press(*window, Qt::Key_Tab);
    const QStringList kinds = {"filled", "outlined", "text", "stage", "field", "check", "switch", "info", "tile",
                               "action", "nav", "asset", "assetButton", "pill", "icon", "logo"};
    const int cellW = 240;
    const int cellH = 140;
    QImage sheet(2 * cellW, kinds.size() * cellH, QImage::Format_ARGB32);
    sheet.fill(Qt::black);
    QPainter painter(&sheet);
    const qreal dpr = window->view().devicePixelRatio();
    for (int row = 0; row < kinds.size(); ++row) {
        for (int col = 0; col < 2; ++col) {
            const QString name = kinds[row] + (col == 0 ? QStringLiteral("_dark") : QStringLiteral("_red"));
            SCOPED_TRACE(name.toStdString());
            QQuickItem *item = findAnyItem(page.get(), name);
            ASSERT_TRUE(item);
            // The element itself, or its control that takes the focus.
            QQuickItem *focusable = item;
            if (kinds[row] == "switch")
                focusable = findAnyItem(item, QStringLiteral("optionSwitchToggle"));
            if (kinds[row] == "info")
                focusable = findAnyItem(item, QStringLiteral("infoRowTapArea"));
            focusable->forceActiveFocus(Qt::TabFocusReason);
            ASSERT_TRUE(window->waitUntil([&] { return ringShown(focusable); }, 2000));

            QTest::qWait(30);
            const QImage shot = window->view().grabWindow();

            // Just outside the focused element, in the middle of its left edge: the light
            // outer line, which stands out from the surface under it.
            const QRectF box = focusable->mapRectToScene(QRectF(0, 0, focusable->width(), focusable->height()));
            const bool inside = kinds[row] == "asset";
            const QPointF lightAt(inside ? box.left() + 1 : box.left() - 3, box.center().y());
            const QPointF surfaceAt(box.left() - 10, box.center().y());
            const QColor light = shot.pixelColor((lightAt * dpr).toPoint());
            const QColor under = shot.pixelColor((surfaceAt * dpr).toPoint());
            EXPECT_GE(contrast(light, under), 3.0) << light.name().toStdString() << " on " << under.name().toStdString();

            // The element with a margin, at its own size, in its cell of the sheet.
            const QRectF crop = box.adjusted(-14, -14, 14, 14);
            const QImage part = shot.copy(QRectF(crop.topLeft() * dpr, crop.size() * dpr).toRect());
            painter.drawImage(QRect(col * cellW, row * cellH, std::min<int>(cellW, crop.width()),
                                    std::min<int>(cellH, crop.height())),
                              part, QRect(QPoint(0, 0), QSize(std::min<int>(cellW, crop.width()) * dpr,
                                                              std::min<int>(cellH, crop.height()) * dpr)));
        }
    }
    painter.end();
    sheet.save(testOutputPath(QStringLiteral("gui/focus-rings.png")));
    window->screenshot(QStringLiteral("focus-rings-window"));

    // A pointer takes the rings away: a click gives the focus without a ring.
    QQuickItem *filled = findAnyItem(page.get(), QStringLiteral("filled_dark"));
    window->click(filled);
    EXPECT_TRUE(filled->hasActiveFocus());
    EXPECT_FALSE(ringShown(filled));
    // And a key brings it back.
    press(*window, Qt::Key_Tab);
    QQuickItem *next = window->view().activeFocusItem();
    ASSERT_TRUE(next);
    EXPECT_NE(next, filled);
    EXPECT_TRUE(ringShown(next)) << next->objectName().toStdString();

    // A dialog's buttons take the focus with a ring too, and Escape closes it.
    QObject *dialog = page->property("dialog").value<QObject *>();
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(window->waitUntil([&] { return dialog->property("opened").toBool(); }));
    press(*window, Qt::Key_Tab);
    QQuickItem *button = window->view().activeFocusItem();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->inherits("QQuickAbstractButton")) << button->metaObject()->className();
    EXPECT_TRUE(ringShown(button));
    window->screenshot(QStringLiteral("focus-ring-dialog"));
    press(*window, Qt::Key_Escape);
    EXPECT_TRUE(window->waitUntil([&] { return !dialog->property("visible").toBool(); }));
}

} // namespace
} // namespace qelt::testing
