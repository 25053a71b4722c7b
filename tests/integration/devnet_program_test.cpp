// The qelt-devnet program: command line, start-up output and stopping on a signal.

#include "support/wait_task.h"

#include "devnet/genesis.h"

#include "core/client.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

using namespace qelt;
using qelt::testing::waitTask;

namespace {

// Starts from the folder of the test binary and not from the working directory, so the tests can
// be run from anywhere. The path is built whether or not the file exists, so the tests check that
// first.
QString programPath()
{
    // build/<dir>/tests/integration_tests next to build/<dir>/devnet/qelt-devnet
    return QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/../devnet/qelt-devnet")).absoluteFilePath();
}

// Reads the program's output until it holds `needle` (or the program ends).
QString readUntil(QProcess &process, const QString &needle)
{
    // Output arrives in pieces that may split the needle, so the whole text so far is searched.
    // After 20 seconds without output the loop gives up and returns what there is, for the
    // caller's assertions to judge.
    QString out;
    while (!out.contains(needle) && process.state() == QProcess::Running && process.waitForReadyRead(20000))
        out += QString::fromUtf8(process.readAllStandardOutput());
    // Picks up what was still buffered when the loop ended.
    return out + QString::fromUtf8(process.readAllStandardOutput());
}

TEST(DevnetProgram, ServesTheDemoNetworkOnAFreePortAndStopsOnSigterm)
{
    ASSERT_TRUE(QFileInfo::exists(programPath())) << "build the qelt-devnet target: " << programPath().toStdString();
    QProcess process;
    // Port 0 lets the system choose a free port, so parallel runs do not collide; the real port is
    // read from the output.
    process.start(programPath(), {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--demo"),
                                  QStringLiteral("--block-time"), QStringLiteral("200")});
    ASSERT_TRUE(process.waitForStarted());
    // Everything checked in out below has to be printed before this text or together with it.
    const QString out = readUntil(process, QStringLiteral("escrow arbiter"));

    // Group 1 is the URL for the client, group 2 the port, which must not be the 0 that was asked
    // for.
    const QRegularExpressionMatch listen =
        QRegularExpression(QStringLiteral(R"(listening on (http://127\.0\.0\.1:(\d+))\n)")).match(out);
    ASSERT_TRUE(listen.hasMatch()) << out.toStdString();
    EXPECT_NE(listen.captured(2).toInt(), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("chain id: qelt-devnet-1\n")));
    for (const devnet::DemoAccount &a : devnet::demoAccounts()) {
        EXPECT_TRUE(out.contains(a.role + QStringLiteral(": ") + a.address)) << a.role.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("phrase: ") + a.phrase + QLatin1Char('\n'))) << a.role.toStdString();
    }

    CosmosClient client(listen.captured(1));
    EXPECT_EQ(waitTask(client.chainId()), QStringLiteral("qelt-devnet-1"));
    EXPECT_EQ(waitTask(client.balances(devnet::demoAccounts().at(0).address)).value(QStringLiteral("qelm")),
              BigInt(1'000'000'000));
    client.close();

    ::kill(pid_t(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(20000));
    // A process ended by the signal's default action would count as a crash; a normal exit with
    // code 0 shows that the program handled SIGTERM itself.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("qelt-devnet stopped")));
}

// Exit code 2 stands for a wrong command line, 1 for a genesis file that cannot be read or is not
// valid.
TEST(DevnetProgram, RefusesBadCommandLines)
{
    ASSERT_TRUE(QFileInfo::exists(programPath())) << "build the qelt-devnet target: " << programPath().toStdString();
    QTemporaryDir dir;
    const QString brokenGenesis = dir.filePath(QStringLiteral("genesis.json"));
    QFile file(brokenGenesis);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"accounts": [{"address": "cosmos1nope"}]})");
    // Writes the buffered text to disk before another process reads the file.
    file.close();

    struct Case {
        QStringList args;
        int exitCode;
        QString error;
    };
    // The case with both --demo and the broken file expects 2 and not 1: the options are judged
    // before the file is.
    const Case cases[] = {
        {{"--listen", "0.0.0.0:0", "--demo"}, 2, "The devnet listens on 127.0.0.1 only, not on 0.0.0.0."},
        {{"--listen", "127.0.0.1", "--demo"}, 2, "--listen takes HOST:PORT, got \"127.0.0.1\""},
        {{"--demo", "--genesis", brokenGenesis}, 2, "give either --genesis FILE or --demo"},
        {{"--listen", "127.0.0.1:0"}, 2, "give either --genesis FILE or --demo"},
        {{"--demo", "--block-time", "0"}, 2, "--block-time takes a positive number of milliseconds, got \"0\""},
        {{"--genesis", brokenGenesis}, 1, "genesis: \"address\" is not a cosmos1 address"},
        {{"--genesis", dir.filePath("missing.json")}, 1, "cannot read " + dir.filePath("missing.json")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        QProcess process;
        process.start(programPath(), c.args);
        // Also fails if the program accepts the arguments and goes on serving, as it then does not
        // end within 20 seconds.
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), c.exitCode);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(err.contains(QStringLiteral("qelt-devnet: ") + c.error)) << err.toStdString();
    }
}

} // namespace
