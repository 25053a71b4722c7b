#pragma once

// Running a job on a thread pool and awaiting its value: the job's exception travels
// back to the awaiting coroutine, which resumes on its own thread.

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <utility>

namespace qelt {

// The PDF engine's one worker thread, which owns the engine context.
QThreadPool *pdfEnginePool();

namespace detail {
template<typename T>
struct JobOutcome {
    std::optional<T> value;
    std::exception_ptr error;

    // The value, or the job's exception raised again.
    T take() &&
    {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};
} // namespace detail

// Starts a job on a pool at once; its outcome (value or error) is awaited later, or
// dropped with the future.
template<typename T, typename Job>
QFuture<detail::JobOutcome<T>> startOnPool(QThreadPool *pool, Job job)
{
    return QtConcurrent::run(pool, [job = std::move(job)]() {
        detail::JobOutcome<T> outcome;
        try {
            outcome.value = job();
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
}

template<typename T, typename Job>
QCoro::Task<T> runOnPool(QThreadPool *pool, Job job)
{
    detail::JobOutcome<T> outcome = co_await startOnPool<T>(pool, std::move(job));
    co_return std::move(outcome).take();
}

} // namespace qelt
