#pragma once

#include <functional>
#include <string>

#include <qcoro/qcorotask.h>

#include "core/window_controller.h"
#include "formats/clip.h"
#include "services/host_services.h"

namespace vantelo::core {

/**
 * The video pane's source: the video's own address, and the address of its proxy when one is
 * cached already; null without a video.
 */
QCoro::Task<Json> videoPaneSource(services::HostServices& host, std::string video);

/**
 * Makes the video's proxy when it is missing, telling `onPercent` how far it is out of `seconds`.
 * Answers {"url"} or, when it fails, {"error"} with the text to show in the pane.
 */
QCoro::Task<Json> prepareVideoProxy(
    services::HostServices& host, std::string video, double seconds, std::function<void(int)> onPercent);

/** A clip's first frame, made when missing: {"url"}, or null when it cannot be made. */
QCoro::Task<Json> clipThumbnailUrl(services::HostServices& host, std::string video, formats::Clip clip);

} // namespace vantelo::core
