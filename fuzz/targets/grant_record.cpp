// A remembered-grants file restored into a scope, then recorded and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scopes/grant_record.h"
#include "scopes/path_scope.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantelo::host::scopes;
    PathScope scope;
    restoreGrants(scope, decodeGrantRecord(std::string_view(reinterpret_cast<const char*>(data), size)));
    const GrantRecord record = recordOf(scope);
    PathScope again;
    restoreGrants(again, decodeGrantRecord(encodeGrantRecord(record)));
    if (recordOf(again) != record)
        std::abort();
    return 0;
}
