/*
 * Turns a captured exception into the error dialog's text and shows it through the host. A host
 * error keeps its own text, and other standard errors get an "Error: " prefix. The no-result
 * reportingFailure wraps its action in a task that answers true, so it can reuse the template.
 */
#include "core/error_dialog.h"

#include "services/errors.h"

namespace vantelo::core {

std::string errorDialogText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const services::HostError& hostError) {
        return hostError.what();
    } catch (const std::exception& ownError) {
        return std::string("Error: ") + ownError.what();
    } catch (...) {
        return "Error: unknown error";
    }
}

QCoro::Task<> showErrorDialog(services::HostServices& host, std::exception_ptr error)
{
    co_await host.message(errorDialogText(error), "Error", services::MessageKind::Error);
}

namespace {

QCoro::Task<bool> endedOf(QCoro::Task<> action)
{
    co_await std::move(action);
    co_return true;
}

} // namespace

QCoro::Task<bool> reportingFailure(services::HostServices& host, QCoro::Task<> action, std::function<void()> onFailure)
{
    QCoro::Task<bool> ended = endedOf(std::move(action));
    const std::optional<bool> done = co_await reportingFailure(host, std::move(ended), std::move(onFailure));
    // An empty optional means the action threw and its failure was already shown.
    co_return done.has_value();
}

} // namespace vantelo::core
