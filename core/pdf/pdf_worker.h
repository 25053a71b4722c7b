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
};
} // namespace detail

template<typename T, typename Job>
QCoro::Task<T> runOnPool(QThreadPool *pool, Job job)
{
    QFuture<detail::JobOutcome<T>> future = QtConcurrent::run(pool, [job = std::move(job)]() {
        detail::JobOutcome<T> outcome;
        try {
            outcome.value = job();
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    detail::JobOutcome<T> outcome = co_await future;
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

} // namespace qelt
