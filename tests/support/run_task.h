/*
 * Drives a QCoro task to its end from plain test code. runTask starts the capture coroutine, which
 * awaits the task, stores its value (or an empty Unit for void) or its exception, sets done and
 * quits a nested QEventLoop; runTask then rethrows the failure or returns the value.
 */
#pragma once

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include <QEventLoop>

#include <qcoro/qcorotask.h>

namespace vantelo::testing {

namespace detail {

struct Unit { };

// Lets void tasks share the optional-result path.
template <typename T>
using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;

template <typename T>
QCoro::Task<> capture(
    QCoro::Task<T>& task, std::optional<Stored<T>>& result, std::exception_ptr& error, bool& done, QEventLoop& loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            result = Unit{};
        } else {
            result = co_await task;
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

} // namespace detail

/** Runs a task to its end in a nested event loop and rethrows its failure (QCoro::waitFor loses it). */
template <typename T>
T runTask(QCoro::Task<T> task)
{
    std::optional<detail::Stored<T>> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    detail::capture(task, result, error, done, loop);
    // A task that finished at once has already called quit before exec, which would not end exec,
    // so the done flag skips the loop.
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace vantelo::testing
