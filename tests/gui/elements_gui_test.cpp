// The shared screen elements in the real window: token badges, the copyable row, the
// transaction tiles and details sheet, and the balance card.

#include "wallet_window_test.h"

#include "core/amounts.h"
#include "core/history.h"
#include "devnet/genesis.h"
#include "elements/copy_state.h"
#include "elements/toasts.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "wallet/record_variants.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qelt::testing {
namespace {

// The other party of the sample transfers. Tiles shorten it to its first nine and last four
// characters, "cosmos1qy…v7xu", so the subtitle expected below must change along with it.
const QString kPeer = QStringLiteral("cosmos1qypqxpq9qcrsszg2pvxq6rs0zqg3yyc5lzv7xu");
// The colour of a failed transfer's amount.
const QColor kMuted("#8F8F9A");
// The colour of a received amount and of the "Copied" text in a row.
const QColor kSuccess("#3DDC97");

// Gives each test its own devnet and its own app window connected to it. A test first calls load()
// with a piece of QML, then reaches the elements in it by object name through item() and
// property(), which both search the loaded page only. Things outside that page are looked up
// through the window instead.
class ElementsGuiTest : public WalletWindowTest {
protected:
    void SetUp() override
    {
        // The endpoint argument points the app at this test's devnet, which is already constructed
        // at this point because it is a member. If the first screen does not appear, the fatal
        // assertion in SetUp keeps the test body from running.
        window = std::make_unique<AppWindow>(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()});
        ASSERT_TRUE(window->waitFor(QStringLiteral("createWalletButton")));
    }

    // A page of elements over the whole window, in the app's QML engine.
    QQuickItem *load(const QByteArray &body)
    {
        // The fixture owns the page and callers get a borrowed pointer. A second load() in the
        // same test would destroy the first page and leave item pointers taken from it dangling.
        page = loadPage(*window, body);
        return page.get();
    }
    QQuickItem *item(const QString &name)
    {
        // A missing name records a failure without ending the test, and null is still returned, so
        // a caller that dereferences the result relies on the name being present.
        QQuickItem *found = findAnyItem(page.get(), name);
        EXPECT_TRUE(found) << "no item " << name.toStdString();
        return found;
    }
    // Reads a QML property by item name. With no such item the result is an invalid QVariant,
    // which converts to 0, false or an empty string; the failure recorded by item() still marks
    // the test as failed even if such a value happens to match.
    QVariant property(const QString &name, const char *property)
    {
        QQuickItem *found = item(name);
        return found ? found->property(property) : QVariant();
    }

    // The order of these three members matters. They are destroyed from the last to the first: the
    // page goes while the window and its QML engine still exist, and the window goes while the
    // devnet it is connected to is still there.
    TestDevnet devnet;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<QQuickItem> page;
};

// Covers the cut to four characters, the two text sizes and the colours. The cases differ in
// length: six letters are cut to four, three stay as they are, and four fit exactly but already
// take the smaller size.
TEST_F(ElementsGuiTest, TokenBadgeShowsAtMostFourCharactersSmallerWhenFour)
{
    ASSERT_TRUE(load(R"(
        Row {
            x: 16; y: 16; spacing: 12
            TokenBadge { objectName: "long"; symbol: "GOLDEN" }
            TokenBadge { objectName: "short"; symbol: "ABC" }
            TokenBadge { objectName: "native"; symbol: "Qelt" }
            TokenBadge { objectName: "four"; symbol: "USDC" }
        })"));
    // The inner text has the same object name in all badges, so it is searched for below one badge
    // rather than in the whole page.
    const auto textOf = [&](const QString &badge) { return findAnyItem(item(badge), QStringLiteral("tokenBadgeText")); };
    struct Case {
        QString badge;
        QString shown;
        qreal size;
    };
    // The sizes are fractions of the badge's width of 42: four shown characters give 0.24 * 42 =
    // 10.08, three give 0.3 * 42 = 12.6. "GOLDEN" counts by what is shown, "GOLD", and so gets
    // 10.08.
    for (const Case &c : {Case{"long", "GOLD", 0.24 * 42}, Case{"short", "ABC", 0.3 * 42},
                          Case{"native", "Qelt", 0.24 * 42}, Case{"four", "USDC", 0.24 * 42}}) {
        SCOPED_TRACE(c.badge.toStdString());
        EXPECT_EQ(textOf(c.badge)->property("text").toString(), c.shown);
        EXPECT_DOUBLE_EQ(property(c.badge, "textSize").toReal(), c.size);
        EXPECT_EQ(property(c.badge, "width").toReal(), 42);
    }
    // textSize is only the computed number; this checks that it also reaches the font that is
    // drawn. QFont holds whole pixels, so the two fonts are compared with each other and not with
    // 10.08 and 12.6.
    EXPECT_LT(textOf("long")->property("font").value<QFont>().pixelSize(),
              textOf("short")->property("font").value<QFont>().pixelSize());
    // Solid red with white text for the native token, a faint red square otherwise.
    EXPECT_EQ(property("native", "color").value<QColor>(), QColor("#E11937"));
    EXPECT_EQ(textOf("native")->property("color").value<QColor>(), QColor(Qt::white));
    const QColor faint = property("long", "color").value<QColor>();
    // The tolerance allows for the rounding of colour channels: in 8 bits, 0.14 becomes 36/255,
    // about 0.141.
    EXPECT_NEAR(faint.alphaF(), 0.14, 0.01);
    EXPECT_EQ(textOf("long")->property("color").value<QColor>(), QColor("#E11937"));
    window->screenshot(QStringLiteral("elements-token-badges"));
}

// Follows one copyable row through a tap, a second tap that restarts its period, the return to its
// value, and a refused copy. The row shows a shortened hash but copies copyValue, so the two
// strings differ on purpose.
TEST_F(ElementsGuiTest, InfoRowCopiesAndSaysCopiedUntil1600MsAfterTheLastTap)
{
    ASSERT_TRUE(load(R"(
        Panel {
            x: 16; y: 16; width: parent.width - 32
            Column {
                width: parent.width
                InfoRow { objectName: "hashRow"; width: parent.width; label: "Tx hash"
                          value: "A1B2C3D4E5…CDDEEFF0"; valueStyle: "mono"; copyValue: "A1B2C3D4E5F6" }
                InfoRow { objectName: "plainRow"; width: parent.width; label: "Block"; value: "#42" }
                InfoRow { objectName: "totalRow"; width: parent.width; label: "Total"
                          value: "1,000.250 Qelt"; emphasised: true }
            }
        })"));
    // Both helpers read the property anew on each call, which lets waitUntil below poll them for a
    // change.
    const auto copied = [&] { return property(QStringLiteral("hashRow"), "copied").toBool(); };
    const auto shown = [&] { return property(QStringLiteral("hashRow"), "shownValue").toString(); };

    // A row without a copy value is plain.
    window->click(item(QStringLiteral("plainRow")));
    // The clipboard's text is an optional, so this says that nothing was written at all, which is
    // stricter than finding an empty text.
    EXPECT_FALSE(clipboard.text());
    EXPECT_FALSE(findAnyItem(item(QStringLiteral("plainRow")), QStringLiteral("infoRowCopyIcon"))->isVisible());
    EXPECT_TRUE(findAnyItem(item(QStringLiteral("hashRow")), QStringLiteral("infoRowCopyIcon"))->isVisible());

    QElapsedTimer sinceFirst;
    window->click(item(QStringLiteral("hashRow")));
    // Started after the click has returned, so the first tap is at least as old as this timer
    // says. A check at 1800 ms is therefore surely past the first tap's 1600 ms.
    sinceFirst.start();
    EXPECT_EQ(clipboard.text().value_or(QString()), "A1B2C3D4E5F6");
    EXPECT_TRUE(copied());
    EXPECT_EQ(shown(), "Copied");
    const QQuickItem *value = findAnyItem(item(QStringLiteral("hashRow")), QStringLiteral("infoRowValue"));
    EXPECT_EQ(value->property("color").value<QColor>(), kSuccess);
    EXPECT_FALSE(window->app().toasts().shown()) << "the row itself says it";

    // A second tap within the time restarts it: still "Copied" after the first period
    // would have ended.
    QTest::qWait(1000);
    window->click(item(QStringLiteral("hashRow")));
    // Waits for the rest of the 1800 ms. The second tap came no earlier than 1000 ms, so its own
    // period lasts until at least 2600 ms and leaves about 800 ms for the check. If the steps
    // before took longer than 1800 ms, the maximum keeps the wait at 0 instead of a negative
    // number.
    QTest::qWait(int(std::max<qint64>(0, 1800 - sinceFirst.elapsed())));
    EXPECT_TRUE(copied()) << "cleared by the first tap's timer";
    window->screenshot(QStringLiteral("elements-info-row-copied"));
    // The 5000 ms are only an upper limit; the wait ends as soon as the row drops "Copied". It
    // also has to end before the refused copy below, where a "Copied" left over from this tap
    // would look like a success.
    ASSERT_TRUE(window->waitUntil([&] { return !copied(); }, 5000));
    EXPECT_EQ(shown(), "A1B2C3D4E5…CDDEEFF0");

    // A clipboard that refuses the text: an error toast, no "Copied".
    clipboard.failWrites(QStringLiteral("The clipboard is locked."));
    window->click(item(QStringLiteral("hashRow")));
    EXPECT_FALSE(copied());
    EXPECT_TRUE(window->app().toasts().shown());
    EXPECT_TRUE(window->app().toasts().isError());
    EXPECT_EQ(window->app().toasts().message(), "Could not copy: The clipboard is locked.");
}

// Uses CopyState directly, with no page loaded, because the rows in the window are given a
// clipboard. A null clipboard must make copy() return false, leave copied() false and put the
// reason in a toast.
TEST_F(ElementsGuiTest, CopyStateWithoutClipboardReportsTheError)
{
    CopyState state;
    EXPECT_FALSE(state.copy(nullptr, window->app().toasts(), QStringLiteral("x")));
    EXPECT_FALSE(state.copied());
    EXPECT_EQ(window->app().toasts().message(), "Could not copy: The clipboard is not available.");
}

// Builds a sample transfer that the tests then alter. Code 0 stands for success and any other code
// used here for a failed transfer. The denomination is not set, and the tile shows such a record
// in Qelt.
TxRecord txRecord(TxDirection direction, qint64 code = 0)
{
    TxRecord r;
    r.txhash = QStringLiteral("A1B2C3D4E5F60718293A4B5C6D7E8F901122334455667788990AABBCCDDEEFF0");
    r.height = 1234;
    r.direction = direction;
    r.code = code;
    r.amount = 1'000'000;
    r.fee = 250;
    r.counterparty = kPeer;
    // Five minutes and ten seconds ago, so the tile says "5m ago". The ten seconds keep the age
    // clear of the four-minute side, and the text stays the same for about 50 more seconds while
    // the test runs.
    r.timestamp = QDateTime::currentDateTime().addSecs(-5 * 60 - 10);
    return r;
}

// Feeds five records through the tiles, then opens the details sheet for a failed one, a received
// one and one too long for the window. The same sheet is used each time, so it has to be closed
// between two taps on tiles.
TEST_F(ElementsGuiTest, TransactionTilesAndTheirDetailsSheet)
{
    // The page root exposes two things to the test: records, which is filled from C++ and drives
    // the Repeater, and an alias for the sheet, which is reached through it rather than by object
    // name. A tap on a tile hands that tile's record to the sheet.
    ASSERT_TRUE(load(R"(
        property var records: []
        property alias sheet: sheet
        Column {
            x: 16; y: 16; width: parent.width - 32; spacing: 10
            Repeater {
                model: records
                TxTile {
                    required property var modelData
                    required property int index
                    objectName: "tile" + index
                    width: parent.width
                    record: modelData
                    onTapped: sheet.show(modelData)
                }
            }
            TxSkeleton { width: parent.width }
        }
        TxDetailsSheet { id: sheet })"));

    // A sent transfer with code 5: the nonzero code, not the direction, has to decide the title,
    // the colour and the missing sign.
    TxRecord failed = txRecord(TxDirection::sent, 5);
    failed.rawLog = QStringLiteral("insufficient funds: 250qelm is smaller than 1000000qelm");
    failed.memo = QStringLiteral("rent for March");
    TxRecord received = txRecord(TxDirection::received);
    TxRecord token = txRecord(TxDirection::received);
    token.denom = QStringLiteral("factory/") + kPeer + QStringLiteral("/silver");
    token.amount = 1'234'567;
    TxRecord minted = txRecord(TxDirection::other);
    minted.action = QStringLiteral("MintNFT");
    minted.nftLabel = QStringLiteral("Sunrise #7");
    // With no counterparty the subtitle has to come from the NFT label instead.
    minted.counterparty.clear();
    TxRecord self = txRecord(TxDirection::self);
    // Without a timestamp the subtitle has no age part, so tile 4 can be compared with the bare
    // "Your own address".
    self.timestamp.reset();
    // The order here fixes the object names: tile0 is the failed transfer, tile1 the received one,
    // tile2 the token, tile3 the mint and tile4 the transfer to oneself. The checks below rely on
    // these numbers.
    page->setProperty("records", QVariantList{txRecordToVariant(failed), txRecordToVariant(received),
                                              txRecordToVariant(token), txRecordToVariant(minted),
                                              txRecordToVariant(self)});
    // The last of the five tiles; once it is there, the others can be looked up without waiting.
    ASSERT_TRUE(window->waitFor(QStringLiteral("tile4")));

    // Finds a named part inside one tile, since all tiles use the same names for their parts.
    const auto tileText = [&](int tile, const char *name) {
        return findAnyItem(item(QStringLiteral("tile%1").arg(tile)), QString::fromLatin1(name));
    };
    // A failed transfer: grey, struck through, titled "Failed", without a sign.
    EXPECT_EQ(tileText(0, "txTileTitle")->property("text").toString(), "Failed");
    QQuickItem *failedAmount = tileText(0, "txTileAmount");
    EXPECT_EQ(failedAmount->property("text").toString(), formatAmount(1'000'000));
    EXPECT_EQ(failedAmount->property("color").value<QColor>(), kMuted);
    EXPECT_TRUE(failedAmount->property("font").value<QFont>().strikeOut());
    EXPECT_EQ(tileText(0, "txTileSubtitle")->property("text").toString(),
              QStringLiteral("To cosmos1qy…v7xu · 5m ago"));

    QQuickItem *receivedAmount = tileText(1, "txTileAmount");
    EXPECT_EQ(tileText(1, "txTileTitle")->property("text").toString(), "Received");
    EXPECT_EQ(receivedAmount->property("text").toString(), "+" + formatAmount(1'000'000));
    EXPECT_EQ(receivedAmount->property("color").value<QColor>(), kSuccess);
    EXPECT_FALSE(receivedAmount->property("font").value<QFont>().strikeOut());
    EXPECT_EQ(tileText(1, "txTileUnit")->property("text").toString(), "Qelt");

    // An asset without cached metadata: the raw integer and the last part of its denomination.
    EXPECT_EQ(tileText(2, "txTileAmount")->property("text").toString(), "+1234567");
    EXPECT_EQ(tileText(2, "txTileUnit")->property("text").toString(), "silver");

    EXPECT_EQ(tileText(3, "txTileTitle")->property("text").toString(), "Minted NFT");
    // The record does carry the 1'000'000 set by txRecord, so the amount is hidden because of the
    // direction and not because it is zero.
    EXPECT_FALSE(tileText(3, "txTileAmount")->isVisible()) << "no amount for other transactions";
    // Only the start is compared; the age after the dot is left out here.
    EXPECT_TRUE(tileText(3, "txTileSubtitle")->property("text").toString().startsWith("Sunrise #7 · "));
    EXPECT_EQ(tileText(4, "txTileSubtitle")->property("text").toString(), "Your own address");
    EXPECT_EQ(tileText(4, "txTileAmount")->property("color").value<QColor>(), QColor(Qt::white));
    window->screenshot(QStringLiteral("elements-tx-tiles"));

    // The failed transfer's details: the "Failed" chip and the raw log.
    QObject *sheet = page->property("sheet").value<QObject *>();
    window->click(item(QStringLiteral("tile0")));
    // The tap only starts the opening, so the lookups in the sheet wait until it reports that it
    // is open.
    ASSERT_TRUE(window->waitUntil([&] { return sheet->property("opened").toBool(); }));
    QQuickItem *status = window->waitFor(QStringLiteral("txDetailsStatus"));
    ASSERT_TRUE(status);
    EXPECT_EQ(findAnyItem(status, QStringLiteral("statusChipText"))->property("text").toString(), "Failed");
    EXPECT_EQ(window->find(QStringLiteral("txDetailsTitle"))->property("text").toString(), "Failed");
    QQuickItem *rawLog = window->find(QStringLiteral("txDetailsRawLog"));
    ASSERT_TRUE(rawLog) << "the raw log panel is shown";
    EXPECT_TRUE(window->find(QStringLiteral("txDetailsRowNetworkfee")));
    EXPECT_TRUE(window->find(QStringLiteral("txDetailsRowMemo")));
    window->screenshot(QStringLiteral("elements-tx-details-failed"));

    // Its hash row copies the full hash.
    window->click(QStringLiteral("txDetailsRowTxhash"));
    // The sheet has to copy the whole hash of the record that was tapped, whatever form of it the
    // row displays.
    EXPECT_EQ(clipboard.text().value_or(QString()), failed.txhash);
    QTest::keyClick(&window->view(), Qt::Key_Escape);
    // Closing is awaited through "visible" and not "opened", so that the sheet is entirely gone
    // before the next tap has to reach a tile behind it.
    ASSERT_TRUE(window->waitUntil([&] { return !sheet->property("visible").toBool(); }));

    // A confirmed receipt: "Confirmed", no raw log, no fee, "From" the sender.
    window->click(item(QStringLiteral("tile1")));
    ASSERT_TRUE(window->waitUntil([&] { return sheet->property("opened").toBool(); }));
    // Looked up again instead of using the earlier pointer, because the sheet has been closed and
    // now shows another record.
    status = window->waitFor(QStringLiteral("txDetailsStatus"));
    ASSERT_TRUE(status);
    EXPECT_EQ(findAnyItem(status, QStringLiteral("statusChipText"))->property("text").toString(), "Confirmed");
    EXPECT_EQ(window->find(QStringLiteral("txDetailsRawLog")), nullptr);
    // The received record has a fee of 250 like the others, so the row is missing because of the
    // direction, not for want of a value.
    EXPECT_EQ(window->find(QStringLiteral("txDetailsRowNetworkfee")), nullptr);
    EXPECT_TRUE(window->find(QStringLiteral("txDetailsRowFrom")));
    EXPECT_EQ(window->find(QStringLiteral("txDetailsAmount"))->property("text").toString(),
              "+" + formatAmount(1'000'000) + " Qelt");
    window->screenshot(QStringLiteral("elements-tx-details-received"));
    QTest::keyClick(&window->view(), Qt::Key_Escape);
    ASSERT_TRUE(window->waitUntil([&] { return !sheet->property("visible").toBool(); }));

    // A record taller than the window: the sheet stops at 90 % of it and scrolls.
    TxRecord longMemo = txRecord(TxDirection::sent);
    longMemo.memo = QString(3000, QLatin1Char('m'));
    // There is no tile for this record, so show() is called directly. Parameters of a QML function
    // without declared types are QVariants, which is why the record map is wrapped in one to
    // match.
    QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QVariant(txRecordToVariant(longMemo))));
    ASSERT_TRUE(window->waitUntil([&] { return sheet->property("opened").toBool(); }));
    // Lets the layout finish, since the heights below depend on how the long memo wraps.
    window->settle();
    // The half pixel allows for rounding: in a window 800 high the sheet may be at most 720.5.
    EXPECT_LE(sheet->property("height").toReal(), window->view().height() * 0.9 + 0.5);
    QQuickItem *scroller = window->find(QStringLiteral("txDetailsScroller"));
    ASSERT_TRUE(scroller);
    // Content taller than its viewport shows that the memo was not simply cut off at the limit,
    // and the scroller must accept dragging so that the rest can be reached.
    EXPECT_GT(scroller->property("contentHeight").toReal(), scroller->height());
    EXPECT_TRUE(scroller->property("interactive").toBool());
    window->screenshot(QStringLiteral("elements-tx-details-long"));
}

// Compares a card without a balance, one with balance, name and verification, and one too narrow
// for its amount. The first card later receives a balance, to watch the change.
TEST_F(ElementsGuiTest, BalanceCardWithAndWithoutBalance)
{
    // The cards take the address through parent.parent, the page root, because a bare "address"
    // inside a card would mean the card's own property.
    ASSERT_TRUE(load(R"(
        property string address
        Column {
            x: 20; y: 20; width: parent.width - 40; spacing: 40
            BalanceCard { objectName: "noBalance"; width: parent.width; address: parent.parent.address }
            BalanceCard { objectName: "withBalance"; width: parent.width; address: parent.parent.address
                          balance: "1000000000"; name: "Ada Lovelace"; verified: true }
            BalanceCard { objectName: "narrow"; width: 220; address: parent.parent.address
                          balance: "123456789012345678"; name: "A name far too long for this narrow card" }
        })"));
    const QString address = devnet::demoAccounts().constFirst().address;
    page->setProperty("address", address);
    window->settle();

    // An unknown balance is shown as dashes, which keeps it apart from a balance of zero.
    EXPECT_EQ(property(QStringLiteral("noBalance"), "amountText").toString(), QStringLiteral("–––"));
    EXPECT_EQ(property(QStringLiteral("withBalance"), "amountText").toString(), formatAmount(1'000'000'000));
    EXPECT_EQ(property(QStringLiteral("noBalance"), "height").toReal(), 214);
    EXPECT_FALSE(findAnyItem(item(QStringLiteral("noBalance")), QStringLiteral("balanceNameLine"))->isVisible());
    // The card keeps ten characters at the start and six at the end, more than the nine and four
    // of the transaction tiles.
    EXPECT_EQ(findAnyItem(item(QStringLiteral("withBalance")), QStringLiteral("balanceAddress"))->property("text"),
              address.left(10) + QStringLiteral("…") + address.right(6));

    // The amount line is scaled down to fit the card's width.
    QQuickItem *narrow = item(QStringLiteral("narrow"));
    QQuickItem *line = findAnyItem(narrow, QStringLiteral("balanceAmountLine"));
    // The amount must actually have been shrunk here; otherwise the fit checked next would prove
    // nothing.
    EXPECT_LT(line->scale(), 1.0);
    EXPECT_LE(line->width() * line->scale(), narrow->width() - 48 + 0.5);
    // An amount that fits keeps its size and is not enlarged to fill the card.
    EXPECT_EQ(findAnyItem(item(QStringLiteral("withBalance")), QStringLiteral("balanceAmountLine"))->scale(), 1.0);
    window->screenshot(QStringLiteral("elements-balance-cards"));

    // The chip copies the full address.
    window->click(findAnyItem(item(QStringLiteral("withBalance")), QStringLiteral("balanceAddressChip")));
    // The chip displays the shortened address, but the full one has to reach the clipboard. Unlike
    // a copyable row, it confirms with a toast.
    EXPECT_EQ(clipboard.text().value_or(QString()), address);
    EXPECT_EQ(window->app().toasts().message(), "Address copied");

    // A new balance fades in from below.
    QQuickItem *card = item(QStringLiteral("noBalance"));
    QQuickItem *amountLine = findAnyItem(card, QStringLiteral("balanceAmountLine"));
    // Full opacity beforehand shows that the drop checked below comes from the new balance.
    EXPECT_EQ(amountLine->opacity(), 1.0);
    card->setProperty("balance", QStringLiteral("2500"));
    // Read straight after the property is set, with no event processing in between, so the fade
    // has begun but cannot have finished. Waiting or settling before this line could miss it.
    EXPECT_LT(amountLine->opacity(), 1.0);
    // The text changes at once; only its appearance is animated.
    EXPECT_EQ(property(QStringLiteral("noBalance"), "amountText").toString(), formatAmount(2500));
    EXPECT_TRUE(window->waitUntil([&] { return amountLine->opacity() == 1.0; }, 3000));
}

// Covers the building blocks of the forms on one scrolling page. The page root plays the owner of
// the form: it counts the actions, records the flips of one switch and accepts them, and refuses
// those of the other.
TEST_F(ElementsGuiTest, IntroCardFormFieldAndOptionSwitch)
{
    ASSERT_TRUE(load(R"(
        property int actions: 0
        property bool soulbound: false
        property var flips: []
        property int refused: 0
        Flickable {
            objectName: "formsScroller"
            anchors.fill: parent
            contentHeight: column.height + 32
            Column {
                id: column
                x: 16; y: 16; width: parent.width - 32; spacing: 16
                IntroCard {
                    objectName: "openCard"
                    width: parent.width
                    icon: Icons.coins
                    title: "Create a token"
                    text: "Issue your own token on the network with a fixed or open supply."
                    facts: [{label: "Network fee", value: "0.25 Qelt"}, {label: "Your tokens", value: "2"}]
                    actionLabel: "Create token"
                    onAction: actions += 1
                }
                IntroCard {
                    objectName: "blockedCard"
                    width: parent.width
                    icon: Icons.collections
                    title: "Create a collection"
                    text: "Group NFTs under one name."
                    actionLabel: "Create collection"
                    canAct: false
                    blockedText: "Verify your identity to create collections."
                }
                FormFieldBlock {
                    objectName: "symbolBlock"
                    width: parent.width
                    label: "Symbol"
                    hint: "GOLD"
                    helpText: "2 to 8 letters."
                    capitalisation: "characters"
                }
                FormFieldBlock {
                    objectName: "longHintBlock"
                    width: 240
                    label: "About"
                    hint: "Their cosmos1... address or did:norvale:... DID"
                    monospace: true
                }
                FormFieldBlock {
                    objectName: "nameBlock"
                    width: parent.width
                    label: "Name"
                    text: "x"
                    errorText: "The name is too short."
                    helpText: "Shown in wallets."
                }
                FormFieldBlock {
                    objectName: "descriptionBlock"
                    width: parent.width
                    label: "Description"
                    hint: "What the token is for"
                    lines: 3
                }
                OptionSwitch {
                    objectName: "soulboundOption"
                    width: parent.width
                    title: "Soulbound"
                    explanation: "NFTs of this collection cannot be transferred."
                    value: soulbound
                    onToggled: (checked) => { flips = flips.concat([checked]); soulbound = checked }
                }
                OptionSwitch {
                    objectName: "fixedOption"
                    width: parent.width
                    title: "Mutable"
                    explanation: ""
                    onToggled: refused += 1
                }
            }
        })"));
    // Positions and heights must be final before the clicks, which are aimed at items on the
    // screen.
    window->settle();
    window->screenshot(QStringLiteral("elements-forms"));

    // The card acts when it can, and says why not when it cannot.
    window->click(findAnyItem(item(QStringLiteral("openCard")), QStringLiteral("introCardAction")));
    EXPECT_EQ(page->property("actions").toInt(), 1);
    EXPECT_FALSE(findAnyItem(item(QStringLiteral("openCard")), QStringLiteral("introCardBlocked"))->isVisible());
    // A card that cannot act replaces its button with the reason, so exactly one of the two is
    // visible in each card.
    EXPECT_FALSE(findAnyItem(item(QStringLiteral("blockedCard")), QStringLiteral("introCardAction"))->isVisible());
    EXPECT_TRUE(findAnyItem(item(QStringLiteral("blockedCard")), QStringLiteral("introCardBlocked"))->isVisible());

    // The help text (a counter, what a blank field means) stays under the error; typing
    // reaches the block's text, upper-cased as it comes in a field of capitals.
    EXPECT_TRUE(findAnyItem(item(QStringLiteral("nameBlock")), QStringLiteral("formFieldError"))->isVisible());
    EXPECT_TRUE(findAnyItem(item(QStringLiteral("nameBlock")), QStringLiteral("formFieldHelp"))->isVisible());
    EXPECT_TRUE(findAnyItem(item(QStringLiteral("symbolBlock")), QStringLiteral("formFieldHelp"))->isVisible());
    QQuickItem *symbol = item(QStringLiteral("symbolBlock"));
    // The click gives the field the keyboard focus that typeText needs.
    window->click(findAnyItem(symbol, QStringLiteral("formField")));
    window->typeText(QStringLiteral("gLd"));
    // Both the block's text and the field's own text are compared, so the capitals are more than a
    // matter of display.
    EXPECT_EQ(symbol->property("text").toString(), "GLD");
    EXPECT_EQ(findAnyItem(symbol, QStringLiteral("formField"))->property("text").toString(), "GLD");
    // The order matters: the field has already been edited by typing, and the block's text must
    // still be able to drive it.
    symbol->setProperty("text", QStringLiteral("GOLD"));
    EXPECT_EQ(findAnyItem(symbol, QStringLiteral("formField"))->property("text").toString(), "GOLD")
        << "a text set by the form reaches the field after typing";

    // A hint too long for its field wraps, and the field grows with it, until text comes.
    QQuickItem *longHint = findAnyItem(item(QStringLiteral("longHintBlock")), QStringLiteral("formField"));
    QQuickItem *wrapped = findAnyItem(longHint, QStringLiteral("wrappedHint"));
    ASSERT_TRUE(wrapped);
    EXPECT_TRUE(wrapped->isVisible());
    // More than one line proves that the hint really wraps in the 240 wide block; the heights
    // below would mean little otherwise.
    EXPECT_GT(wrapped->property("lineCount").toInt(), 1);
    EXPECT_GT(longHint->height(), 54);
    // The hint has to stay inside the field that grew for it.
    EXPECT_LE(wrapped->height(), longHint->height());

    // Three lines give a taller field than one.
    QQuickItem *multi = findAnyItem(item(QStringLiteral("descriptionBlock")), QStringLiteral("formFieldMulti"));
    EXPECT_TRUE(multi->isVisible());
    EXPECT_GT(multi->height(), findAnyItem(symbol, QStringLiteral("formField"))->height());
    window->click(multi);
    window->typeText(QStringLiteral("Gold"));
    // This block sets no capitalisation, so the text arrives as typed, unlike the symbol above.
    EXPECT_EQ(property(QStringLiteral("descriptionBlock"), "text").toString(), "Gold");

    // The switch reports the flip and then shows what the owner keeps.
    QQuickItem *scroller = item(QStringLiteral("formsScroller"));
    // Scrolls to the very end, since the switches are the last items and must be in view to be
    // clicked. The furthest position is the content height less the visible height: 1200 in a view
    // of 800 gives 400.
    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
    window->screenshot(QStringLiteral("elements-forms-bottom"));
    QQuickItem *toggle = findAnyItem(item(QStringLiteral("soulboundOption")), QStringLiteral("optionSwitchToggle"));
    window->click(toggle);
    // One click gives exactly one report, carrying the new state. The page stores it in soulbound,
    // which is bound to the switch's value, and so the switch shows true.
    EXPECT_EQ(page->property("flips").toList(), QVariantList{true});
    EXPECT_TRUE(toggle->property("checked").toBool());
    window->click(toggle);
    // The second flip is added after the first, so the list also shows that the page's own change
    // of the value caused no extra report.
    EXPECT_EQ(page->property("flips").toList(), (QVariantList{true, false}));
    EXPECT_FALSE(toggle->property("checked").toBool());
    // An owner that keeps its value keeps the switch where it was.
    QQuickItem *fixed = findAnyItem(item(QStringLiteral("fixedOption")), QStringLiteral("optionSwitchToggle"));
    window->click(fixed);
    // The page only counts this request and never changes a value. The count proves that the click
    // arrived, so the switch staying off below is the owner's decision and not a missed click.
    EXPECT_EQ(page->property("refused").toInt(), 1);
    EXPECT_FALSE(fixed->property("checked").toBool());
}

} // namespace
} // namespace qelt::testing
