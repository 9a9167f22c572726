#pragma once

#include <string>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "services/host_records.h"

namespace vantelo::platform {

/**
 * Runs `program` with `arguments`, each one item (no shell), and completes when it has ended.
 * `input` goes to its standard input; `watch` hears its output lines as they come and may stop it.
 * Throws services::HostError when it cannot start.
 */
QCoro::Task<services::RunResult> runProcess(
    QString program, QStringList arguments, std::string input, services::RunWatch watch);

} // namespace vantelo::platform
