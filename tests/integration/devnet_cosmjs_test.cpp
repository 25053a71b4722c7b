// The devnet against a transaction that CosmJS signed: accepted as it is, refused with
// any one of its bytes changed.

#include "support/devnet_fixture.h"
#include "support/test_paths.h"
#include "support/wait_task.h"

#include "core/amounts.h"
#include "core/client.h"
#include "core/crypto.h"
#include "core/errors.h"
#include "core/json.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace qelt;
using qelt::testing::TestDevnet;
using qelt::testing::waitTask;

namespace {

// Runs the interop fixture script (CosmJS pinned by tests/interop/package-lock.json) into
// a folder of this test, so that it never reads a file that another test is writing.
Json cosmjsFixture(QString *error)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // On failure the function returns a null Json and puts the reason in error; the test prints it
    // when its is_object check fails.
    if (node.isEmpty()) {
        *error = QStringLiteral("node is not installed (scripts/install-deps)");
        return Json();
    }
    // Deleted with its contents when the function returns, so the fixture is read and parsed in
    // full before that.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("fixture.json"));
    QProcess process;
    process.setWorkingDirectory(qelt::testing::sourcePath(QStringLiteral("tests/interop")));
    process.start(node, {qelt::testing::sourcePath(QStringLiteral("tests/interop/make_fixtures.mjs")), out,
                         ChainConfig::escrowContract()});
    // waitForFinished is false both when the program did not start and when two minutes have
    // passed; the exit code means something only after it returned true.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        *error = QStringLiteral("make_fixtures.mjs failed (run scripts/install-deps): ")
               + QString::fromUtf8(process.readAllStandardError());
        return Json();
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("make_fixtures.mjs wrote nothing");
        return Json();
    }
    // Parsing without exceptions: broken text gives a discarded value, which is not an object
    // either and so stops the test.
    return Json::parse(file.readAll().toStdString(), nullptr, false);
}

TEST(DevnetCosmjs, AcceptsACosmjsTransactionAndRefusesItWithAnyByteChanged)
{
    QString error;
    const Json fixture = cosmjsFixture(&error);
    ASSERT_TRUE(fixture.is_object()) << error.toStdString();
    // The first case: a transfer of 1500 qelm by an account with number 0 and sequence 0.
    const Json c = fixture.at("cases").at(0);
    ASSERT_EQ(c.at("accountNumber"), "0");
    ASSERT_EQ(c.at("sequence"), "0");
    const Json &send = c.at("messages").at(0);
    const QString signer = fromStd(c.at("expected").at("address").get<std::string>());
    const QString receiver = fromStd(send.at("to").get<std::string>());
    const QByteArray raw = QByteArray::fromHex(QByteArray::fromStdString(c.at("expected").at("txRaw").get<std::string>()));

    devnet::Genesis genesis;
    // The signature covers the chain id and the account number. The network therefore takes its id
    // from the fixture and lists the signer as its sole account, number 0.
    genesis.chainId = fromStd(c.at("chainId").get<std::string>());
    genesis.accounts.append({signer, {{QStringLiteral("qelm"), 10'000}}});
    TestDevnet node(genesis);
    auto client = node.client();

    // Runs before the good broadcast: once sequence 0 is used up, a changed copy could be refused
    // for its sequence alone. Flipping the lowest bit always gives a different byte, such as 0x0a
    // to 0x0b.
    for (qsizetype i = 0; i < raw.size(); ++i) {
        SCOPED_TRACE(i);
        QByteArray changed = raw;
        changed[i] = char(changed[i] ^ 0x01);
        EXPECT_THROW(waitTask(client->broadcast(changed)), ChainException);
    }
    // The refused copies used no sequence and took no fee, so the unchanged bytes are still valid.
    EXPECT_EQ(waitTask(client->account(signer))->sequence, 0);
    EXPECT_EQ(waitTask(client->balances(signer)).value(QStringLiteral("qelm")), 10'000);

    const QString hash = waitTask(client->broadcast(raw));
    EXPECT_EQ(hash, QString::fromLatin1(crypto::sha256(raw).toHex().toUpper()));
    const TxResult result = waitTask(client->waitForTx(hash));
    EXPECT_EQ(result.code, 0) << result.log.toStdString();
    EXPECT_EQ(waitTask(client->balances(receiver)).value(QStringLiteral("qelm")), 1500);
    // The signer pays the amount and the fee of 250: 10000 - 1500 - 250 = 8250.
    EXPECT_EQ(waitTask(client->balances(signer)).value(QStringLiteral("qelm")), 10'000 - 1500 - 250);
}

} // namespace
