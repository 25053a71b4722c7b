#pragma once

// What a start-up child reports about its window, on standard output, then quits:
//   first-frame-ns N   the moment its first frame was presented
//   usable-ns N        the moment the first frame that showed its usable screen was
//                      presented (the check runs after each frame)
//   rss-kib N          its resident memory once it has presented no frame for idleMs
// Moments are CLOCK_MONOTONIC nanoseconds, the parent's clock. Headers only, and only Qt:
// the bare window links nothing else.

#include "../process_figures.h"

#include <QCoreApplication>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>

namespace qelt::bench {

inline qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

class WindowReport {
public:
    // `usable` is asked on the window's thread after each presented frame.
    WindowReport(QQuickWindow &window, int idleMs, std::function<bool()> usable)
        : m_usable(std::move(usable))
    {
        m_idle.setSingleShot(true);
        m_idle.setInterval(idleMs);
        m_giveUp.setSingleShot(true);
        m_giveUp.setInterval(120000);
        // frameSwapped comes on the render thread when there is one: the moment is taken
        // there; the check and the idle timer run on the window's thread.
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            const qint64 now = monotonicNs();
            qint64 none = 0;
            m_firstFrame.compare_exchange_strong(none, now);
            m_lastFrame.store(now);
        }, Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &m_idle, [this] {
            if (m_usableAt == 0 && m_usable())
                m_usableAt = m_lastFrame.load();
            if (m_usableAt != 0)
                m_idle.start();
        }, Qt::QueuedConnection);
        QObject::connect(&m_idle, &QTimer::timeout, &m_idle, [this] {
            std::printf("first-frame-ns %lld\nusable-ns %lld\nrss-kib %lld\n",
                        static_cast<long long>(m_firstFrame.load()), static_cast<long long>(m_usableAt),
                        static_cast<long long>(residentKiB()));
            std::fflush(stdout);
            QCoreApplication::quit();
        });
        QObject::connect(&m_giveUp, &QTimer::timeout, &m_giveUp, [] { QCoreApplication::exit(3); });
        m_giveUp.start();
    }

private:
    std::function<bool()> m_usable;
    std::atomic<qint64> m_firstFrame{0};
    std::atomic<qint64> m_lastFrame{0};
    qint64 m_usableAt = 0;
    QTimer m_idle;
    QTimer m_giveUp;
};

} // namespace qelt::bench
