// The secure store on the OS keychain, through QtKeychain and the Secret Service of a
// gnome-keyring that scripts/with-session starts for this program.

#include "host/services/keychain_secure_store.h"
#include "support/wait_task.h"
#include "wallet/wallet_controller.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace qelt {
namespace {

using testing::waitTask;

QString uniqueKey()
{
    return QStringLiteral("qelt.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(KeychainSecureStore, ServiceNameCarriesTheProfile)
{
    EXPECT_EQ(KeychainSecureStore::serviceName(QString()), QStringLiteral("Qelt Wallet"));
    EXPECT_EQ(KeychainSecureStore::serviceName(QStringLiteral("devnet")),
              QStringLiteral("Qelt Wallet (devnet)"));
}

TEST(KeychainSecureStore, WritesReadsAndDeletes)
{
    KeychainSecureStore store(QStringLiteral("keychain-test"));
    const QString key = uniqueKey();
    // Text outside ASCII and with spaces comes back exactly.
    const QString value = QStringLiteral("abandon ability  able — Ünïcode ✓");

    EXPECT_EQ(waitTask(store.read(key)), std::nullopt);
    waitTask(store.write(key, value));
    EXPECT_EQ(waitTask(store.read(key)), std::optional<QString>(value));

    waitTask(store.write(key, QStringLiteral("second")));
    EXPECT_EQ(waitTask(store.read(key)), std::optional<QString>(QStringLiteral("second")));

    waitTask(store.remove(key));
    EXPECT_EQ(waitTask(store.read(key)), std::nullopt);
    // Deleting what is not there is not a failure.
    EXPECT_NO_THROW(waitTask(store.remove(key)));
}

TEST(KeychainSecureStore, ProfilesDoNotShareValues)
{
    KeychainSecureStore main;
    KeychainSecureStore devnet(QStringLiteral("keychain-test"));
    const QString key = uniqueKey();

    waitTask(devnet.write(key, QStringLiteral("devnet value")));
    EXPECT_EQ(waitTask(main.read(key)), std::nullopt);
    EXPECT_EQ(waitTask(devnet.read(key)), std::optional<QString>(QStringLiteral("devnet value")));
    waitTask(devnet.remove(key));
}

// Run without a reachable session bus (see tests/CMakeLists.txt): every operation fails
// with the keychain's own text, and nothing is kept anywhere else.
TEST(KeychainUnreachable, EveryOperationFails)
{
    KeychainSecureStore store(QStringLiteral("keychain-test"));
    const QString key = uniqueKey();

    try {
        waitTask(store.read(key));
        FAIL() << "read succeeded without a keychain";
    } catch (const SecureStoreUnreachable &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral(
            ". No keychain answers: start a Secret Service such as gnome-keyring or KWallet, then open "
            "Qelt Wallet again.")))
            << e.message().toStdString();
    }
    EXPECT_THROW(waitTask(store.write(key, QStringLiteral("secret"))), SecureStoreUnreachable);
    EXPECT_THROW(waitTask(store.read(key)), SecureStoreUnreachable);
    EXPECT_THROW(waitTask(store.remove(key)), SecureStoreUnreachable);
}

// A start without a keychain offers no new wallet (it could not be stored, and one may be
// waiting in the keychain): the status stays loading with the failure and what to start.
TEST(KeychainUnreachable, StartStaysOnTheFailureWithWhatToStart)
{
    KeychainSecureStore store(QStringLiteral("keychain-test"));
    WalletController controller(store);
    waitTask(controller.init());
    EXPECT_EQ(controller.status(), WalletStatus::loading);
    const QString error = controller.error().value_or(QString());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Could not read secure storage: "))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("gnome-keyring or KWallet"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral(".."))) << error.toStdString();
}

} // namespace
} // namespace qelt
