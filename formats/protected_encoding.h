#pragma once

#include <string>
#include <string_view>

#include "formats/json_text.h"

namespace vantelo::formats {

/**
 * The file bytes of a protected value, in the format of `openssl enc -aes-256-cbc -md md5 -a -A`:
 * one-line Base64 of "Salted__", 8 random bytes and the AES-256-CBC ciphertext of the compact JSON.
 * Throws std::runtime_error when no random bytes can be had.
 */
std::string encodeProtected(const Json& value, std::string_view passphrase);

/** The JSON value in protected file bytes; throws std::invalid_argument with a clear message. */
Json decodeProtected(std::string_view bytes, std::string_view passphrase);

/** encodeProtected for a value already written as its compact JSON text. */
std::string encryptProtectedText(std::string_view text, std::string_view passphrase);
/** The text inside protected file bytes, valid UTF-8 but not yet read as JSON; throws as decodeProtected. */
std::string decryptProtectedText(std::string_view bytes, std::string_view passphrase);
/** The JSON value of such text; throws std::invalid_argument when it holds none. */
Json protectedTextValue(std::string_view text);

} // namespace vantelo::formats
