// Start-up and idle memory of the wallet beside the floor of Qt Quick: a bare program of its
// own (startup_bare: a Window with one Text, nothing of the wallet linked), each started as a
// fresh process, taken in turn (bare, wallet, bare, wallet ...), medians reported.
//
//   startup_bench [--runs N] [--idle-ms MS] [--platforms offscreen,xcb] [--no-home]
//
// Per platform, for both programs: the first frame presented, the first usable screen
// presented (the wallet's onboarding screen fully faded in; the bare window's first frame),
// and the resident memory once nothing has been drawn for --idle-ms. Then, where a keychain
// answers, the wallet with a stored wallet on a devnet of this process: the home screen
// fully shown (faded in, first refresh shown). Times are from just before the process is
// started. xcb runs on $DISPLAY, or on an Xvfb of its own when there is none.

#include "host/services/keychain_secure_store.h"
#include "devnet/genesis.h"
#include "support/devnet_fixture.h"
#include "support/wait_task.h"
#include "window_report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using qelt::bench::median;
using qelt::bench::monotonicNs;

struct Sample {
    double firstFrameMs = 0;
    double usableMs = 0;
    double rssMiB = 0;
};

struct Series {
    std::vector<double> frame, usable, rss;
    void add(const Sample &s)
    {
        frame.push_back(s.firstFrameMs);
        usable.push_back(s.usableMs);
        rss.push_back(s.rssMiB);
    }
};

std::optional<Sample> runOnce(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 start = monotonicNs();
    child.start(program, arguments);
    if (!child.waitForFinished(180000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "startup_bench: %s %s ended with %d\n", qPrintable(program), qPrintable(arguments.join(' ')),
                     child.exitCode());
        return std::nullopt;
    }
    std::map<QByteArray, qint64> values;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            values[parts[0]] = parts[1].toLongLong();
    }
    if (values["first-frame-ns"] <= 0 || values["usable-ns"] <= 0 || values["rss-kib"] <= 0)
        return std::nullopt;
    return Sample{double(values["first-frame-ns"] - start) / 1e6, double(values["usable-ns"] - start) / 1e6,
                  double(values["rss-kib"]) / 1024.0};
}

// An X server of our own on a free display number, ended with this object.
class OwnXvfb {
public:
    bool start()
    {
        for (int n = 91; n < 140; ++n) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_process.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                                     QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                                     QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_process.waitForStarted(5000))
                return false;
            for (int i = 0; i < 100 && m_process.state() == QProcess::Running; ++i) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    display = QStringLiteral(":%1").arg(n);
                    return true;
                }
                QThread::msleep(50);
            }
            stop();
        }
        return false;
    }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    ~OwnXvfb() { stop(); }
    QString display;

private:
    QProcess m_process;
};

void printRow(const char *measure, const Series &wallet, const Series *bare, std::vector<double> Series::*field,
              const char *unit)
{
    const double w = median(wallet.*field);
    if (!bare) {
        std::printf("| %-36s | %8.1f %-3s | %12s | %6s |\n", measure, w, unit, "-", "-");
        return;
    }
    const double b = median((*bare).*field);
    std::printf("| %-36s | %8.1f %-3s | %8.1f %-3s | %5.2fx |\n", measure, w, unit, b, unit, w / b);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    int runs = 9;
    int idleMs = 1500;
    QStringList platforms{QStringLiteral("offscreen"), QStringLiteral("xcb")};
    bool home = true;
    const QStringList args = application.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--idle-ms") && i + 1 < args.size())
            idleMs = std::max(100, args[++i].toInt());
        else if (args[i] == QLatin1String("--platforms") && i + 1 < args.size())
            platforms = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (args[i] == QLatin1String("--no-home"))
            home = false;
    }
    const QDir here(QCoreApplication::applicationDirPath());
    const QString bare = here.filePath(QStringLiteral("startup_bare"));
    const QString wallet = here.filePath(QStringLiteral("startup_wallet"));
    const QStringList idle{QStringLiteral("--idle-ms"), QString::number(idleMs)};

    // The stored wallet for the home runs, in a keychain profile of its own.
    const QString profile = QStringLiteral("startup-bench");
    const qelt::devnet::DemoAccount demo = qelt::devnet::demoAccounts().constFirst();
    std::unique_ptr<qelt::testing::TestDevnet> devnet;
    qelt::KeychainSecureStore keychain(profile);
    if (home) {
        try {
            qelt::testing::waitTask(keychain.write(QStringLiteral("qelt.mnemonic"), demo.phrase));
            devnet = std::make_unique<qelt::testing::TestDevnet>(qelt::devnet::Genesis::demo());
        } catch (const std::exception &e) {
            std::fprintf(stderr, "startup_bench: no home runs, the keychain did not answer: %s\n", e.what());
            home = false;
        }
    }

    std::printf("medians of %d runs each, taken in turn (bare, wallet%s); memory read after %d ms without a frame\n",
                runs, home ? ", wallet home" : "", idleMs);
    for (const QString &platform : std::as_const(platforms)) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        OwnXvfb xvfb;
        QString where = platform;
        if (platform == QLatin1String("xcb")) {
            if (env.value(QStringLiteral("DISPLAY")).isEmpty()) {
                if (!xvfb.start()) {
                    std::printf("\n(%s: no display and no Xvfb; skipped)\n", qPrintable(platform));
                    continue;
                }
                env.insert(QStringLiteral("DISPLAY"), xvfb.display);
                where = QStringLiteral("xcb on Xvfb %1").arg(xvfb.display);
            } else {
                where = QStringLiteral("xcb on %1").arg(env.value(QStringLiteral("DISPLAY")));
            }
        }
        const QStringList homeArgs = idle + QStringList{QStringLiteral("--keychain"), QStringLiteral("--profile"),
                                                         profile, QStringLiteral("--endpoint"),
                                                         devnet ? devnet->url() : QString()};
        Series bareSeries, walletSeries, homeSeries;
        bool failed = false;
        for (int r = -1; r < runs && !failed; ++r) { // run -1 warms the file cache, not counted
            // A start that does not report (the shared machine, a keychain busy with
            // another client) is taken again once.
            const auto twice = [&](const QString &program, const QStringList &arguments) {
                auto sample = runOnce(program, arguments, env);
                return sample ? sample : runOnce(program, arguments, env);
            };
            const auto b = twice(bare, idle);
            const auto w = twice(wallet, idle);
            const auto h = home ? twice(wallet, homeArgs) : std::optional<Sample>(Sample{});
            if (!b || !w || !h) {
                std::fprintf(stderr, "startup_bench: a %s window did not report (%s)\n", qPrintable(platform),
                             !b ? "bare" : !w ? "wallet" : "wallet home");
                failed = true;
                break;
            }
            if (r < 0)
                continue;
            bareSeries.add(*b);
            walletSeries.add(*w);
            homeSeries.add(*h);
        }
        if (failed)
            return 1;
        std::printf("\n%s\n", qPrintable(where));
        std::printf("| %-36s | %12s | %12s | %6s |\n", "measure", "wallet", "bare", "ratio");
        std::printf("|%s|%s|%s|%s|\n", QByteArray(38, '-').constData(), QByteArray(14, '-').constData(),
                    QByteArray(14, '-').constData(), QByteArray(8, '-').constData());
        printRow("first frame", walletSeries, &bareSeries, &Series::frame, "ms");
        printRow("first usable screen (onboarding)", walletSeries, &bareSeries, &Series::usable, "ms");
        printRow("idle memory", walletSeries, &bareSeries, &Series::rss, "MiB");
        if (home) {
            printRow("home: first frame", homeSeries, &bareSeries, &Series::frame, "ms");
            printRow("home fully shown (keychain, devnet)", homeSeries, nullptr, &Series::usable, "ms");
            printRow("home: idle memory", homeSeries, &bareSeries, &Series::rss, "MiB");
        }
        std::fflush(stdout);
    }
    if (home)
        qelt::testing::waitTask(keychain.remove(QStringLiteral("qelt.mnemonic")));
    return 0;
}
