#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace vantelo::core {

/**
 * Decides which of a running cut's percents are worth publishing: a changed one, at most every
 * 250 ms, so that a fast tool's progress lines do not crowd the window's clicks. 100 always goes out.
 */
class PercentPacer {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kInterval{250};

    explicit PercentPacer(Clock clock = std::chrono::steady_clock::now)
        : m_clock(std::move(clock))
    {
    }

    /** Starts a new run at 0 %, whose first changed percent goes out at once. */
    void restart()
    {
        m_shown = 0;
        m_lastPublished.reset();
    }

    /** Whether `percent` should be published now; if so, it counts as shown. */
    bool due(int percent)
    {
        if (percent == m_shown)
            return false;
        const auto now = m_clock();
        if (percent != 100 && m_lastPublished && now - *m_lastPublished < kInterval)
            return false;
        m_shown = percent;
        m_lastPublished = now;
        return true;
    }

private:
    Clock m_clock;
    int m_shown = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastPublished;
};

} // namespace vantelo::core
