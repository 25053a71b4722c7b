// The Create screen, the asset forms and "Your NFTs" in the real window, against a devnet
// of the demo network, driven by clicks and keys.

#include "wallet_window_test.h"

#include "core/assets.h"
#include "core/client.h"
#include "core/format.h"
#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "screens/assets/assets_screen_model.h"
#include "support/devnet_fixture.h"
#include "support/node_proxy.h"
#include "support/wait_task.h"
#include "wallet/wallet_controller.h"

#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace qelt::testing {
namespace {

using namespace std::chrono_literals;

// The fixture behind these tests: a test opens a window on its own devnet, fills a form through
// the static helpers, confirms it with reviewAndConfirm, then reads the toast and the cards.
// Screen elements are found by object name, so renaming one in the QML breaks the lookup here. The
// window is a local of the test and is destroyed before the devnet it talks to.
class AssetsGuiTest : public WalletWindowTest {
protected:
    // The member has the same name as the namespace devnet. This compiles because a name in front
    // of :: is looked up among namespaces and types, so the member does not hide the namespace.
    AssetsGuiTest() : devnet(devnet::Genesis::demo(), 600ms) {}

    // The demo wallet (or another demo account) with the Create screen open.
    std::unique_ptr<AppWindow> openCreate(int account = 0)
    {
        std::unique_ptr<AppWindow> w;
        // Account 0 is the wallet that openDemo sets up. For another index the phrase must be in
        // the store before the AppWindow is built, so that the window starts with that wallet and
        // goes to the home screen.
        if (account == 0) {
            w = openDemo(devnet.url(), QSize(480, 1000));
        } else {
            store.set(QStringLiteral("qelt.mnemonic"), devnet::demoAccounts()[account].phrase);
            w = std::make_unique<AppWindow>(services(), QStringList{QStringLiteral("--endpoint"), devnet.url()},
                                            QSize(480, 1000));
            // EXPECT, not ASSERT: a fatal assertion returns void, which does not compile in a
            // function that returns a pointer.
            EXPECT_TRUE(w->waitFor(QStringLiteral("home"), 20000));
            EXPECT_TRUE(w->waitUntil([&] { return w->app().controller().loaded(); }, 20000));
        }
        w->app().navigation().push(QStringLiteral("AssetsScreen"));
        // The screen opens on its NFT tab, so a test about tokens has to click "assetsTab_Tokens"
        // first.
        EXPECT_TRUE(w->waitFor(QStringLiteral("nftTab"), 20000));
        return w;
    }

    // Clicks an item that may lie outside the visible part of a scrolled page: the click goes to a
    // position in the window, so the item is revealed first.
    static void tap(AppWindow &w, const QString &name)
    {
        QQuickItem *item = w.waitFor(name);
        reveal(w, item);
        w.click(item);
    }
    // Types into the text field of a form field block (or an address field).
    static void typeInto(AppWindow &w, const QString &block, const QString &text)
    {
        QQuickItem *b = w.waitFor(block);
        // A failed ASSERT in a helper ends the helper alone. The calling test carries on with its
        // next line.
        ASSERT_TRUE(b);
        // A form block hands out its input through the property "field". Where the property is
        // missing, the variant is invalid and converts to null, and the input is looked up by the
        // name used inside address fields.
        QQuickItem *field = b->property("field").value<QQuickItem *>();
        if (!field)
            field = findAnyItem(b, QStringLiteral("addressFieldInput"));
        ASSERT_TRUE(field);
        reveal(w, field);
        w.click(field);
        // Select all, then Backspace, so the text replaces what was there. Tests rely on this when
        // they correct a value, as from "100.125" to "100". The click before it is needed to give
        // the field the focus.
        QTest::keyClick(&w.view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&w.view(), Qt::Key_Backspace);
        w.typeText(text);
    }
    static void flip(AppWindow &w, const QString &optionSwitch)
    {
        // The click goes to the toggle inside the option, not to the option as a whole. It
        // reverses the current state, so a second call would switch the option off again.
        QQuickItem *option = w.waitFor(optionSwitch);
        reveal(w, option);
        w.click(findAnyItem(option, QStringLiteral("optionSwitchToggle")));
    }
    static QString errorOf(AppWindow &w, const QString &block)
    {
        // The result is empty when the error is hidden, but also when the block or its error item
        // is not found. A comparison with "" therefore shows that no error is visible, not that
        // the field exists.
        QQuickItem *b = w.waitFor(block);
        QQuickItem *error = b ? findAnyItem(b, QStringLiteral("formFieldError")) : nullptr;
        return error && error->isVisible() ? error->property("text").toString() : QString();
    }
    // Collects the chip texts of a card in the order of a depth-first walk, a parent before its
    // children. A null card gives an empty list, so the function can be polled while the card does
    // not exist yet.
    static QStringList chipsOf(QQuickItem *card)
    {
        QStringList texts;
        // The walk follows childItems, the visual tree, because items made by a Repeater need not
        // be QObject children of the card. It is a std::function because the lambda calls itself
        // through the captured reference.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("assetChipText"))
                texts.append(item->property("text").toString());
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        if (card)
            walk(card);
        return texts;
    }
    // A sheet is treated as a plain QObject and read through its properties, so it need not be an
    // item of the visual tree. Null means that either the screen or the sheet is missing.
    static QObject *sheet(AppWindow &w, const QString &screen, const char *name)
    {
        QQuickItem *s = w.find(screen);
        return s ? s->findChild<QObject *>(QString::fromLatin1(name)) : nullptr;
    }
    static bool waitOpened(AppWindow &w, const QString &screen, const char *name)
    {
        // Being opened is not enough: the lower edge must also rest on the bottom of the window,
        // to within a pixel. In a window 1000 high, y 600 with height 400 passes, while y 602 with
        // the same height is still on its way. Clicks and screenshots that follow then meet a
        // sheet at rest.
        return w.waitUntil([&] {
            QObject *s = sheet(w, screen, name);
            if (!s || !s->property("opened").toBool())
                return false;
            const qreal bottom = s->property("y").toReal() + s->property("height").toReal();
            return std::abs(bottom - w.view().height()) < 1.0;
        });
    }
    // Review, the sheet's picture, then "Confirm and sign"; waits until the form has closed.
    void reviewAndConfirm(AppWindow &w, const QString &screen, const QString &picture = QString())
    {
        // Checked first because a click on a disabled button does nothing and would show up later
        // as a sheet that never opened.
        ASSERT_TRUE(enabled(w, QStringLiteral("assetReviewButton")));
        w.click(QStringLiteral("assetReviewButton"));
        ASSERT_TRUE(waitOpened(w, screen, "assetConfirmSheet"));
        if (!picture.isEmpty())
            w.screenshot(picture);
        // Read before the confirming click, while the form is still on the stack. Success means
        // exactly one page fewer, so this helper does not suit a submission that the network is
        // expected to refuse.
        const int depth = w.depth();
        w.click(QStringLiteral("assetConfirmButton"));
        ASSERT_TRUE(w.waitUntil([&] { return w.depth() == depth - 1; }, 30000)) << "the form did not close";
        w.settle();
    }
    static QString rowValue(AppWindow &w, const QString &name) { return property(w, name, "value").toString(); }

    TestDevnet devnet;
};

// Follows one token from creation to its cap: 100 at the start, a cap of 150, and one mint of the
// remaining 50. The amounts depend on each other, so changing one means changing the error texts
// and chips below.
TEST_F(AssetsGuiTest, CreatesACappedTokenMintsUpToTheCapAndRefusesTheExcess)
{
    auto w = openCreate();
    w->screenshot(QStringLiteral("assets-nfts-filled"));
    w->click(QStringLiteral("assetsTab_Tokens"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("tokenTab")));
    EXPECT_TRUE(w->find(QStringLiteral("tokenCard_CRNV")));
    EXPECT_TRUE(w->find(QStringLiteral("tokenCard_GOLD"))) << "held, issued by another account";
    w->screenshot(QStringLiteral("assets-tokens-filled"));

    // Both tabs use this name for their button, and the tab that is showing decides which form
    // opens: a new token here, a new collection on the NFT tab.
    tap(*w, QStringLiteral("introCardAction"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("createTokenScreen")));
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "New token");
    EXPECT_EQ(rowValue(*w, QStringLiteral("assetFeeRow")), "10 Qelt");
    // The total is the asset fee of 10 plus a further 0.25.
    EXPECT_EQ(rowValue(*w, QStringLiteral("totalRow")), "10.25 Qelt");
    EXPECT_FALSE(enabled(*w, QStringLiteral("assetReviewButton")));
    w->screenshot(QStringLiteral("create-token-empty"));

    typeInto(*w, QStringLiteral("tokenNameField"), QStringLiteral("Fiesta Points"));
    // The short ID was not typed: it is derived from the name, in lower case and with a hyphen for
    // the space.
    EXPECT_EQ(property(*w, QStringLiteral("tokenShortIdField"), "text").toString(), "fiesta-points");
    // Capitals as the symbol is typed; the help stays under the error.
    typeInto(*w, QStringLiteral("tokenSymbolField"), QStringLiteral("qelt"));
    EXPECT_EQ(property(*w, QStringLiteral("tokenSymbolField"), "text").toString(), "QELT");
    // The symbol was typed as "qelt", so the reserved name is caught in lower case too.
    EXPECT_EQ(errorOf(*w, QStringLiteral("tokenSymbolField")), "QELT is reserved for the network currency");
    QQuickItem *help = findAnyItem(w->find(QStringLiteral("tokenSymbolField")), QStringLiteral("formFieldHelp"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    typeInto(*w, QStringLiteral("tokenSupplyField"), QStringLiteral("100.125"));
    // 100.125 has three decimals, one more than the form accepts.
    EXPECT_EQ(errorOf(*w, QStringLiteral("tokenSupplyField")), "A number with up to 2 decimals");
    flip(*w, QStringLiteral("tokenCapSwitch"));
    // The cap has its own switch, which is turned on before anything is typed into the field.
    typeInto(*w, QStringLiteral("tokenCapField"), QStringLiteral("0"));
    EXPECT_EQ(errorOf(*w, QStringLiteral("tokenCapField")), "Enter more than 0");
    EXPECT_FALSE(enabled(*w, QStringLiteral("assetReviewButton")));
    // Typing into the lower fields has scrolled the form, so the symbol and its error are brought
    // back for the picture.
    reveal(*w, w->find(QStringLiteral("tokenSymbolField")));
    w->screenshot(QStringLiteral("create-token-errors"));

    typeInto(*w, QStringLiteral("tokenSymbolField"), QStringLiteral("FIESTA"));
    // The supply is corrected before the cap because the cap is judged against it: with a supply
    // of 100, a cap of 50 is refused and 150 is accepted.
    typeInto(*w, QStringLiteral("tokenSupplyField"), QStringLiteral("100"));
    typeInto(*w, QStringLiteral("tokenCapField"), QStringLiteral("50"));
    EXPECT_EQ(errorOf(*w, QStringLiteral("tokenCapField")), "Lower than the starting supply");
    typeInto(*w, QStringLiteral("tokenCapField"), QStringLiteral("150"));
    EXPECT_EQ(errorOf(*w, QStringLiteral("tokenCapField")), "");
    w->screenshot(QStringLiteral("create-token-filled"));
    reviewAndConfirm(*w, QStringLiteral("createTokenScreen"), QStringLiteral("create-token-review"));
    EXPECT_EQ(w->app().toasts().message(), "FIESTA created with 100 FIESTA.");

    // Back on the tokens tab, which reloaded after the success.
    ASSERT_TRUE(w->waitFor(QStringLiteral("tokenCard_FIESTA"), 20000));
    // contains() on a string list compares whole entries, so a chip must read exactly "Max 150".
    EXPECT_TRUE(chipsOf(w->find(QStringLiteral("tokenCard_FIESTA"))).contains("Max 150"));
    tap(*w, QStringLiteral("mintTokensButton_FIESTA"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("mintTokensScreen")));
    EXPECT_EQ(text(*w, QStringLiteral("appBarTitle")), "Mint FIESTA");
    EXPECT_EQ(rowValue(*w, QStringLiteral("supplyNowRow")), "100 FIESTA");
    w->click(QStringLiteral("mintAmountField"));
    // One hundredth too many: 100 + 50.01 = 150.01, just above the cap of 150.
    w->typeText(QStringLiteral("50.01"));
    EXPECT_EQ(text(*w, QStringLiteral("mintAmountError")), "Only 50 FIESTA left under the cap");
    EXPECT_FALSE(enabled(*w, QStringLiteral("assetReviewButton")));
    w->screenshot(QStringLiteral("mint-tokens-errors"));
    // Three Backspaces remove ".01" and leave "50", exactly what the cap still allows.
    QTest::keyClick(&w->view(), Qt::Key_Backspace);
    QTest::keyClick(&w->view(), Qt::Key_Backspace);
    QTest::keyClick(&w->view(), Qt::Key_Backspace);
    // The error item is gone from the window, not merely hidden, so the lookup gives null.
    EXPECT_EQ(w->find(QStringLiteral("mintAmountError")), nullptr);
    reviewAndConfirm(*w, QStringLiteral("mintTokensScreen"), QStringLiteral("mint-tokens-review"));
    EXPECT_EQ(w->app().toasts().message(), "Minted 50 FIESTA.");

    // At the cap: the card says so and its mint action is off.
    ASSERT_TRUE(w->waitUntil([&] {
        // The form closes before the tab has reloaded, so the new supply, 100 + 50, is polled for.
        // The card is looked up again on each pass, since a reload may replace it.
        return chipsOf(w->find(QStringLiteral("tokenCard_FIESTA"))).contains("Supply 150");
    }, 20000));
    EXPECT_FALSE(enabled(*w, QStringLiteral("mintTokensButton_FIESTA")));
    w->screenshot(QStringLiteral("assets-tokens-capped"));
}

// Takes a collection with room for a single NFT from its form to sold out, with the NFT going to
// another account. The wrong entries along the way test the checks that the form makes before
// anything is sent.
TEST_F(AssetsGuiTest, MintsIntoALimitedCollectionForAnotherAccountUntilSoldOut)
{
    auto w = openCreate();
    tap(*w, QStringLiteral("introCardAction"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("createCollectionScreen")));
    EXPECT_EQ(rowValue(*w, QStringLiteral("assetFeeRow")), "5 Qelt");

    // The wallet's own collection ID is refused here; the cap must be a whole number.
    typeInto(*w, QStringLiteral("collectionNameField"), QStringLiteral("Steelpan Tickets"));
    EXPECT_EQ(property(*w, QStringLiteral("collectionIdField"), "text").toString(), "steelpan-tickets");
    // The name gives the ID of a collection that the demo wallet already owns, so the clash is
    // found without asking the network to create it.
    EXPECT_EQ(errorOf(*w, QStringLiteral("collectionIdField")), "You already have a collection with this ID");
    flip(*w, QStringLiteral("limitedSwitch"));
    typeInto(*w, QStringLiteral("collectionCapField"), QStringLiteral("1.5"));
    EXPECT_EQ(errorOf(*w, QStringLiteral("collectionCapField")), "Enter a whole number above 0");
    w->screenshot(QStringLiteral("create-collection-errors"));
    reveal(*w, w->find(QStringLiteral("collectionNameField")));
    w->screenshot(QStringLiteral("create-collection-id-error"));

    typeInto(*w, QStringLiteral("collectionNameField"), QStringLiteral("Carnival Passes"));
    // The ID follows the new name because it has not been edited by hand, and the clash goes with
    // it.
    EXPECT_EQ(property(*w, QStringLiteral("collectionIdField"), "text").toString(), "carnival-passes");
    // A cap of 1 lets one mint sell the collection out.
    typeInto(*w, QStringLiteral("collectionCapField"), QStringLiteral("1"));
    w->screenshot(QStringLiteral("create-collection-filled"));
    reviewAndConfirm(*w, QStringLiteral("createCollectionScreen"), QStringLiteral("create-collection-review"));
    EXPECT_EQ(w->app().toasts().message(), "Collection \"Carnival Passes\" created. You can mint into it now.");

    ASSERT_TRUE(w->waitFor(QStringLiteral("collectionCard_carnival-passes"), 20000));
    // Compares the whole list, so a further chip on the card would fail the test as well.
    EXPECT_EQ(chipsOf(w->find(QStringLiteral("collectionCard_carnival-passes"))), QStringList{"0 of 1 minted"});
    tap(*w, QStringLiteral("mintNftButton_carnival-passes"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("mintNftScreen")));
    EXPECT_EQ(text(*w, QStringLiteral("mintCollectionLine")), "carnival-passes · 0 minted of 1");
    typeInto(*w, QStringLiteral("nftIdField"), QStringLiteral("pass 1"));
    // Not JSON, because the key has no quotes. The ID with a space and the short address are wrong
    // too, so the review button is off with three bad entries at once. The address error is the
    // one whose text is checked.
    typeInto(*w, QStringLiteral("nftDetailsField"), QStringLiteral("{gate: 3}"));
    flip(*w, QStringLiteral("mintNftToOtherSwitch"));
    typeInto(*w, QStringLiteral("mintNftRecipientField"), QStringLiteral("cosmos1nope"));
    EXPECT_EQ(text(*w, QStringLiteral("addressFieldError")), "Not a valid address (cosmos1…)");
    EXPECT_FALSE(enabled(*w, QStringLiteral("assetReviewButton")));
    w->screenshot(QStringLiteral("mint-nft-errors"));

    const QString other = devnet::demoAccounts()[1].address;
    typeInto(*w, QStringLiteral("nftIdField"), QStringLiteral("pass-1"));
    typeInto(*w, QStringLiteral("nftDetailsField"), QStringLiteral("{\"gate\": 3}"));
    // The paste button puts the clipboard's text, trimmed, into the address field.
    clipboard.setText(QStringLiteral("  ") + other + QStringLiteral("\n"));
    // The field still holds "cosmos1nope". An exact match after the click shows that pasting
    // replaces the old text and drops the surrounding spaces and line break.
    QQuickItem *recipient = w->find(QStringLiteral("mintNftRecipientField"));
    w->click(findAnyItem(recipient, QStringLiteral("addressPasteButton")));
    EXPECT_EQ(findAnyItem(recipient, QStringLiteral("addressFieldInput"))->property("text").toString(), other);
    reviewAndConfirm(*w, QStringLiteral("mintNftScreen"), QStringLiteral("mint-nft-review"));
    EXPECT_EQ(w->app().toasts().message(), "Minted #pass-1 in Carnival Passes.");

    // Sold out: the amber chip, and no more minting.
    ASSERT_TRUE(w->waitUntil([&] {
        return chipsOf(w->find(QStringLiteral("collectionCard_carnival-passes"))).contains("Sold out");
    }, 20000));
    EXPECT_FALSE(enabled(*w, QStringLiteral("mintNftButton_carnival-passes")));
    w->screenshot(QStringLiteral("assets-nfts-sold-out"));

    // The NFT went to the other account, not to this wallet.
    auto client = devnet.client();
    // Asks the node directly, so the owner and the contents are confirmed independently of what
    // the window shows.
    const QList<Nft> owned = waitTask(client->nftsOwned(other));
    ASSERT_EQ(owned.size(), 1);
    EXPECT_EQ(owned.first().classId, "carnival-passes");
    EXPECT_EQ(owned.first().id, "pass-1");
    // The details arrive as they were typed, including the space after the colon.
    EXPECT_EQ(owned.first().data, "{\"gate\": 3}");
}

// Needs the demo wallet to hold tickets 1 and 2 of one collection: the first is sent, and the
// second shows that the group survives with its count down from 2 to 1. Items are named by
// collection ID and NFT ID, joined with a slash.
TEST_F(AssetsGuiTest, SendsAnNftFromYourNftsAndItLeavesTheList)
{
    auto w = openDemo(devnet.url(), QSize(480, 1000));
    // The home screen's NFT row leads to "Your NFTs".
    w->click(QStringLiteral("nftRow"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("nftsScreen")));
    ASSERT_TRUE(w->waitFor(QStringLiteral("nft_steelpan-tickets/1")));
    EXPECT_TRUE(w->find(QStringLiteral("nft_steelpan-tickets/2")));
    EXPECT_EQ(property(*w, QStringLiteral("nftGroup_steelpan-tickets"), "text").toString(), "Steelpan Festival Tickets");
    EXPECT_EQ(property(*w, QStringLiteral("nftGroup_steelpan-tickets"), "count").toInt(), 2);
    w->screenshot(QStringLiteral("your-nfts-filled"));

    w->click(QStringLiteral("nft_steelpan-tickets/1"));
    ASSERT_TRUE(waitOpened(*w, QStringLiteral("nftsScreen"), "nftDetailsSheet"));
    EXPECT_EQ(text(*w, QStringLiteral("nftDetailsTitle")), "#1");
    EXPECT_EQ(rowValue(*w, QStringLiteral("nftDetailsRow_Transferable")), "Yes");
    EXPECT_EQ(rowValue(*w, QStringLiteral("nftDetailsRow_Details")), "{\"seat\":\"A1\"}");
    w->screenshot(QStringLiteral("nft-details"));
    w->click(QStringLiteral("nftSendButton"));

    ASSERT_TRUE(w->waitFor(QStringLiteral("sendNftScreen")));
    EXPECT_EQ(text(*w, QStringLiteral("sendNftTitle")), "#1");
    EXPECT_EQ(text(*w, QStringLiteral("sendNftCollection")), "Steelpan Festival Tickets");
    EXPECT_EQ(w->find(QStringLiteral("assetFeeRow")), nullptr) << "no asset fee";
    typeInto(*w, QStringLiteral("sendNftRecipientField"), demoAccount().address);
    // A well-formed address is still refused when it is the sender's own.
    EXPECT_EQ(text(*w, QStringLiteral("addressFieldError")), "That is this wallet");
    w->screenshot(QStringLiteral("send-nft-errors"));
    // The address of a generated key, which differs from the wallet's and so passes the check.
    const QString to = testKey(QStringLiteral("nft receiver")).address();
    typeInto(*w, QStringLiteral("sendNftRecipientField"), to);
    reviewAndConfirm(*w, QStringLiteral("sendNftScreen"), QStringLiteral("send-nft-review"));
    EXPECT_EQ(w->app().toasts().message(), "Sent Steelpan Festival Tickets #1.");

    // "Your NFTs" follows the wallet's refresh: #1 leaves, #2 stays.
    ASSERT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("nft_steelpan-tickets/1")) == nullptr; }, 20000));
    // Looked up once the first ticket has gone, so it is the updated list that is tested.
    EXPECT_TRUE(w->find(QStringLiteral("nft_steelpan-tickets/2")));
    EXPECT_EQ(property(*w, QStringLiteral("nftGroup_steelpan-tickets"), "count").toInt(), 1);
    w->screenshot(QStringLiteral("your-nfts-after-send"));
}

TEST_F(AssetsGuiTest, ACollectionIdTakenBySomeoneElseIsRefusedByTheNetworkAndTheFormStaysFilled)
{
    // The identity authority has no collections: the demo wallet's ID passes here.
    auto w = openCreate(1);
    tap(*w, QStringLiteral("introCardAction"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("createCollectionScreen")));
    typeInto(*w, QStringLiteral("collectionNameField"), QStringLiteral("Steelpan Tickets"));
    // The form compares the ID with this wallet's own collections and finds no clash. The demo
    // wallet's collection comes to light when the network refuses the transaction.
    EXPECT_EQ(errorOf(*w, QStringLiteral("collectionIdField")), "");
    ASSERT_TRUE(enabled(*w, QStringLiteral("assetReviewButton")));
    // The steps are written out because reviewAndConfirm waits for the form to close, and here it
    // has to stay open.
    w->click(QStringLiteral("assetReviewButton"));
    ASSERT_TRUE(waitOpened(*w, QStringLiteral("createCollectionScreen"), "assetConfirmSheet"));
    w->click(QStringLiteral("assetConfirmButton"));

    // Waits for a toast that is both visible and an error, so another kind of message does not end
    // the wait.
    ASSERT_TRUE(w->waitUntil([&] { return w->app().toasts().shown() && w->app().toasts().isError(); }, 30000));
    EXPECT_TRUE(w->app().toasts().message().contains(QStringLiteral("already exists")))
        << w->app().toasts().message().toStdString();
    // Still on the form, filled in, and ready to try again.
    ASSERT_TRUE(w->waitUntil([&] { return enabled(*w, QStringLiteral("assetReviewButton")); }));
    EXPECT_TRUE(w->find(QStringLiteral("createCollectionScreen")));
    EXPECT_EQ(property(*w, QStringLiteral("collectionIdField"), "text").toString(), "steelpan-tickets");
    reveal(*w, w->find(QStringLiteral("collectionNameField")));
    w->screenshot(QStringLiteral("create-collection-refused"));
}

// Closes the form between broadcast and confirmation, when the transaction can no longer be called
// back but its result has not reached the form.
TEST_F(AssetsGuiTest, AFormClosedWhileItSubmitsDropsTheResultAndTheTabStillReloads)
{
    auto w = openCreate();
    w->click(QStringLiteral("assetsTab_Tokens"));
    tap(*w, QStringLiteral("introCardAction"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("createTokenScreen")));
    // Name and symbol are enough to submit: the supply is left alone and the cap stays off.
    typeInto(*w, QStringLiteral("tokenNameField"), QStringLiteral("Quiet Points"));
    typeInto(*w, QStringLiteral("tokenSymbolField"), QStringLiteral("QUIET"));
    w->click(QStringLiteral("assetReviewButton"));
    ASSERT_TRUE(waitOpened(*w, QStringLiteral("createTokenScreen"), "assetConfirmSheet"));
    w->click(QStringLiteral("assetConfirmButton"));
    // Waiting for this stage matters: if the form went earlier, the transaction might not have
    // been sent yet, and the token could not be expected below.
    ASSERT_TRUE(w->waitUntil([&] {
        QQuickItem *stage = w->find(QStringLiteral("stageText"));
        return stage && stage->property("text").toString() == "Waiting for the next block…";
    }));
    // The user cannot go back at this stage, so the test closes the form through the navigation
    // object.
    EXPECT_FALSE(property(*w, QStringLiteral("backButton"), "enabled").toBool());
    w->app().navigation().pop();
    ASSERT_TRUE(w->waitFor(QStringLiteral("tokenTab")));

    // The transaction stands: the tab reloads and shows the token, and no toast speaks
    // for the form that has gone.
    ASSERT_TRUE(w->waitFor(QStringLiteral("tokenCard_QUIET"), 20000));
    // Checked after the card has appeared. Before that, the absence of a toast would prove
    // nothing, as the transaction might still be pending.
    EXPECT_FALSE(w->app().toasts().shown());
}

TEST_F(AssetsGuiTest, SendsAHeldNftFromTheNftTabWhichThenReloads)
{
    auto w = openCreate();
    tap(*w, QStringLiteral("heldNft_steelpan-tickets/2"));
    // The details sheet has the same name here as in "Your NFTs", so the screen passed in decides
    // which one is meant.
    ASSERT_TRUE(waitOpened(*w, QStringLiteral("assetsScreen"), "nftDetailsSheet"));
    EXPECT_EQ(text(*w, QStringLiteral("nftDetailsCollection")), "Steelpan Festival Tickets");
    EXPECT_EQ(text(*w, QStringLiteral("nftDetailsTitle")), "#2");
    w->click(QStringLiteral("nftSendButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("sendNftScreen")));
    w->screenshot(QStringLiteral("send-nft-empty"));
    typeInto(*w, QStringLiteral("sendNftRecipientField"), devnet::demoAccounts()[2].address);
    reviewAndConfirm(*w, QStringLiteral("sendNftScreen"));

    ASSERT_TRUE(w->waitUntil([&] { return w->find(QStringLiteral("heldNft_steelpan-tickets/2")) == nullptr; }, 20000));
    EXPECT_TRUE(w->find(QStringLiteral("heldNft_steelpan-tickets/1")));
    // The wallet issued this collection and also held two of its tickets, so one transfer changes
    // both the list of held NFTs and the count on the collection's card.
    EXPECT_TRUE(chipsOf(w->find(QStringLiteral("collectionCard_steelpan-tickets"))).contains("1 in this wallet"));
}

// A held NFT's collection record that arrives after the tab was filled renames its row.
TEST_F(AssetsGuiTest, HeldNftRowsFollowTheCollectionRecordsOfTheController)
{
    // Captured by reference, so changing it later changes the answers of the running proxy. It is
    // declared before the proxy and outlives it.
    bool classesFail = true;
    NodeProxy proxy(devnet.url(), [&](const HttpRequest &request, const NodeProxy::Upstream &)
                                      -> std::optional<HttpResponse> {
        // Lookups of a single collection get an error, while other requests go through to the
        // devnet. The NFTs therefore load without their collection's name.
        if (classesFail && request.path().startsWith(QLatin1String("/norvale/assets/v1/class/")))
            return HttpResponse::json(500, R"({"code":13,"message":"busy","details":[]})");
        return std::nullopt;
    });
    auto w = openDemo(proxy.url(), QSize(480, 1000));
    w->app().navigation().push(QStringLiteral("AssetsScreen"));
    QQuickItem *row = w->waitFor(QStringLiteral("heldNft_steelpan-tickets/2"), 20000);
    ASSERT_TRUE(row);
    reveal(*w, row);
    EXPECT_EQ(row->property("subtitle").toString(), "steelpan-tickets") << "no record yet: the raw id";

    classesFail = false;
    // The controller is reloaded, not the screen, so the row can change only by following the
    // controller's records.
    waitTask(w->app().controller().reload());
    ASSERT_TRUE(w->waitUntil([&] {
        QQuickItem *r = w->find(QStringLiteral("heldNft_steelpan-tickets/2"));
        return r && r->property("subtitle").toString() == "Steelpan Festival Tickets";
    }, 20000));
    // Compares the pointers: the same item means that the row kept its delegate and just its text
    // changed. A rebuilt list would show the right name and still fail here.
    EXPECT_EQ(w->find(QStringLiteral("heldNft_steelpan-tickets/2")), row) << "the row is updated in place";
    w->screenshot(QStringLiteral("assets-held-nft-renamed"));
}

TEST_F(AssetsGuiTest, AFailedLoadShowsTheErrorViewAndTryAgainLoadsAnew)
{
    // A devnet of the test's own, held by pointer so that it can be stopped midway. The fixture's
    // devnet is not used here.
    auto gone = std::make_unique<TestDevnet>(devnet::Genesis::demo());
    auto w = openDemo(gone->url(), QSize(480, 1000));
    // Stopped after the wallet has opened and before the screen is pushed, so it is the loading of
    // the assets that fails.
    gone.reset();
    w->app().navigation().push(QStringLiteral("AssetsScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("assetsErrorView"), 30000));
    EXPECT_FALSE(text(*w, QStringLiteral("assetsErrorText")).isEmpty());
    EXPECT_EQ(w->find(QStringLiteral("nftTab")), nullptr);
    w->screenshot(QStringLiteral("assets-load-failed"));

    // "Try again" starts a new load: the model passes through "loading" once more.
    QObject *model = w->find(QStringLiteral("assetsScreen"))->findChild<AssetsScreenModel *>();
    ASSERT_TRUE(model);
    QStringList states;
    // Connected before the click because "loading" may be too short for polling to catch. The list
    // starts empty, so the earlier failure is not in it and a "failed" entry must come from the
    // new attempt.
    QObject::connect(static_cast<AssetsScreenModel *>(model), &AssetsScreenModel::changed, model,
                     [&] { states.append(model->property("state").toString()); });
    w->click(QStringLiteral("assetsRetryButton"));
    ASSERT_TRUE(w->waitUntil([&] { return states.contains("failed"); }, 30000));
    // The first recorded change shows that the button began a new load and did not just report the
    // old failure again.
    EXPECT_EQ(states.first(), "loading");
    EXPECT_TRUE(w->find(QStringLiteral("assetsErrorView")));
}

TEST_F(AssetsGuiTest, EmptyTabsOfAWalletWithoutAssets)
{
    // The escrow arbiter holds no assets.
    auto w = openCreate(2);
    // The NFT tab has two sections, collections created and NFTs held, and each has its own notice
    // when it is empty.
    EXPECT_TRUE(w->find(QStringLiteral("noCollections")));
    EXPECT_TRUE(w->find(QStringLiteral("noHeldNfts")));
    w->screenshot(QStringLiteral("assets-nfts-empty"));
    w->click(QStringLiteral("assetsTab_Tokens"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("noCreatedTokens")));
    w->screenshot(QStringLiteral("assets-tokens-empty"));

    // Pushed directly on top of the Create screen, because this part tests the empty list and not
    // the way to it from the home screen.
    w->app().navigation().push(QStringLiteral("NftsScreen"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("noNfts")));
    w->screenshot(QStringLiteral("your-nfts-empty"));
}

} // namespace
} // namespace qelt::testing
