// The app shell and the onboarding screens in the real window, against a devnet.

#include "wallet_window_test.h"
#include "window_strings.h"

#include "core/amounts.h"
#include "core/keys.h"
#include "devnet/genesis.h"
#include "elements/navigation.h"
#include "elements/toasts.h"
#include "host/services/keychain_secure_store.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"
#include "screens/backup/backup_screen_model.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/wallet_controller.h"

#include <QCoro/QCoroTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QJSValue>
#include <QMetaProperty>
#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace qelt::testing {
namespace {

using namespace std::chrono_literals;

// Compared in full with the import screen's error, so a change to that wording has to be made here
// as well.
const QString kInvalidPhrase =
    QStringLiteral("That recovery phrase is not valid. Check the words and their order.");

// A store whose reads wait until the test opens it, so that start-up can be watched.
class GatedStore : public SecureStore {
public:
    // Only a reference to the inner store is kept, so that store has to outlive this one. The
    // tests pass the fixture's own store, which outlives the locals of a test body.
    explicit GatedStore(SecureStore &inner) : m_inner(inner) {}
    // Opening is one-way and wakes nobody: a read that is already waiting notices at its next look
    // at m_open, and later reads no longer wait.
    void open() { m_open = true; }

    // The key is taken by value because the coroutine suspends before it uses it. A reference
    // could point to a string that is gone by then.
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // Each turn gives control back to the event loop for 10 ms, so the window can load and
        // paint the splash while the read is pending. A blocking wait would freeze the very thing
        // the test watches.
        while (!m_open)
            co_await QCoro::sleepFor(10ms);
        co_return co_await m_inner.read(key);
    }
    // Writes and removals pass straight through, because only the start-up read has to be held
    // back.
    QCoro::Task<> write(QString key, QString value) override { return m_inner.write(key, value); }
    QCoro::Task<> remove(QString key) override { return m_inner.remove(key); }

private:
    SecureStore &m_inner;
    bool m_open = false;
};

// Tests drive the window through object names and then check three places: what the window shows,
// the app's controller, and the fake store and clipboard. A renamed object in the QML therefore
// breaks the lookups here.
class ShellGuiTest : public WalletWindowTest {
protected:
    // Looks the model up among the children of the backup screen, and gives null when the screen
    // is not open. The pointer dies with the screen, so callers fetch it again after navigation or
    // keep it in a QPointer.
    static BackupScreenModel *backupModel(AppWindow &w)
    {
        QQuickItem *screen = w.find(QStringLiteral("backupScreen"));
        return screen ? screen->findChild<BackupScreenModel *>() : nullptr;
    }

    // Points the app at this test's own devnet. Each window in these tests is started with it, so
    // none depends on the default node.
    QStringList arguments() const { return {QStringLiteral("--endpoint"), devnet.url()}; }

    QString fieldText(AppWindow &w) { return property(w, QStringLiteral("phraseField"), "text").toString(); }

    // Types the phrase's words at the positions the backup screen asks for, with "zzz"
    // in place of the word of slot `wrongSlot`.
    static void typeCheckWords(AppWindow &w, int wrongSlot = -1)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. The test then goes
        // on and fails at its own checks of the button or the stored phrase.
        BackupScreenModel *model = backupModel(w);
        ASSERT_TRUE(model);
        const QStringList words = model->phrase().split(QLatin1Char(' '));
        // Positions count from 1, as the user reads them, while the list counts from 0: position 5
        // is words[4], hence the minus one below.
        const QList<int> positions = model->checkPositions();
        ASSERT_EQ(positions.size(), 3);
        for (int slot = 0; slot < positions.size(); ++slot) {
            QQuickItem *field = w.waitFor(QStringLiteral("checkWord_%1").arg(slot));
            ASSERT_TRUE(field);
            reveal(w, field);
            w.click(field);
            // Selects what the field already holds, so that typing replaces it. Without this, the
            // second call after a wrong word would append to the "zzz" left in the field.
            QTest::keyClick(&w.view(), Qt::Key_A, Qt::ControlModifier);
            // Slots start at 0, so the default wrongSlot of -1 matches none of them and every word
            // is typed correctly.
            w.typeText(slot == wrongSlot ? QStringLiteral("zzz") : words[positions[slot] - 1]);
        }
    }
    bool checked(AppWindow &w, const QString &name) { return property(w, name, "checked").toBool(); }

    // A fixture is built anew for each test, so each one gets a fresh devnet. As a member it is
    // there before the test body makes a window and is destroyed after that window.
    TestDevnet devnet;
};

TEST_F(ShellGuiTest, FirstStartShowsTheSplashThenFadesToOnboarding)
{
    // Declared before the window, so that it is destroyed after it: the app may use the store for
    // as long as the window lives.
    GatedStore gated(store);
    AppWindow w(services(&gated), arguments());
    ASSERT_TRUE(w.waitFor(QStringLiteral("splash")));
    EXPECT_EQ(w.rootShown(), "splash");
    w.screenshot(QStringLiteral("splash"));

    // The spy is attached while the gate is still shut, otherwise the change of root could happen
    // unseen and the count below would be wrong.
    QSignalSpy shown(w.find(QStringLiteral("rootSwitch")), SIGNAL(shownChanged()));
    gated.open();
    ASSERT_TRUE(w.waitFor(QStringLiteral("createWalletButton")));
    EXPECT_EQ(w.rootShown(), "onboarding");
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(w.find(QStringLiteral("splash")), nullptr) << "the splash is gone after the fade";
    // Without a wallet there is no account to refresh, so the controller must not be asking the
    // node.
    EXPECT_FALSE(w.app().controller().isPolling());
    w.screenshot(QStringLiteral("onboarding"));
}

TEST_F(ShellGuiTest, StoredWalletGoesFromSplashStraightHome)
{
    // The phrase has to be in the store before the window exists, because the app reads it at
    // start-up.
    store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
    GatedStore gated(store);
    AppWindow w(services(&gated), arguments());
    ASSERT_TRUE(w.waitFor(QStringLiteral("splash")));
    QSignalSpy shown(w.find(QStringLiteral("rootSwitch")), SIGNAL(shownChanged()));
    gated.open();
    ASSERT_TRUE(w.waitFor(QStringLiteral("home")));
    EXPECT_EQ(w.rootShown(), "home");
    // The first refresh reaches the devnet given with --endpoint.
    ASSERT_TRUE(w.waitUntil([&] { return w.app().controller().loaded(); }, 20000));
    // The refresh notified again with the same status: no second fade.
    EXPECT_EQ(shown.count(), 1) << "splash to home, never through onboarding";
    // The amount is fixed here, but its text comes from the formatter the wallet uses, so a change
    // in number format alone does not break this test.
    EXPECT_EQ(text(w, QStringLiteral("balanceAmount")), formatAmount(BigInt(1'000'000'000)));
    // The address comes from the devnet's own list of accounts, not from the wallet, so this also
    // proves that the stored phrase derives to the funded account.
    EXPECT_EQ(property(w, QStringLiteral("balanceCard"), "address").toString(),
              devnet::demoAccounts().constFirst().address);
    EXPECT_FALSE(store.contains(QStringLiteral("qelt.endpoint"))) << "--endpoint is not stored";
    w.screenshot(QStringLiteral("ready"));
}

TEST_F(ShellGuiTest, CreateRevealConfirmOpenThenRemove)
{
    AppWindow w(services(), arguments());
    w.click(QStringLiteral("createWalletButton"));
    QQuickItem *grid = w.waitFor(QStringLiteral("wordGrid"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(text(w, QStringLiteral("appBarTitle")), "Back up your wallet");
    ASSERT_TRUE(backupModel(w));
    const QString phrase = backupModel(w)->phrase();
    const QStringList words = phrase.split(QLatin1Char(' '));
    ASSERT_EQ(words.size(), 24);
    EXPECT_TRUE(WalletKey::isValidMnemonic(phrase));
    // A control for the searches that follow. If the walk found no strings at all, they would come
    // back empty too and prove nothing about the phrase.
    EXPECT_FALSE(holdersOf(stringsOfTheWindow(w), QStringLiteral("Back up your wallet")).isEmpty())
        << "the walk sees the screen's own texts";
    EXPECT_EQ(holdersOf(stringsOfTheWindow(w), phrase), QStringList()) << "the phrase stays in C++";
    // 24 words in 8 rows make three to a row.
    EXPECT_EQ(grid->property("rows").toInt(), 8);
    EXPECT_TRUE(grid->property("blurred").toBool());
    EXPECT_TRUE(w.find(QStringLiteral("revealPill")));
    EXPECT_EQ(w.find(QStringLiteral("copyPhraseButton")), nullptr);
    EXPECT_TRUE(text(w, QStringLiteral("backupWarning")).startsWith("Write these 24 words down"));

    // Nothing can be confirmed or opened before the words are seen.
    w.click(QStringLiteral("confirmCheck"));
    // The click above is ignored while the words are blurred, so the box stays empty instead of
    // remembering a tick for later.
    EXPECT_FALSE(checked(w, QStringLiteral("confirmCheck")));
    EXPECT_FALSE(enabled(w, QStringLiteral("openWalletButton")));
    w.screenshot(QStringLiteral("backup-hidden"));

    w.click(grid);
    ASSERT_TRUE(w.waitUntil([&] { return !grid->property("blurred").toBool(); }));
    EXPECT_EQ(w.find(QStringLiteral("revealPill")), nullptr);
    EXPECT_FALSE(enabled(w, QStringLiteral("openWalletButton")));

    w.click(QStringLiteral("copyPhraseButton"));
    // The clipboard gives an optional. An empty one becomes an empty string here, so the
    // comparison fails with a readable message instead of throwing.
    EXPECT_EQ(clipboard.text().value_or(QString()), phrase);
    EXPECT_TRUE(clipboard.holdsSecret()) << "marked for clipboard managers to skip";
    EXPECT_EQ(clipboard.clearAfter(), std::chrono::milliseconds(60000));
    EXPECT_FALSE(clipboard.history().contains(phrase));
    EXPECT_TRUE(w.app().toasts().shown());
    EXPECT_EQ(text(w, QStringLiteral("toastText")), "Copied. Clear your clipboard once it is saved.");
    // Copying goes from the model to the clipboard in C++. A copy routed through a property or a
    // text item of the window would show up in this search.
    EXPECT_EQ(holdersOf(stringsOfTheWindow(w), phrase), QStringList());
    w.screenshot(QStringLiteral("backup-revealed-copied"));
    // Moves the fake clipboard past its clearing time, so the test does not have to sit through
    // the 60 seconds checked above.
    clipboard.passClearingTime();
    // Expects no text at all, which is not the same as an empty string left on the clipboard.
    EXPECT_EQ(clipboard.text(), std::nullopt) << "taken off after its time";

    w.click(QStringLiteral("confirmCheck"));
    EXPECT_TRUE(checked(w, QStringLiteral("confirmCheck")));
    // The tick is not enough: three words of the phrase, chosen at random, are typed back.
    ASSERT_TRUE(w.waitFor(QStringLiteral("wordCheck")));
    const QList<int> positions = backupModel(w)->checkPositions();
    ASSERT_EQ(positions.size(), 3);
    // As the list is sorted, all of it lies within 1 to 24 once its first and last entries do. The
    // set then catches repeats: 4, 9, 9 would leave only two members.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_TRUE(positions.front() >= 1 && positions.back() <= 24);
    EXPECT_EQ(QSet<int>(positions.begin(), positions.end()).size(), 3);
    EXPECT_FALSE(enabled(w, QStringLiteral("openWalletButton")));
    w.screenshot(QStringLiteral("backup-confirmed"));

    // A wrong word says which one and stores nothing. (The copy's toast goes first: it
    // lies over the fields.)
    w.app().toasts().hide();
    // Slot 1 is the middle field, but the error must name the word's place in the phrase. With
    // positions 3, 11 and 20 the message says "Word 11", not "Word 2".
    typeCheckWords(w, 1);
    // The button is enabled although one word is wrong: it asks only for filled fields, and the
    // comparison happens on the click.
    ASSERT_TRUE(enabled(w, QStringLiteral("openWalletButton")));
    w.click(QStringLiteral("openWalletButton"));
    EXPECT_EQ(text(w, QStringLiteral("checkError")),
              QStringLiteral("Word %1 does not match your phrase. Check what you wrote down.").arg(positions[1]));
    EXPECT_FALSE(store.contains(QStringLiteral("qelt.mnemonic")));
    EXPECT_TRUE(w.find(QStringLiteral("backupScreen")));
    QQuickItem *check = w.find(QStringLiteral("wordCheck"));
    reveal(w, check);
    w.screenshot(QStringLiteral("backup-word-check-mismatch"));
    EXPECT_EQ(holdersOf(stringsOfTheWindow(w), phrase), QStringList());

    // The right words open the wallet.
    typeCheckWords(w);
    EXPECT_EQ(w.find(QStringLiteral("checkError")), nullptr) << "a new word clears the error";
    w.click(QStringLiteral("openWalletButton"));
    ASSERT_TRUE(w.waitFor(QStringLiteral("home")));
    EXPECT_EQ(w.depth(), 1) << "the stack is back at its root";
    EXPECT_EQ(store.value(QStringLiteral("qelt.mnemonic")), phrase);
    // The expected address is derived again from the phrase read off the backup screen, so the
    // wallet opened must be the one whose words were shown.
    EXPECT_EQ(w.app().controller().address(), WalletKey::fromMnemonic(phrase).address());
    w.settle();
    EXPECT_EQ(holdersOf(stringsOfTheWindow(w), phrase), QStringList());

    // The settings later open the phrase again in view-only form, above home; the
    // screen reads the stored phrase itself.
    w.app().navigation().push(QStringLiteral("BackupScreen"), {{QStringLiteral("viewOnly"), true}});
    ASSERT_TRUE(w.waitFor(QStringLiteral("backupScreen")));
    // The screen appears before its phrase does, since the read from the store is asynchronous.
    // Waiting for the value also covers the moment when there is no model yet.
    ASSERT_TRUE(w.waitUntil([&] { return backupModel(w) && backupModel(w)->phrase() == phrase; }));
    EXPECT_EQ(property(w, QStringLiteral("wordGrid"), "rows").toInt(), 8);
    EXPECT_EQ(text(w, QStringLiteral("appBarTitle")), "Recovery phrase");
    EXPECT_EQ(w.find(QStringLiteral("confirmCheck")), nullptr);
    EXPECT_EQ(w.find(QStringLiteral("openWalletButton")), nullptr);
    // The reveal of the first visit is not remembered: the words are blurred each time the screen
    // opens.
    EXPECT_TRUE(property(w, QStringLiteral("wordGrid"), "blurred").toBool());
    w.screenshot(QStringLiteral("backup-view-only"));
    w.click(QStringLiteral("wordGrid"));
    EXPECT_TRUE(w.waitFor(QStringLiteral("copyPhraseButton")));
    EXPECT_EQ(holdersOf(stringsOfTheWindow(w), phrase), QStringList());

    // Removing the wallet fades home out and onboarding in, whatever was open above.
    waitTask(w.app().controller().removeWallet());
    ASSERT_TRUE(w.waitFor(QStringLiteral("createWalletButton")));
    EXPECT_EQ(w.rootShown(), "onboarding");
    // The view-only backup screen was still open above home, so a depth of 1 shows that the
    // removal dropped it as well.
    EXPECT_EQ(w.depth(), 1);
    EXPECT_FALSE(store.contains(QStringLiteral("qelt.mnemonic")));

    // A new start of "Create a new wallet" makes a different phrase, hidden again.
    w.click(QStringLiteral("createWalletButton"));
    QQuickItem *again = w.waitFor(QStringLiteral("wordGrid"));
    ASSERT_TRUE(again);
    ASSERT_TRUE(backupModel(w));
    // A model or phrase kept from the first run would show up here as the same words.
    EXPECT_NE(backupModel(w)->phrase(), phrase);
    EXPECT_EQ(backupModel(w)->wordCount(), 24);
    EXPECT_TRUE(again->property("blurred").toBool());
}

TEST_F(ShellGuiTest, StorageFailureWhileSavingShowsAToastAndAllowsRetry)
{
    AppWindow w(services(), arguments());
    // Only writes of this one key fail. Start-up reads are untouched, so the window reaches
    // onboarding as usual and the failure comes at the save.
    store.failOn(MemorySecureStore::Op::write, QStringLiteral("qelt.mnemonic"),
                 QStringLiteral("The keychain is locked."));
    w.click(QStringLiteral("createWalletButton"));
    w.click(QStringLiteral("wordGrid"));
    w.click(QStringLiteral("confirmCheck"));
    typeCheckWords(w);
    w.click(QStringLiteral("openWalletButton"));
    ASSERT_TRUE(w.waitUntil([&] { return w.app().toasts().shown(); }));
    EXPECT_TRUE(w.app().toasts().isError());
    EXPECT_EQ(text(w, QStringLiteral("toastText")), "The keychain is locked.");
    EXPECT_EQ(w.rootShown(), "onboarding");
    EXPECT_TRUE(w.find(QStringLiteral("backupScreen")));
    // The retry needs the button enabled again, so the test waits for the failed save to let go of
    // it before clicking.
    ASSERT_TRUE(w.waitUntil([&] { return enabled(w, QStringLiteral("openWalletButton")); }));
    w.screenshot(QStringLiteral("backup-save-failed"));

    store.clearFailures();
    // Nothing is typed or ticked again, so this passes only if the screen kept its words and its
    // tick through the failure.
    w.click(QStringLiteral("openWalletButton"));
    EXPECT_TRUE(w.waitFor(QStringLiteral("home")));
    EXPECT_TRUE(store.contains(QStringLiteral("qelt.mnemonic")));
}

TEST_F(ShellGuiTest, AKeychainThatNeverAnswersShowsTheFailureOnTheSplash)
{
    store.set(QStringLiteral("qelt.mnemonic"), demoAccount().phrase);
    // Held before the window is made, since the app begins its read during start-up and would
    // otherwise have its answer already.
    store.hold(MemorySecureStore::Op::read);
    AppWindow w(services(), arguments());
    ASSERT_TRUE(w.waitFor(QStringLiteral("splash")));
    WalletController &controller = w.app().controller();
    // The default has to be checked first, because the next step overwrites it with the short
    // limit.
    EXPECT_EQ(controller.storeReadLimit(), std::chrono::milliseconds(20000));
    // Start-up again with a short limit, so that the test need not wait 20 s.
    controller.setStoreReadLimit(300ms);
    waitTask(controller.init());
    QQuickItem *error = w.waitFor(QStringLiteral("splashError"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("text").toString(),
              "Could not read secure storage: The keychain did not answer in time.");
    EXPECT_EQ(w.rootShown(), "splash") << "no new wallet is offered over one the keychain may hold";
    w.screenshot(QStringLiteral("splash-keychain-silent"));

    // The keychain answers at last: the start-up that the app began still ends well.
    store.release(MemorySecureStore::Op::read);
    EXPECT_TRUE(w.waitFor(QStringLiteral("home"), 20000));
}

// A keychain service that cannot be reached at all, as QtKeychain reports one without a
// session bus.
class UnreachableStore : public SecureStore {
public:
    // fail() throws inside a coroutine, so the exception is kept in the task and comes out where
    // the caller awaits it, as from a real asynchronous store.
    QCoro::Task<std::optional<QString>> read(QString) override { co_return fail(); }
    // The co_return is never reached, but it makes this a coroutine. Without it the exception
    // would be thrown at the call itself and not at the await.
    QCoro::Task<> write(QString, QString) override { fail(); co_return; }
    QCoro::Task<> remove(QString) override { fail(); co_return; }

private:
    // Throws on every call and never returns a value. The return type is there only so that read()
    // can write co_return fail().
    static std::optional<QString> fail()
    {
        // The text is built by the real store's own helper, so the test below checks the wording
        // users get: the reason passed in here, followed by the advice on what to start.
        throw SecureStoreUnreachable(
            KeychainSecureStore::unreachableText(QStringLiteral("Could not connect: No such file or directory")));
    }
};

TEST_F(ShellGuiTest, AnUnreachableKeychainShowsWhatToStartNotOnboarding)
{
    UnreachableStore unreachable;
    AppWindow w(services(&unreachable), arguments());
    QQuickItem *error = w.waitFor(QStringLiteral("splashError"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("text").toString(),
              "Could not read secure storage: Could not connect: No such file or directory. No keychain answers: "
              "start a Secret Service such as gnome-keyring or KWallet, then open Qelt Wallet again.");
    // Something that must not happen gives no signal to wait for. The pause keeps the event loop
    // running, so a late switch to onboarding would show in the next check.
    QTest::qWait(600);
    EXPECT_EQ(w.rootShown(), "splash") << "no wallet is offered that could not be stored";
    // The status must not become empty, the one the wallet has after a removal, because an
    // unreadable store does not prove that there is no wallet.
    EXPECT_EQ(w.app().controller().status(), WalletStatus::loading);
    w.screenshot(QStringLiteral("splash-keychain-unreachable"));
}

TEST_F(ShellGuiTest, ScreensClosedDuringTheirWaitsDropTheirResults)
{
    AppWindow w(services(), arguments());
    // The backup screen closed while its phrase is being stored: the wallet opens all the same.
    store.hold(MemorySecureStore::Op::write);
    w.click(QStringLiteral("createWalletButton"));
    w.click(QStringLiteral("wordGrid"));
    w.click(QStringLiteral("confirmCheck"));
    typeCheckWords(w);
    w.click(QStringLiteral("openWalletButton"));
    // The save has to be under way before the screen is closed. Popping earlier could close the
    // screen before the write began, and the test would cover nothing.
    ASSERT_TRUE(w.waitUntil([&] { return backupModel(w) && backupModel(w)->busy(); }));
    // A QPointer turns null when the model is destroyed. A plain pointer could not tell, and would
    // dangle after the pop.
    QPointer<BackupScreenModel> backup = backupModel(w);
    w.app().navigation().pop();
    // The write is released only once the model is really gone, so its result arrives with no
    // screen left to receive it. Releasing it sooner would let the model finish normally.
    ASSERT_TRUE(w.waitUntil([&] { return backup.isNull(); }));
    store.release(MemorySecureStore::Op::write);
    ASSERT_TRUE(w.waitFor(QStringLiteral("home")));
    EXPECT_TRUE(store.contains(QStringLiteral("qelt.mnemonic")));

    // The view-only screen closed while it reads the phrase.
    store.hold(MemorySecureStore::Op::read);
    w.app().navigation().push(QStringLiteral("BackupScreen"), {{QStringLiteral("viewOnly"), true}});
    ASSERT_TRUE(w.waitFor(QStringLiteral("backupScreen")));
    backup = backupModel(w);
    w.app().navigation().pop();
    ASSERT_TRUE(w.waitUntil([&] { return backup.isNull(); }));
    store.release(MemorySecureStore::Op::read);
    // The late read has no visible effect to wait for. The pause lets it finish, so that a touch
    // on the destroyed model would happen here.
    QTest::qWait(100);

    // The import screen closed while its phrase is being stored.
    waitTask(w.app().controller().removeWallet());
    ASSERT_TRUE(w.waitFor(QStringLiteral("importPhraseButton")));
    w.click(QStringLiteral("importPhraseButton"));
    w.click(QStringLiteral("phraseField"));
    w.typeText(demoAccount().phrase);
    store.hold(MemorySecureStore::Op::write);
    w.click(QStringLiteral("importButton"));
    QPointer<QQuickItem> importScreen = w.find(QStringLiteral("importScreen"));
    ASSERT_TRUE(importScreen);
    w.app().navigation().pop();
    ASSERT_TRUE(w.waitUntil([&] { return importScreen.isNull(); }));
    store.release(MemorySecureStore::Op::write);
    ASSERT_TRUE(w.waitFor(QStringLiteral("home")));
    // The import was completed by the controller alone, and the address proves that it used the
    // phrase typed before the screen closed.
    EXPECT_EQ(w.app().controller().address(), demoAccount().address);
}

TEST_F(ShellGuiTest, ImportsTheDemoPhraseTypedWithExtraSpacesAndCapitals)
{
    AppWindow w(services(), arguments());
    w.click(QStringLiteral("importPhraseButton"));
    ASSERT_TRUE(w.waitFor(QStringLiteral("importScreen")));
    EXPECT_EQ(text(w, QStringLiteral("wordCount")), "0 words");
    EXPECT_FALSE(enabled(w, QStringLiteral("importButton")));
    w.screenshot(QStringLiteral("import-empty"));

    QStringList words = demoAccount().phrase.split(' ');
    words[0] = words[0].toUpper();
    words[5] = words[5].left(1).toUpper() + words[5].mid(1);
    // Three spaces between words and two at each end, on top of one word in capitals and one with
    // a capital first letter.
    const QString typed = QStringLiteral("  ") + words.join(QStringLiteral("   ")) + QStringLiteral("  ");
    w.click(QStringLiteral("phraseField"));
    w.typeText(typed);
    // The field keeps exactly what was typed. The tidying up is done on import and shows only in
    // the stored phrase below.
    EXPECT_EQ(fieldText(w), typed);
    // Words are counted by runs of spaces. Splitting at each single space would turn "a   b" into
    // four pieces, two of them empty.
    EXPECT_EQ(text(w, QStringLiteral("wordCount")), "24 words");
    ASSERT_TRUE(enabled(w, QStringLiteral("importButton")));
    w.screenshot(QStringLiteral("import-typed"));

    w.click(QStringLiteral("importButton"));
    ASSERT_TRUE(w.waitFor(QStringLiteral("home")));
    EXPECT_EQ(w.depth(), 1);
    EXPECT_EQ(store.value(QStringLiteral("qelt.mnemonic")), demoAccount().phrase);
    EXPECT_EQ(w.app().controller().address(), devnet::demoAccounts().constFirst().address);
    w.settle();
    const QStringList strings = stringsOfTheWindow(w);
    EXPECT_EQ(holdersOf(strings, demoAccount().phrase), QStringList());
    // simplified() collapses the spaces but keeps the capitals, so this looks for the phrase as it
    // was typed, while the search before it looks for the form that was stored.
    EXPECT_EQ(holdersOf(strings, typed.simplified()), QStringList());
    EXPECT_EQ(holdersOf(clipboard.history(), demoAccount().phrase), QStringList());
}

TEST_F(ShellGuiTest, ImportButtonNeedsTwelveWords)
{
    AppWindow w(services(), arguments());
    w.click(QStringLiteral("importPhraseButton"));
    w.click(QStringLiteral("phraseField"));
    const QStringList words = demoAccount().phrase.split(' ');
    w.typeText(words.mid(0, 11).join(' '));
    EXPECT_EQ(text(w, QStringLiteral("wordCount")), "11 words");
    EXPECT_FALSE(enabled(w, QStringLiteral("importButton")));
    // A click on the disabled button must do nothing: no import starts, and the two checks below
    // find the app still on onboarding with an empty store.
    w.click(QStringLiteral("importButton"));
    EXPECT_EQ(w.rootShown(), "onboarding");
    EXPECT_FALSE(store.contains(QStringLiteral("qelt.mnemonic")));
    w.screenshot(QStringLiteral("import-eleven-words"));

    // The leading space starts a new word. Without it the twelfth would be glued to the eleventh
    // and the count would stay at 11.
    w.typeText(QStringLiteral(" ") + words[11]);
    EXPECT_EQ(text(w, QStringLiteral("wordCount")), "12 words");
    // The button judges only the number of words. These twelve are just the first half of a
    // 24-word phrase; whether a phrase is valid is decided on import.
    EXPECT_TRUE(enabled(w, QStringLiteral("importButton")));
}

TEST_F(ShellGuiTest, BadChecksumShowsTheErrorUntilTheNextTypedEdit)
{
    AppWindow w(services(), arguments());
    w.click(QStringLiteral("importPhraseButton"));
    w.click(QStringLiteral("phraseField"));
    // Twelve valid words whose checksum does not match.
    w.typeText(QStringList(12, QStringLiteral("abandon")).join(' '));
    w.click(QStringLiteral("importButton"));
    QQuickItem *error = w.waitFor(QStringLiteral("importError"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->property("text").toString(), kInvalidPhrase);
    EXPECT_EQ(fieldText(w), QStringList(12, QStringLiteral("abandon")).join(' '))
        << "the phrase stays for correction";
    EXPECT_FALSE(store.contains(QStringLiteral("qelt.mnemonic")));
    EXPECT_EQ(w.rootShown(), "onboarding");
    w.screenshot(QStringLiteral("import-bad-checksum"));

    // Pasting replaces the text, trimmed, and leaves the error standing.
    clipboard.setText(QStringLiteral("\n\n  ") + demoAccount().phrase + QStringLiteral("  \n\n"));
    w.click(QStringLiteral("pasteButton"));
    EXPECT_EQ(fieldText(w), demoAccount().phrase);
    EXPECT_EQ(text(w, QStringLiteral("wordCount")), "24 words");
    EXPECT_TRUE(w.find(QStringLiteral("importError")));

    // A clipboard without text changes nothing.
    clipboard.clear();
    w.click(QStringLiteral("pasteButton"));
    EXPECT_EQ(fieldText(w), demoAccount().phrase);

    // The next typed edit clears it at once.
    w.click(QStringLiteral("phraseField"));
    // One space is enough: any typed change counts as an edit, even one that leaves the words as
    // they are.
    w.typeText(QStringLiteral(" "));
    // Looked up without a wait, so the error has to be gone as soon as the key is handled.
    EXPECT_EQ(w.find(QStringLiteral("importError")), nullptr);
}

TEST_F(ShellGuiTest, OnboardingContentKeepsItsFrameWidthCentred)
{
    AppWindow w(services(), arguments(), QSize(1000, 800));
    QQuickItem *button = w.waitFor(QStringLiteral("createWalletButton"));
    ASSERT_TRUE(button);
    // contentWidth is the smaller of windowWidth and 460, less 48. A 1000 wide window has its
    // frame from 270 to 730 and the button from 294 to 706: 412 wide, centred on 500. At 360 the
    // frame fills the window and leaves 312.
    struct Case {
        int windowWidth;
        qreal contentWidth;
    };
    // The frame is 460 wide at most, minus the screen's 24 on each side.
    for (const Case c : {Case{1000, 460 - 48}, Case{460, 460 - 48}, Case{360, 360 - 48}}) {
        w.view().resize(c.windowWidth, 800);
        // A lambda, because the position has to be measured afresh on each try and once more for
        // the failure message.
        const auto centreX = [&] { return button->mapToScene(QPointF(button->width() / 2, 0)).x(); };
        // The layout follows the resize a little later, so the sizes are polled. The centre may be
        // off by one pixel, which allows for rounding.
        EXPECT_TRUE(w.waitUntil([&] {
            return qFuzzyCompare(button->width(), c.contentWidth) &&
                   std::abs(centreX() - c.windowWidth / 2.0) <= 1.0;
        })) << c.windowWidth << ": width " << button->width() << ", centre " << centreX();
    }
    w.view().resize(1000, 800);
    // The result is not checked, since the loop has tested this width already. The wait only lets
    // the layout settle before the picture is taken.
    w.waitUntil([&] { return qFuzzyCompare(button->width(), 412); });
    w.screenshot(QStringLiteral("onboarding-wide"));
}

TEST_F(ShellGuiTest, SheetsAndDialogsOpenInTheRootOverlay)
{
    AppWindow w(services(), arguments());
    ASSERT_TRUE(w.waitFor(QStringLiteral("createWalletButton")));
    // Made with the window's own engine, so the sample finds the app's QML modules and can be
    // placed in its scene.
    QQmlComponent component(w.view().engine());
    component.setData(R"(
        import QtQuick
        import Qelt.Elements
        Item {
            property alias sheet: sheet
            property alias dialog: dialog
            BottomSheet {
                id: sheet
                Column {
                    width: parent.width
                    spacing: 12
                    DisplayText { text: "Confirm"; size: 20; weight: 600 }
                    AppTextField { objectName: "sampleField"; width: parent.width; placeholderText: "Amount" }
                    AppTextField { width: parent.width; text: "12.5x"; hasError: true }
                    FilledButton { width: parent.width; text: "Send" }
                }
            }
            AppDialog {
                id: dialog
                title: "Remove this wallet?"
                BodyText { width: 300; text: "The phrase is deleted from this device."; muted: true }
            }
        })", QUrl(QStringLiteral("qrc:/qt/qml/Qelt/SampleOverlay.qml")));
    // The test owns the created object. It is declared after the window and so is destroyed before
    // it. On a QML error create() gives null, and the message prints the reason.
    std::unique_ptr<QObject> sample(component.create());
    ASSERT_TRUE(sample) << component.errorString().toStdString();
    // This sets the visual parent only, not the owner. Until the item is in the window's scene,
    // the sheet and the dialog have no window to open in.
    qobject_cast<QQuickItem *>(sample.get())->setParentItem(w.view().contentItem());

    QObject *sheet = sample->property("sheet").value<QObject *>();
    QMetaObject::invokeMethod(sheet, "open");
    ASSERT_TRUE(w.waitUntil([&] { return sheet->property("opened").toBool(); }));
    // Measured only once the sheet reports itself opened, because while it slides in its y is
    // still changing.
    const qreal bottom = sheet->property("y").toReal() + sheet->property("height").toReal();
    EXPECT_NEAR(bottom, w.view().height(), 1.0) << "the sheet rests on the bottom edge";
    w.screenshot(QStringLiteral("theme-bottom-sheet"));
    QTest::keyClick(&w.view(), Qt::Key_Escape);
    // Waits for visible and not for opened, which turns false as soon as closing starts. The
    // dialog's picture would otherwise catch the sheet on its way out.
    ASSERT_TRUE(w.waitUntil([&] { return !sheet->property("visible").toBool(); }));

    QObject *dialog = sample->property("dialog").value<QObject *>();
    QMetaObject::invokeMethod(dialog, "open");
    ASSERT_TRUE(w.waitUntil([&] { return dialog->property("opened").toBool(); }));
    w.screenshot(QStringLiteral("theme-dialog"));
}

} // namespace
} // namespace qelt::testing
