// A project file: the protected encoding, then the document, as opening one does.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "formats/project_file.h"
#include "formats/protected_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace vantelo::formats;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        readProjectDocument(decodeProtected(bytes, "QUITE_PLAIN_WORD9?"));
    } catch (const std::exception&) {
    }
    // The document alone, since random bytes rarely pass the decryption.
    const auto document = nlohmann::json::parse(bytes, nullptr, false);
    try {
        if (!document.is_discarded())
            readProjectDocument(document);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
