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

QCoro::Task<bool> reportingFailure(services::HostServices& host, QCoro::Task<> action, std::function<void()> onFailure)
{
    std::exception_ptr failure;
    try {
        co_await std::move(action);
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (onFailure)
        onFailure();
    co_await showErrorDialog(host, failure);
    co_return false;
}

} // namespace vantelo::core
