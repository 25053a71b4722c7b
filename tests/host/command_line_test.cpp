// The program's command line: the strict reading of its options, and the program itself
// answering --help, --version and wrong options without any display.

#include "app/qelt_app.h"
#include "build_config.h"
#include "core/errors.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace qelt;

namespace {

// What one run left behind. An exit code of -1 means there is no usable code: the program did not
// start, overran the wait or crashed, so a comparison with 0 or 2 fails.
struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The built program, with no display, no platform plug-in and no session bus: anything
// that reached the window system would fail.
ProgramRun runProgram(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes as well: an inherited value such as offscreen would let the program
    // open windows without a display and hide what these tests look for.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QELT_WALLET_PROGRAM), arguments);
    // False also when the program could not be started. After the kill, the second wait lets the
    // process end before p is destroyed, as a QProcess must not be destroyed while its process
    // runs.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // exitCode() means something only after a normal exit, so a crash is turned into -1 here.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(CommandLine, ReadsTheOptionsStrictly)
{
    const QString link = QStringLiteral("wc:") + QString(64, QLatin1Char('a')) + QStringLiteral("@2?relay-protocol=irn");
    // Both ways to give a value are mixed on purpose, apart as in "--endpoint URL" and joined as
    // in "--profile=devnet", with the link as a bare argument at the end.
    const RunOptions all = parseCommandLine({QStringLiteral("--endpoint"), QStringLiteral(" http://127.0.0.1:1317 "),
                                             QStringLiteral("--profile=devnet"),
                                             QStringLiteral("--walletconnect-relay"), QStringLiteral("ws://127.0.0.1:5555"),
                                             link});
    // The spaces around the address in the argument are trimmed off.
    EXPECT_EQ(all.endpoint, std::optional<QString>(QStringLiteral("http://127.0.0.1:1317")));
    EXPECT_EQ(all.profile, QStringLiteral("devnet"));
    EXPECT_EQ(all.walletConnectRelay, std::optional<QString>(QStringLiteral("ws://127.0.0.1:5555")));
    EXPECT_EQ(all.links, QStringList{link});
    EXPECT_FALSE(all.help);
    EXPECT_TRUE(parseCommandLine({QStringLiteral("--help")}).help);
    EXPECT_TRUE(parseCommandLine({QStringLiteral("--version")}).version);

    // Each message is compared whole, so a change of wording in the parser has to be made here
    // too. An option at the end of the line and one with nothing after "=" count alike as lacking
    // a value.
    const struct {
        QStringList args;
        const char *message;
    } wrong[] = {
        {{QStringLiteral("--bogus")}, "Unknown option --bogus."},
        {{QStringLiteral("--endpoint")}, "--endpoint needs a value."},
        {{QStringLiteral("--endpoint=")}, "--endpoint needs a value."},
        {{QStringLiteral("--walletconnect-relay"), QStringLiteral("https://relay.example")},
         "A relay address starts with wss:// (or ws://) and names a host."},
        {{QStringLiteral("hello")}, "Unexpected argument hello (a WalletConnect link starts with \"wc:\")."},
    };
    for (const auto &c : wrong) {
        try {
            parseCommandLine(c.args);
            // Reached only when the parser accepts the arguments; the failure names them and the
            // loop goes on to the next case.
            ADD_FAILURE() << c.args.join(' ').toStdString();
        } catch (const FormatError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // The app's own reading passes over what it does not know.
    EXPECT_EQ(parseRunOptions({QStringLiteral("--bogus"), QStringLiteral("--profile"), QStringLiteral("x")}).profile,
              QStringLiteral("x"));
}

TEST(CommandLine, TheProgramAnswersWithoutADisplay)
{
    const ProgramRun help = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    for (const char *option : {"--endpoint URL", "--profile NAME", "--walletconnect-relay URL", "--help", "--version", "wc:"})
        EXPECT_TRUE(help.out.contains(QString::fromLatin1(option))) << option;

    const ProgramRun version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    // The space before %1 keeps a longer number from matching: version 1.3.0 with build 9 needs "
    // 1.3.0+9", which "11.3.0+9" does not end with. trimmed() drops the line end first.
    EXPECT_TRUE(version.out.trimmed().endsWith(QStringLiteral(" %1+%2").arg(QStringLiteral(QELT_APP_VERSION)).arg(QELT_APP_BUILD)))
        << version.out.toStdString();

    const ProgramRun wrong = runProgram({QStringLiteral("--bogus")});
    // Wrong usage has its own exit code, and both the error and the usage text go to the error
    // stream, so a script that reads standard output gets nothing.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Unknown option --bogus."))) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Usage: "))) << wrong.err.toStdString();
    EXPECT_TRUE(wrong.out.isEmpty());
}
