// The app lock over the real OS keychain (QtKeychain and the gnome-keyring that
// scripts/with-session starts): while the lock is on, the keychain holds no plain phrase;
// a wrong, damaged or weakened entry is refused with its own text; the session locking
// locks the wallet; turning the lock off writes the plain phrase back.

#include "core/keys.h"
#include "devnet/genesis.h"
#include "host/services/dbus_session_events.h"
#include "host/services/keychain_secure_store.h"
#include "support/wait_task.h"
#include "wallet/app_lock_service.h"
#include "wallet/wallet_controller.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace qelt {
namespace {

using testing::waitTask;

class AppLockKeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        profile = QStringLiteral("lock-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        store = std::make_unique<KeychainSecureStore>(profile);
        // A node that is never there: the refresh fails quietly.
        waitTask(store->write(QStringLiteral("qelt.endpoint"), QStringLiteral("http://127.0.0.1:9")));
        controller = std::make_unique<WalletController>(*store);
        waitTask(controller->init());
        lock = std::make_unique<AppLockService>(*controller);
        lock->setCosts(minimumLockCosts());
        waitTask(controller->saveWallet(phrase));
    }
    void TearDown() override
    {
        lock.reset();
        if (controller)
            waitTask(controller->removeWallet());
        controller.reset();
        for (const QString &key : {QStringLiteral("qelt.endpoint"), QStringLiteral("qelt.lock.idle")})
            waitTask(store->remove(key));
    }

    // Runs an operation of the lock and gives its error ("" on success).
    QString run(const std::function<void()> &start)
    {
        QSignalSpy finished(lock.get(), &AppLockService::finished);
        start();
        if (finished.isEmpty() && !finished.wait(20000))
            return QStringLiteral("<no answer>");
        return finished.takeFirst().at(1).toString();
    }
    std::optional<QString> stored(const QString &key) { return waitTask(store->read(key)); }

    const QString phrase = devnet::demoAccounts().at(0).phrase;
    const QString address = devnet::demoAccounts().at(0).address;
    QString profile;
    std::unique_ptr<KeychainSecureStore> store;
    std::unique_ptr<WalletController> controller;
    std::unique_ptr<AppLockService> lock;
};

TEST_F(AppLockKeychainTest, TheKeychainHoldsNoPlainPhraseWhileTheLockIsOn)
{
    EXPECT_EQ(run([&] { lock->enable(QStringLiteral("short"), QStringLiteral("short")); }),
              "Use at least 8 characters.");
    ASSERT_EQ(run([&] { lock->enable(QStringLiteral("river stone 42"), QStringLiteral("river stone 42")); }), "");
    EXPECT_TRUE(lock->enabled());
    EXPECT_EQ(stored(QStringLiteral("qelt.mnemonic")), std::nullopt);
    const std::optional<QString> sealed = stored(WalletController::sealedMnemonicKey());
    ASSERT_TRUE(sealed);
    // No word of the phrase in any value of the entry.
    QString values;
    const nlohmann::json entry = nlohmann::json::parse(sealed->toStdString());
    for (const auto &member : entry.items())
        values += QString::fromStdString(member.value().dump());
    for (const QString &word : phrase.split(QLatin1Char(' ')))
        EXPECT_FALSE(values.contains(word)) << word.toStdString();
    EXPECT_EQ(storedLockCosts(*sealed), minimumLockCosts());

    // Locked: no key in memory; a new start finds the wallet locked, not missing.
    lock->lockNow();
    EXPECT_EQ(controller->status(), WalletStatus::locked);
    EXPECT_FALSE(controller->key());
    WalletController restarted(*store);
    waitTask(restarted.init());
    EXPECT_EQ(restarted.status(), WalletStatus::locked);
    EXPECT_FALSE(restarted.key());

    EXPECT_EQ(run([&] { lock->unlock(QStringLiteral("river stone 43")); }), "Wrong passphrase.");
    EXPECT_EQ(controller->status(), WalletStatus::locked);
    ASSERT_EQ(run([&] { lock->unlock(QStringLiteral("river stone 42")); }), "");
    EXPECT_EQ(controller->status(), WalletStatus::ready);
    ASSERT_TRUE(controller->key());
    EXPECT_EQ(controller->key()->address(), address);

    // The phrase shown again only after the passphrase, and only once.
    EXPECT_EQ(waitTask(controller->readMnemonic()), std::nullopt);
    ASSERT_EQ(run([&] { lock->confirm(QStringLiteral("river stone 42"), QStringLiteral("phrase")); }), "");
    EXPECT_EQ(waitTask(controller->readMnemonic()), std::optional<QString>(phrase));
    EXPECT_EQ(waitTask(controller->readMnemonic()), std::nullopt);

    // Change, then off: the plain phrase is back and the sealed entry gone.
    EXPECT_EQ(run([&] {
                  lock->change(QStringLiteral("river stone 42"), QStringLiteral("new words 77"),
                               QStringLiteral("new words 77"));
              }),
              "");
    EXPECT_EQ(run([&] { lock->disable(QStringLiteral("river stone 42")); }), "Wrong passphrase.");
    ASSERT_EQ(run([&] { lock->disable(QStringLiteral("new words 77")); }), "");
    EXPECT_FALSE(lock->enabled());
    EXPECT_EQ(stored(QStringLiteral("qelt.mnemonic")), std::optional<QString>(phrase));
    EXPECT_EQ(stored(WalletController::sealedMnemonicKey()), std::nullopt);
}

TEST_F(AppLockKeychainTest, DamagedAndWeakenedEntriesAreRefusedAndNothingIsDeleted)
{
    ASSERT_EQ(run([&] { lock->enable(QStringLiteral("river stone 42"), QStringLiteral("river stone 42")); }), "");
    const QString sealed = *stored(WalletController::sealedMnemonicKey());
    lock->lockNow();
    const auto withMember = [&](const char *member, const nlohmann::json &value) {
        nlohmann::ordered_json entry = nlohmann::ordered_json::parse(sealed.toStdString());
        entry[member] = value;
        return QString::fromStdString(entry.dump());
    };
    const struct {
        const char *what;
        QString entry;
        UnsealError error;
    } cases[] = {
        {"truncated", sealed.left(40), UnsealError::damaged},
        {"fewer passes", withMember("t", 1), UnsealError::tooWeak},
        {"less memory", withMember("m", 1024), UnsealError::tooWeak},
        {"newer format", withMember("v", 9), UnsealError::unsupported},
    };
    for (const auto &c : cases) {
        waitTask(store->write(WalletController::sealedMnemonicKey(), c.entry));
        EXPECT_EQ(run([&] { lock->unlock(QStringLiteral("river stone 42")); }), unsealErrorText(c.error)) << c.what;
        EXPECT_EQ(controller->status(), WalletStatus::locked) << c.what;
        EXPECT_EQ(stored(WalletController::sealedMnemonicKey()), std::optional<QString>(c.entry)) << c.what;
    }
    waitTask(store->write(WalletController::sealedMnemonicKey(), sealed));
    EXPECT_EQ(run([&] { lock->unlock(QStringLiteral("river stone 42")); }), "");
}

TEST_F(AppLockKeychainTest, TheSessionScreenSaverLocksTheWallet)
{
    ASSERT_EQ(run([&] { lock->enable(QStringLiteral("river stone 42"), QStringLiteral("river stone 42")); }), "");
    DBusSessionEvents events;
    QObject::connect(&events, &SessionEvents::sessionLocked, lock.get(), &AppLockService::sessionLocked);
    QSignalSpy locked(lock.get(), &AppLockService::lockedChanged);
    // What a screen saver sends on the session bus when the screen locks.
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                     QStringLiteral("org.freedesktop.ScreenSaver"),
                                                     QStringLiteral("ActiveChanged"));
    signal << true;
    ASSERT_TRUE(QDBusConnection::sessionBus().send(signal));
    ASSERT_TRUE(locked.wait(10000));
    EXPECT_EQ(controller->status(), WalletStatus::locked);
    EXPECT_FALSE(controller->key());
}

} // namespace
} // namespace qelt
