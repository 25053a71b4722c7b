#pragma once

// Awaiting two operations that run at the same time.

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace qelt {

// Waits for two started tasks, which run side by side, and gives both values; when one
// or both fail, rethrows the first failure after both have ended.
template<typename A, typename B>
QCoro::Task<std::pair<A, B>> awaitBoth(QCoro::Task<A> first, QCoro::Task<B> second)
{
    std::optional<A> a;
    std::optional<B> b;
    std::exception_ptr failure;
    try {
        a = co_await std::move(first);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        b = co_await std::move(second);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return std::pair<A, B>(std::move(*a), std::move(*b));
}

} // namespace qelt
