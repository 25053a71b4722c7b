// The app lock in the real window: turned on in Settings with a passphrase typed twice,
// the lock screen over everything with no key and no phrase behind it, the countdown
// after repeated wrong passphrases, and the unlock back to home.

#include "wallet_window_test.h"
#include "window_strings.h"

#include "support/devnet_fixture.h"
#include "wallet/app_lock_service.h"

#include <QTest>

namespace qelt::testing {
namespace {

class AppLockGuiTest : public WalletWindowTest {
protected:
    // Replaces the text of a field instead of adding to it: the property write empties it, the
    // click gives it the focus, and the keys then go to the window's focused item. A missing field
    // leaves only this helper, so the calling test records the failure and runs on.
    void typeInto(AppWindow &w, const QString &field, const QString &text)
    {
        QQuickItem *item = w.waitFor(field);
        ASSERT_TRUE(item);
        item->setProperty("text", QString());
        w.click(item);
        w.typeText(text);
    }
    // Searches the object tree, so the lock screen is found whether or not it is visible; the
    // answer comes from its opened property. A missing screen counts as not locked.
    static bool lockShown(AppWindow &w)
    {
        QObject *screen = w.view().rootObject()->findChild<QObject *>(QStringLiteral("lockScreen"));
        return screen && screen->property("opened").toBool();
    }

    TestDevnet devnet;
};

TEST_F(AppLockGuiTest, TurnedOnInSettingsThenLockedAndUnlocked)
{
    auto w = openDemo(devnet.url());
    ASSERT_TRUE(w);
    AppLockService &lock = w->app().appLock();
    lock.setCosts(minimumLockCosts());
    qint64 now = 5'000'000;
    // The lambda holds now by reference, so each later addition to now moves the lock's clock at
    // once and the test needs no real waiting.
    lock.setClock([&] { return now; });

    w->click(QStringLiteral("settingsButton"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("settingsScreen")));
    w->settle();
    EXPECT_EQ(property(*w, QStringLiteral("lockTile"), "subtitle").toString(), "Off");
    w->click(QStringLiteral("lockTile"));
    ASSERT_TRUE(w->waitFor(QStringLiteral("newPassphraseField")));
    w->settle();
    typeInto(*w, QStringLiteral("newPassphraseField"), QStringLiteral("tidal harbour 31"));
    EXPECT_EQ(text(*w, QStringLiteral("passphraseStrength")), "Strength: Strong · at least 8 characters");
    typeInto(*w, QStringLiteral("repeatPassphraseField"), QStringLiteral("tidal harbour 3"));
    w->click(QStringLiteral("passphraseOk"));
    ASSERT_TRUE(w->waitUntil([&] { return !lock.error().isEmpty(); }));
    EXPECT_EQ(text(*w, QStringLiteral("passphraseError")), "The two passphrases differ.");
    w->screenshot(QStringLiteral("lock-enable-mismatch"));
    // Only the repeat is typed again. The first field must have kept its text through the
    // mismatch, or this second OK could not match.
    typeInto(*w, QStringLiteral("repeatPassphraseField"), QStringLiteral("tidal harbour 31"));
    w->click(QStringLiteral("passphraseOk"));
    ASSERT_TRUE(w->waitUntil([&] { return lock.enabled(); }, 20000));
    // Turning the lock on has to swap the stored phrase: the plain entry goes and the sealed one
    // takes its place. Either check alone would miss a phrase kept twice or lost.
    EXPECT_FALSE(store.contains(QStringLiteral("qelt.mnemonic")));
    EXPECT_TRUE(store.contains(WalletController::sealedMnemonicKey()));
    ASSERT_TRUE(w->waitUntil([&] {
        return property(*w, QStringLiteral("lockTile"), "subtitle").toString() == "On · after 15 minutes idle";
    }));
    w->settle();
    w->screenshot(QStringLiteral("lock-settings-on"));

    // Idle for the chosen time: the lock screen covers everything, no key is left.
    now += 15 * 60'000;
    // The clock now stands at 5,000,000 + 900,000 ms, exactly 15 minutes on. The idle check is
    // called directly, so the test depends on no timer.
    lock.checkIdle();
    ASSERT_TRUE(w->waitUntil([&] { return lockShown(*w); }));
    EXPECT_FALSE(w->app().controller().key());
    EXPECT_EQ(holdersOf(stringsOfTheWindow(*w), demoAccount().phrase), QStringList());
    w->settle();
    w->screenshot(QStringLiteral("lock-screen"));

    // Five wrong tries, then the next one must wait: the button counts down.
    for (int i = 0; i < 5; ++i) {
        typeInto(*w, QStringLiteral("unlockField"), QStringLiteral("guess %1").arg(i));
        QTest::keyClick(&w->view(), Qt::Key_Return);
        ASSERT_TRUE(w->waitUntil([&] { return !lock.busy() && lock.error() == "Wrong passphrase."; }));
        // Without this the old message would satisfy the next round's wait before its own guess
        // had been checked.
        lock.clearError();
    }
    // The clock stands still here, so the text stays at 1 s until now moves by 1000 ms below.
    ASSERT_TRUE(w->waitUntil([&] { return text(*w, QStringLiteral("unlockButton")) == "Try again in 1 s"; }));
    EXPECT_FALSE(property(*w, QStringLiteral("unlockButton"), "enabled").toBool());
    EXPECT_EQ(property(*w, QStringLiteral("unlockField"), "text").toString(), "") << "cleared after each try";
    w->screenshot(QStringLiteral("lock-countdown"));

    now += 1000;
    ASSERT_TRUE(w->waitUntil([&] { return property(*w, QStringLiteral("unlockButton"), "enabled").toBool(); }));
    typeInto(*w, QStringLiteral("unlockField"), QStringLiteral("tidal harbour 31"));
    w->click(QStringLiteral("unlockButton"));
    // Both halves matter: the lock screen must be gone and the controller must hold a key again
    // before the address is compared.
    ASSERT_TRUE(w->waitUntil([&] { return !lockShown(*w) && w->app().controller().key(); }, 20000));
    EXPECT_EQ(w->app().controller().address(), demoAccount().address);
    EXPECT_EQ(holdersOf(stringsOfTheWindow(*w), demoAccount().phrase), QStringList());
    ASSERT_TRUE(w->waitFor(QStringLiteral("settingsScreen"))) << "the screens under the lock stay as they were";
}

} // namespace
} // namespace qelt::testing
