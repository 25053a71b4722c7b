#pragma once

// Waiting for a signal in a coroutine without outliving the objects involved.
//
// `co_await waitForSignal(owner, sender, &Sender::signal, timeout)` ends in one of three
// ways: the signal came (resumed from the event loop, never inside the emission), the
// timeout passed, or the owner or the sender was destroyed. In the last case the
// coroutine is resumed at once, from the object's destruction, with the result `gone`:
// at that point QPointers to the owner are already null, so the usual "is the owner still
// there" check after the wait ends the coroutine, and its frame, timer and connections go
// with it. Nothing waits forever on a connection that can no longer fire.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>

namespace qelt {

enum class SignalWait { signalled, timedOut, gone };

namespace detail {

template<typename Sender, typename Signal>
class SignalWaitAwaiter {
public:
    SignalWaitAwaiter(QObject *owner, Sender *sender, Signal signal, std::chrono::milliseconds timeout)
        : m_owner(owner), m_sender(sender), m_signal(signal), m_timeout(timeout)
    {
    }
    SignalWaitAwaiter(const SignalWaitAwaiter &) = delete;
    SignalWaitAwaiter &operator=(const SignalWaitAwaiter &) = delete;
    ~SignalWaitAwaiter() { disconnectAll(); }

    bool await_ready() const noexcept { return !m_owner || !m_sender; }

    void await_suspend(std::coroutine_handle<> handle)
    {
        m_handle = handle;
        m_context = std::make_unique<QObject>();
        m_connections[0] = QObject::connect(
            m_sender.data(), m_signal, m_context.get(), [this](auto &&...) { finish(SignalWait::signalled); },
            Qt::QueuedConnection);
        m_connections[1] = QObject::connect(m_owner.data(), &QObject::destroyed, m_context.get(),
                                            [this] { finish(SignalWait::gone); });
        m_connections[2] = QObject::connect(m_sender.data(), &QObject::destroyed, m_context.get(),
                                            [this] { finish(SignalWait::gone); });
        if (m_timeout.count() >= 0) {
            auto *timer = new QTimer(m_context.get());
            timer->setSingleShot(true);
            m_connections[3] =
                QObject::connect(timer, &QTimer::timeout, m_context.get(), [this] { finish(SignalWait::timedOut); });
            timer->start(m_timeout);
        }
    }

    SignalWait await_resume() const noexcept { return m_handle ? m_result : SignalWait::gone; }

private:
    void disconnectAll()
    {
        for (QMetaObject::Connection &c : m_connections)
            QObject::disconnect(c);
    }
    void finish(SignalWait result)
    {
        disconnectAll();
        m_result = result;
        // The frame (and this awaiter with it) may end inside resume().
        const std::coroutine_handle<> handle = m_handle;
        handle.resume();
    }

    QPointer<QObject> m_owner;
    QPointer<Sender> m_sender;
    Signal m_signal;
    std::chrono::milliseconds m_timeout;
    std::coroutine_handle<> m_handle;
    std::unique_ptr<QObject> m_context;
    QMetaObject::Connection m_connections[4];
    SignalWait m_result = SignalWait::gone;
};

} // namespace detail

// Waits for `signal` of `sender` on behalf of `owner` (often the same object); a negative
// timeout waits without limit. See the top of this file.
template<typename Sender, typename Signal>
auto waitForSignal(QObject *owner, Sender *sender, Signal signal,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(-1))
{
    return detail::SignalWaitAwaiter<Sender, Signal>(owner, sender, signal, timeout);
}

} // namespace qelt
