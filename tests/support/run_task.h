#pragma once

#include <exception>
#include <optional>
#include <utility>

#include <QEventLoop>

#include <qcoro/qcorotask.h>

namespace vantelo::testing {

namespace detail {

template <typename T>
QCoro::Task<> capture(QCoro::Task<T>& task, std::optional<T>& result, std::exception_ptr& error, bool& done,
                      QEventLoop& loop)
{
    try {
        result = co_await task;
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
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    detail::capture(task, result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

} // namespace vantelo::testing
