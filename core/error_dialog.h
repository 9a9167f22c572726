#pragma once

#include <exception>

#include <qcoro/qcorotask.h>

#include "services/host_services.h"

namespace vantelo::core {

/**
 * The error dialog: title "Error", kind error; the host's own text for a failed host request,
 * "Error: " + message for an error the system raises itself.
 */
QCoro::Task<> showErrorDialog(services::HostServices& host, std::exception_ptr error);

/** The text the error dialog shows for an error. */
std::string errorDialogText(std::exception_ptr error);

} // namespace vantelo::core
