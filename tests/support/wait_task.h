#pragma once

// Waiting in tests, always through the event loop and never by sleeping between passes:
// - waitTask runs a coroutine to its end in a nested event loop and gives its result or
//   rethrows its failure (QCoro::waitFor of QCoro 0.8 never returns when the task
//   throws). A task still running after `limit` fails with std::runtime_error instead of
//   hanging the test; it is left to finish on its own, touching nothing of the caller's.
// - waitUntil runs the event loop until a condition holds, checking it after every pass
//   of the loop; processEventsFor runs it for a while.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace qelt::testing {

namespace detail {

template<typename T>
struct WaitState {
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    QEventLoop *loop = nullptr;
};

template<typename T>
QCoro::Task<> runInto(QCoro::Task<T> task, std::shared_ptr<WaitState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await task;
        else
            state->result = co_await task;
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace detail

template<typename T>
T waitTask(QCoro::Task<T> task, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    auto state = std::make_shared<detail::WaitState<T>>();
    QCoro::Task<> running = detail::runInto(std::move(task), state);
    if (!state->done) {
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(limit);
        state->loop = &loop;
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done)
        throw std::runtime_error("task still running after the test's limit");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

// Runs the event loop until `condition` holds, and says whether it did before the limit.
// The condition is checked after each pass of the loop (the loop sleeps only until the
// next event comes), and at least every 25 ms for what other threads change without an
// event here. Objects deleted later are deleted between passes, as QTest::qWaitFor does.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    if (condition())
        return true;
    QAbstractEventDispatcher *dispatcher = QThread::currentThread()->eventDispatcher();
    if (!dispatcher)
        return false;
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(std::max(0, timeoutMs)); // also wakes the last wait at the limit
    QTimer tick;
    tick.start(25);
    while (limit.isActive()) {
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
    }
    return condition();
}

// Runs the event loop for `ms` milliseconds.
inline void processEventsFor(int ms)
{
    (void)waitUntil([] { return false; }, ms);
}

} // namespace qelt::testing
