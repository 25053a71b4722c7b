// Start-up and idle memory of the wallet's window, beside a minimal Qt Quick window
// measured the same way.
//
//   startup_bench [--runs N] [--idle-ms MS]
//
// Each run starts this program again as a fresh process in one of two modes:
//   --child app       the app's real root (QeltApp.qml) with an empty in-memory store,
//                     so it shows the splash and then the onboarding screen;
//   --child minimal   a QQuickView with a dark rectangle and one line of text.
// A child reports the moment its first frame was presented, waits until the window
// has been idle for --idle-ms, and reports its resident memory (VmRSS). The parent
// measures from just before starting the process, on the same monotonic clock.
// The children use the platform of the environment (QT_QPA_PLATFORM, DISPLAY); set
// QT_QPA_PLATFORM=offscreen to measure without a display.

#include "app/qelt_app.h"
#include "../process_figures.h"
#include "platform/platform_services.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/memory_secure_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QDir>
#include <QTemporaryFile>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using qelt::bench::median;
using qelt::bench::residentKiB;

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

int runChild(int argc, char **argv, const QByteArray &mode, int idleMs)
{
    QGuiApplication application(argc, argv);
    QQuickView view;
    view.setColor(QColor(0x09, 0x09, 0x0B));
    view.setTitle(QStringLiteral("Qelt Wallet"));
    view.resize(460, 900);
    view.setResizeMode(QQuickView::SizeRootObjectToView);

    qelt::MemorySecureStore store;
    qelt::FakeClipboard clipboard;
    std::unique_ptr<qelt::QeltApp> app;
    QTemporaryFile minimalQml;
    if (mode == "app") {
        qelt::PlatformServices services;
        services.secureStore = &store;
        services.clipboard = &clipboard;
        app = qelt::startApp(view, {}, services);
    } else {
        // Loaded from a file, as the app loads its root from resources.
        minimalQml.setFileTemplate(QDir::temp().filePath(QStringLiteral("minimal-XXXXXX.qml")));
        if (!minimalQml.open())
            return 2;
        minimalQml.write("import QtQuick\n"
                         "Rectangle { color: \"#09090B\"\n"
                         "  Text { anchors.centerIn: parent; color: \"white\"; text: \"Qelt Wallet\" } }\n");
        minimalQml.close();
        view.setSource(QUrl::fromLocalFile(minimalQml.fileName()));
    }

    // frameSwapped comes on the render thread when there is one: the moment is taken
    // there, the idle timer is restarted on the GUI thread.
    std::atomic<qint64> firstFrame{0};
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(idleMs);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        qint64 none = 0;
        firstFrame.compare_exchange_strong(none, monotonicNs());
    }, Qt::DirectConnection);
    // Every frame restarts the idle timer: memory is read once nothing has been drawn
    // for idleMs (animations finished, the app waiting for its user).
    QObject::connect(&view, &QQuickWindow::frameSwapped, &idle, [&] { idle.start(); },
                     Qt::QueuedConnection);
    QObject::connect(&idle, &QTimer::timeout, &application, [&] {
        std::printf("first-frame-ns %lld\nrss-kib %lld\n", static_cast<long long>(firstFrame.load()),
                    static_cast<long long>(residentKiB()));
        std::fflush(stdout);
        application.quit();
    });
    view.show();
    const int code = application.exec();
    app.reset();
    return code;
}

struct Sample {
    double firstFrameMs;
    double rssMiB;
};

bool runOnce(const QString &program, const QString &mode, int idleMs, Sample &sample)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 start = monotonicNs();
    child.start(program, {QStringLiteral("--child"), mode, QStringLiteral("--idle-ms"),
                          QString::number(idleMs)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return false;
    qint64 frame = 0;
    qint64 rss = 0;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("first-frame-ns "))
            frame = line.mid(15).toLongLong();
        else if (line.startsWith("rss-kib "))
            rss = line.mid(8).toLongLong();
    }
    if (frame == 0 || rss <= 0)
        return false;
    sample = {double(frame - start) / 1e6, double(rss) / 1024.0};
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 7;
    int idleMs = 1500;
    QByteArray childMode;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, atoi(argv[++i]));
        else if (arg == "--idle-ms" && i + 1 < argc)
            idleMs = std::max(100, atoi(argv[++i]));
        else if (arg == "--child" && i + 1 < argc)
            childMode = argv[++i];
    }
    if (!childMode.isEmpty())
        return runChild(argc, argv, childMode, idleMs);

    QCoreApplication application(argc, argv);
    const QString program = QCoreApplication::applicationFilePath();
    std::printf("%d runs each, memory read after %d ms without a frame (platform: %s)\n\n", runs,
                idleMs, qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")).toUtf8().constData());
    std::printf("%-10s %22s %22s\n", "window", "first frame (median ms)", "idle RSS (median MiB)");
    double results[2][2] = {};
    const char *modes[] = {"minimal", "app"};
    for (int m = 0; m < 2; ++m) {
        std::vector<double> frames;
        std::vector<double> memory;
        // One unmeasured start warms the file cache.
        Sample sample{};
        runOnce(program, QString::fromLatin1(modes[m]), idleMs, sample);
        for (int r = 0; r < runs; ++r) {
            if (!runOnce(program, QString::fromLatin1(modes[m]), idleMs, sample)) {
                std::fprintf(stderr, "startup_bench: the %s window did not report\n", modes[m]);
                return 1;
            }
            frames.push_back(sample.firstFrameMs);
            memory.push_back(sample.rssMiB);
        }
        results[m][0] = median(frames);
        results[m][1] = median(memory);
        std::printf("%-10s %22.1f %22.1f\n", modes[m], results[m][0], results[m][1]);
    }
    std::printf("\napp / minimal: first frame %.2fx, idle memory %.2fx\n",
                results[1][0] / results[0][0], results[1][1] / results[0][1]);
    return 0;
}
