// The path part of an asset address: decoded, then checked against a media scope.
#include <cstdint>
#include <string_view>

#include "content/content_server.h"
#include "scopes/path_scope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const vantelo::host::scopes::PathScope media = [] {
        vantelo::host::scopes::PathScope scope;
        scope.allowPattern("/home/u/.cache/vantelo/*");
        return scope;
    }();
    const std::string path
        = vantelo::content::percentDecode(std::string_view(reinterpret_cast<const char*>(data), size));
    media.admitted(path);
    return 0;
}
