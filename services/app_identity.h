#pragma once

#include <string_view>

namespace vantelo::services {

/** Who the program is; the per-user folders are named after `identifier`. */
struct AppIdentity {
    std::string_view productName;
    std::string_view version;
    std::string_view identifier;
    std::string_view description;
};

inline constexpr AppIdentity kAppIdentity{"Vantelo", "1.0.0", "com.dervalon.vantelo", "Vantelo Editor"};

} // namespace vantelo::services
