// app.conf text, then a merge of the first half's settings with the second half's changes.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "formats/app_conf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantelo::formats;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Text that is no JSON object is refused by a documented exception.
    try {
        appConfText(parseAppConf(text));
        const auto current = parseAppConf(text.substr(0, size / 2));
        const auto changes = parseAppConf(text.substr(size / 2));
        appConfText(mergedAppConfig(current, changes));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
