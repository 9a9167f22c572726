#include "core/percent_pacer.h"

#include <gtest/gtest.h>

using vantelo::core::PercentPacer;
using namespace std::chrono_literals;

TEST(PercentPacer, PublishesAChangedPercentAtMostEveryQuarterSecond_AndTheEndAlways)
{
    std::chrono::steady_clock::time_point now{};
    PercentPacer pacer([&now] { return now; });
    pacer.restart();
    const struct {
        std::chrono::milliseconds at;
        int percent;
        bool due;
    } steps[] = {
        {0ms, 0, false}, // unchanged
        {0ms, 3, true}, // the run's first change goes out at once
        {100ms, 7, false}, // too soon
        {249ms, 9, false}, {250ms, 9, true}, {600ms, 9, false}, // unchanged however late
        {610ms, 40, true}, {620ms, 100, true}, // the end is never held back
    };
    for (const auto& step : steps) {
        now = std::chrono::steady_clock::time_point{} + step.at;
        EXPECT_EQ(pacer.due(step.percent), step.due) << step.percent << "% at " << step.at.count() << " ms";
    }
    pacer.restart();
    EXPECT_TRUE(pacer.due(1)) << "a new run starts without waiting";
}
