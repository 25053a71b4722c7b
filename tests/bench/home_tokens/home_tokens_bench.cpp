// Memory and CPU time of the home screen after its first refresh, for a wallet that holds
// about 5, 300 and 3,000 denominations (the demo wallet's own, plus tokens that the assets
// module does not know, as token spam leaves them).
//
//   home_tokens_bench [--runs N] [--settle-ms MS] [--window-s S] [--counts 5,300,3000]
// (a count below what the demo account holds of its own gives just that)
//
// For each count the parent starts a devnet on 127.0.0.1 whose demo account holds that
// many denominations, then this program again as a fresh process:
//   --child URL   the app's real window (QeltApp.qml, 460 x 900) on the node at URL, with
//                 the demo wallet in an in-memory store.
// The child reports its resident memory (VmRSS) and CPU time (user + system) when the
// first refresh has ended, and again after --settle-ms more, in which the 6-second
// refresh runs on as it does for a user who leaves the window open; and its CPU time over
// the first --window-s seconds (40) of the process.
// Set QT_QPA_PLATFORM=offscreen to measure without a display.

#include "app/qelt_app.h"
#include "../process_figures.h"
#include "devnet/genesis.h"
#include "platform/platform_services.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"
#include "support/devnet_fixture.h"
#include "support/token_spam.h"
#include "wallet/wallet_controller.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickView>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using qelt::bench::median;
using qelt::bench::residentKiB;

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

int runChild(int argc, char **argv, const QString &endpoint, int settleMs, int windowS)
{
    QGuiApplication application(argc, argv);
    QQuickView view;
    view.setColor(QColor(0x09, 0x09, 0x0B));
    view.resize(460, 900);
    view.setResizeMode(QQuickView::SizeRootObjectToView);

    qelt::MemorySecureStore store;
    store.set(QStringLiteral("qelt.mnemonic"), qelt::devnet::demoAccounts().constFirst().phrase);
    qelt::FakeClipboard clipboard;
    qelt::PlatformServices services;
    services.secureStore = &store;
    services.clipboard = &clipboard;
    std::unique_ptr<qelt::QeltApp> app = qelt::startApp(view, {QStringLiteral("--endpoint"), endpoint}, services);
    view.show();

    qelt::WalletController &controller = app->controller();
    QTimer poll;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &application, [&] { application.exit(3); });
    giveUp.start(300000);
    // The CPU time of the first --window-s seconds of the process; it ends when both
    // that and the settled figures are read.
    int pending = 2;
    const auto done = [&] {
        if (--pending == 0)
            application.quit();
    };
    QTimer::singleShot(std::chrono::seconds(windowS), &application, [&] {
        std::printf("window-cpu-ms %.1f\n", cpuMs());
        std::fflush(stdout);
        done();
    });
    bool first = true;
    QObject::connect(&poll, &QTimer::timeout, &application, [&] {
        if (!first || !controller.loaded() || controller.refreshing())
            return;
        first = false;
        // The frame of the loaded screen is drawn before the first figures are read.
        QTimer::singleShot(500, &application, [&] {
            std::printf("tokens %lld\nloaded-rss-kib %lld\nloaded-cpu-ms %.1f\n",
                        static_cast<long long>(controller.tokens().size()),
                        static_cast<long long>(residentKiB()), cpuMs());
            std::fflush(stdout);
            QTimer::singleShot(settleMs, &application, [&] {
                std::printf("settled-rss-kib %lld\nsettled-cpu-ms %.1f\n",
                            static_cast<long long>(residentKiB()), cpuMs());
                std::fflush(stdout);
                done();
            });
        });
    });
    poll.start(20);
    const int code = application.exec();
    app.reset();
    return code;
}

struct Sample {
    qint64 tokens = 0;
    double loadedMiB = 0;
    double loadedCpuMs = 0;
    double settledMiB = 0;
    double settledCpuMs = 0;
    double windowCpuMs = 0;
};

bool runOnce(const QString &program, const QString &endpoint, int settleMs, int windowS, Sample &sample)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, {QStringLiteral("--child"), endpoint, QStringLiteral("--settle-ms"),
                          QString::number(settleMs), QStringLiteral("--window-s"), QString::number(windowS)});
    // The devnet lives in this process: its event loop runs while the child works.
    if (!child.waitForFinished(400000) || child.exitCode() != 0)
        return false;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        const double value = parts[1].toDouble();
        if (parts[0] == "tokens")
            sample.tokens = qint64(value);
        else if (parts[0] == "loaded-rss-kib")
            sample.loadedMiB = value / 1024;
        else if (parts[0] == "loaded-cpu-ms")
            sample.loadedCpuMs = value;
        else if (parts[0] == "settled-rss-kib")
            sample.settledMiB = value / 1024;
        else if (parts[0] == "settled-cpu-ms")
            sample.settledCpuMs = value;
        else if (parts[0] == "window-cpu-ms")
            sample.windowCpuMs = value;
    }
    return sample.loadedMiB > 0 && sample.settledMiB > 0;
}

// The denominations that the demo account holds on the demo network (its own tokens too).
int ownDenominations(const qelt::devnet::DemoAccount &demo)
{
    qelt::testing::TestDevnet devnet(qelt::devnet::Genesis::demo());
    return devnet.node().withNode(
        [&](const qelt::devnet::Node &node) { return int(node.state().balances(demo.address).size()); });
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 3;
    int settleMs = 13000;
    int windowS = 40;
    QList<int> counts{5, 300, 3000};
    QString childEndpoint;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
        else if (arg == "--settle-ms" && i + 1 < argc)
            settleMs = std::max(0, atoi(argv[++i]));
        else if (arg == "--window-s" && i + 1 < argc)
            windowS = std::max(1, atoi(argv[++i]));
        else if (arg == "--child" && i + 1 < argc)
            childEndpoint = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--counts" && i + 1 < argc) {
            counts.clear();
            for (const QByteArray &n : QByteArray(argv[++i]).split(','))
                counts.append(std::max(1, n.toInt()));
        }
    }
    if (!childEndpoint.isEmpty())
        return runChild(argc, argv, childEndpoint, settleMs, windowS);

    QCoreApplication application(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    const qelt::devnet::DemoAccount demo = qelt::devnet::demoAccounts().constFirst();
    const int own = ownDenominations(demo);
    std::printf("%d runs each (medians); settled = %d ms after the first refresh (platform: %s)\n\n", runs,
                settleMs, qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")).toUtf8().constData());
    std::printf("%-8s %8s %14s %14s %16s %16s %12s %14s %10s\n", "denoms", "tokens", "loaded MiB", "settled MiB",
                "CPU to load ms", "CPU settled ms", "vs first", "CPU first Ns", "vs first");
    double baseline = 0;
    double baselineCpu = 0;
    for (const int count : counts) {
        // Below what the demo account holds of its own, it holds just that.
        const int spam = std::max(0, count - own);
        qelt::testing::TestDevnet devnet(qelt::testing::withSpamTokens(qelt::devnet::Genesis::demo(), demo.address, spam));
        std::vector<double> loaded, settled, loadCpu, settleCpu, windowCpu;
        Sample sample;
        for (int r = 0; r < runs; ++r) {
            if (!runOnce(program, devnet.url(), settleMs, windowS, sample)) {
                std::fprintf(stderr, "home_tokens_bench: the window with %d denominations did not report\n", count);
                return 1;
            }
            loaded.push_back(sample.loadedMiB);
            settled.push_back(sample.settledMiB);
            loadCpu.push_back(sample.loadedCpuMs);
            settleCpu.push_back(sample.settledCpuMs - sample.loadedCpuMs);
            windowCpu.push_back(sample.windowCpuMs);
        }
        const double memory = median(settled);
        if (baseline == 0)
            baseline = memory;
        const double cpu = median(windowCpu);
        if (baselineCpu == 0)
            baselineCpu = cpu;
        std::printf("%-8d %8lld %14.1f %14.1f %16.0f %16.0f %11.2fx %14.0f %9.2fx\n", own + spam,
                    static_cast<long long>(sample.tokens), median(loaded), memory, median(loadCpu), median(settleCpu),
                    memory / baseline, cpu, cpu / baselineCpu);
        std::fflush(stdout);
    }
    return 0;
}
