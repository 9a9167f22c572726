#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "cli/export_plan.h"

namespace vantelo::cli {

/** What a batch of cuts tells while it runs. */
class CutListener {
public:
    virtual ~CutListener() = default;
    virtual void started(const ClipCut& cut) = 0;
    virtual void progressed(const ClipCut& cut, double percent) = 0;
    /** `failure` holds the reason when the cut failed. */
    virtual void finished(const ClipCut& cut, const std::optional<std::string>& failure) = 0;
};

/**
 * Runs the cuts with `program` (FFmpeg), at most `jobs` at once, in their order; two cuts into one
 * file never run together. A clean cut is renamed from its partial name and then handed to
 * `afterCut`, which may throw to fail it; a failed cut leaves no partial file. Needs a
 * QCoreApplication.
 */
void runCuts(const QString& program, const std::vector<ClipCut>& cuts, int jobs, CutListener& listener,
    const std::function<void(const ClipCut&)>& afterCut);

} // namespace vantelo::cli
