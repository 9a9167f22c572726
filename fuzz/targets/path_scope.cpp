// Path patterns against random paths in both spellings, and scope checks on random paths.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scopes/path_pattern.h"
#include "scopes/path_scope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantelo::host::scopes;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto split = text.find('\n');
    const std::string_view pattern = text.substr(0, split);
    const std::string_view path = split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
    for (const auto flavour : {PathFlavour::Posix, PathFlavour::Windows})
        matchesPattern(pattern, path, flavour);
    // A literal pattern matches the path it was made from, and only unescapes to it.
    if (!matchesPattern(escapeGlob(path), path) || unescapeGlob(escapeGlob(path)) != path)
        std::abort();
    PathScope scope;
    scope.allowPattern(std::string(pattern));
    scope.forbidPattern("/tmp/**");
    const auto admitted = scope.admitted(std::string(path));
    if (admitted && scope.admitted(*admitted) != admitted)
        std::abort();
    return 0;
}
