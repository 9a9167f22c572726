#pragma once

#include <string>

namespace vantelo::core {

/**
 * What an action asks of its view beyond state: the view owns the audio player, the list's
 * scrolling and its rows. The controller forwards these to the page as events.
 */
class ViewEffects {
public:
    virtual ~ViewEffects() = default;
    /** Pauses the hidden line player, if it exists and plays. */
    virtual void pauseLinePlayer() = 0;
    /** Scrolls the line list so the row is centred, as far as the list's ends allow. */
    virtual void centreRow(long long index) = 0;
    /** Clicks the play button of the row, if the row is rendered. */
    virtual void activatePlayButton(long long index) = 0;
    /** Scrolls the line list so that the row is at its top (26 px per row). */
    virtual void scrollOutlineTo(long long index) = 0;
    /** A success notice with a tick, top-right, for 1500 ms. */
    virtual void showNotice(const std::string& text) = 0;
};

} // namespace vantelo::core
