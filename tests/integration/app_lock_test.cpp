// The app lock with a wallet on a devnet: it locks after the idle time (an injected
// clock), never when set to "never", and a transfer started while the wallet is locked
// waits, then goes out once after the unlock.

#include "core/tx.h"
#include "devnet/genesis.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "wallet/app_lock_service.h"
#include "wallet/wallet_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qelt {
namespace {

using namespace std::chrono_literals;
using testing::waitTask;

// Gives each test an unlocked wallet on its own devnet, with the lock already enabled. The lock is
// built on the controller and the controller on the store, so the fields stand in that order and
// are destroyed in reverse.
class AppLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // init() takes no arguments, so the node address and the phrase must be in the store
        // before it runs for the wallet to come out ready.
        store.set(QStringLiteral("qelt.endpoint"), devnet.url());
        store.set(QStringLiteral("qelt.mnemonic"), demo.phrase);
        controller = std::make_unique<WalletController>(store);
        controller->setClientSetup([](CosmosClient &client) { client.setPollInterval(100ms); });
        waitTask(controller->init());
        ASSERT_EQ(controller->status(), WalletStatus::ready);
        lock = std::make_unique<AppLockService>(*controller);
        // Costs and clock are set before enable(), so that the first passphrase work already runs
        // at the minimum costs and on the test's time.
        lock->setCosts(minimumLockCosts());
        lock->setClock([this] { return now; });
        ASSERT_EQ(run([&] { lock->enable(kPassphrase, kPassphrase); }), "");
    }

    // Starts one operation of the lock and gives its error text, which is empty on success.
    QString run(const std::function<void()> &start)
    {
        // The spy must exist before the start, since the answer may come at once. In that case
        // wait() is skipped, because it would wait for a further signal and time out.
        QSignalSpy finished(lock.get(), &AppLockService::finished);
        start();
        if (finished.isEmpty() && !finished.wait(20000))
            return QStringLiteral("<no answer>");
        return finished.takeFirst().at(1).toString();
    }

    const QString kPassphrase = QStringLiteral("harbour lights 9");
    const devnet::DemoAccount demo = devnet::demoAccounts().at(0);
    testing::TestDevnet devnet;
    MemorySecureStore store;
    std::unique_ptr<WalletController> controller;
    std::unique_ptr<AppLockService> lock;
    // Milliseconds, read by the lock through the clock set in SetUp. Time stands still until a
    // test adds to it.
    qint64 now = 1'000'000;
};

TEST_F(AppLockTest, LocksAfterTheIdleTimeAndNeverWhenToldSo)
{
    EXPECT_EQ(lock->idleMinutes(), 15);
    now += 14 * 60'000;
    lock->checkIdle();
    EXPECT_EQ(controller->status(), WalletStatus::ready);
    // Input starts the idle time again.
    lock->noteActivity();
    // 28 minutes have now passed since SetUp but only 14 since the input, so the wallet is still
    // open.
    now += 14 * 60'000;
    lock->checkIdle();
    EXPECT_EQ(controller->status(), WalletStatus::ready);
    // This makes exactly 15 minutes since the input: reaching the limit is enough to lock.
    now += 60'000;
    lock->checkIdle();
    EXPECT_EQ(controller->status(), WalletStatus::locked);
    EXPECT_FALSE(controller->key());
    EXPECT_FALSE(controller->isPolling());

    ASSERT_EQ(run([&] { lock->unlock(kPassphrase); }), "");
    // Zero means never, so even a whole day without input leaves the wallet open.
    lock->setIdleMinutes(0);
    now += 24 * 3600'000LL;
    lock->checkIdle();
    EXPECT_EQ(controller->status(), WalletStatus::ready);
    // The choice is kept for the next start.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.value(QStringLiteral("qelt.lock.idle")) == QStringLiteral("0"); }));
}

TEST_F(AppLockTest, ATransferStartedWhileLockedWaitsForTheUnlockAndGoesOutOnce)
{
    const QString bob = testing::testKey(QStringLiteral("bob")).address();
    auto client = devnet.client();
    const BigInt before = waitTask(client->balances(bob)).value(QStringLiteral("qelm"));
    lock->lockNow();
    ASSERT_EQ(controller->status(), WalletStatus::locked);

    QList<SendStage> stages;
    QObject context;
    std::optional<QString> hash;
    std::exception_ptr failure;
    // The captures live in the lambda object, not in the coroutine's frame, so the lambda needs a
    // name and must outlive the running task. Exceptions are kept in `failure` to be checked after
    // the unlock.
    auto send = [&]() -> QCoro::Task<> {
        try {
            hash = co_await controller->submit({msgSend(BigInt(700), QStringLiteral("qelm"), demo.address, bob)},
                                               StageCallback(&context, [&](SendStage s) { stages.append(s); }));
        } catch (...) {
            failure = std::current_exception();
        }
    };
    // A QCoro task starts at once and runs to its first suspension, so the transfer is already
    // waiting for the key here.
    auto running = send();
    // A few blocks go by: nothing is signed while the key is gone.
    QTest::qWait(600);
    EXPECT_TRUE(stages.isEmpty());
    EXPECT_FALSE(hash);
    EXPECT_EQ(waitTask(client->balances(bob)).value(QStringLiteral("qelm")), before);

    // A failed unlock must not let the waiting transfer go on.
    EXPECT_EQ(run([&] { lock->unlock(QStringLiteral("wrong one!")); }), "Wrong passphrase.");
    EXPECT_TRUE(stages.isEmpty());
    ASSERT_EQ(run([&] { lock->unlock(kPassphrase); }), "");
    waitTask(std::move(running));
    ASSERT_FALSE(failure);
    ASSERT_TRUE(hash);
    EXPECT_EQ(stages.first(), SendStage::signing);
    // Exactly 700 more shows a single transfer; sent twice, it would be 1400.
    EXPECT_EQ(waitTask(client->balances(bob)).value(QStringLiteral("qelm")), before + 700);
}

TEST_F(AppLockTest, RepeatedWrongPassphrasesWaitLongerAndDeleteNothing)
{
    lock->lockNow();
    // All five tries are answered as wrong with no wait between them; the wait of 1 s begins after
    // the fifth.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(run([&] { lock->unlock(QStringLiteral("not it %1").arg(i)); }), "Wrong passphrase.");
    EXPECT_EQ(lock->waitSeconds(), 1);
    // During the wait even the right passphrase is refused, so the refusal tells nothing about it.
    EXPECT_EQ(run([&] { lock->unlock(kPassphrase); }), "Wait 1 s before trying again.");
    now += 1000;
    // Once the second is over, a passphrase is tested again, and this sixth failure raises the
    // wait to 2 s.
    EXPECT_EQ(run([&] { lock->unlock(QStringLiteral("still not")); }), "Wrong passphrase.");
    EXPECT_EQ(lock->waitSeconds(), 2);
    EXPECT_TRUE(store.contains(WalletController::sealedMnemonicKey()));
    now += 2000;
    EXPECT_EQ(run([&] { lock->unlock(kPassphrase); }), "");
    EXPECT_EQ(controller->status(), WalletStatus::ready);
    // A successful unlock clears the wait.
    EXPECT_EQ(lock->waitSeconds(), 0);
}

} // namespace
} // namespace qelt
