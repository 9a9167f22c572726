#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/view_effects.h"
#include "core/window_controller.h"

namespace vantelo::testing {

/** A page that keeps what its controller sent: every state patch, and every message in order. */
class RecordingChannel : public core::ViewChannel {
public:
    std::vector<core::Json> patches;
    /** Patches as ("state", patch), events by their names. */
    std::vector<std::pair<std::string, core::Json>> sent;

    void publishState(const core::Json& patch) override
    {
        patches.push_back(patch);
        sent.emplace_back("state", patch);
    }
    void sendEvent(const std::string& name, const core::Json& payload) override { sent.emplace_back(name, payload); }
};

/** The view's side effects, kept to be checked. */
class RecordingEffects : public core::ViewEffects {
public:
    int pauses = 0;
    std::vector<long long> centred;
    std::vector<long long> played;
    std::vector<long long> scrolls;
    std::vector<std::string> notices;

    void pauseLinePlayer() override { ++pauses; }
    void centreRow(long long index) override { centred.push_back(index); }
    void activatePlayButton(long long index) override { played.push_back(index); }
    void scrollOutlineTo(long long index) override { scrolls.push_back(index); }
    void showNotice(const std::string& text) override { notices.push_back(text); }
};

} // namespace vantelo::testing
