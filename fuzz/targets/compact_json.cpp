// The fast project-file text: wherever it answers, it must be the tree's text byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/compact_json.h"
#include "formats/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using vantelo::formats::Json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto compact = vantelo::cli::compactJsonText(text);
    if (!compact)
        return 0;
    const Json tree = Json::parse(text, nullptr, false);
    if (tree.is_discarded() || *compact != vantelo::formats::jsonText(tree))
        std::abort();
    return 0;
}
