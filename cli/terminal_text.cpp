/*
 * Escapes text for showing on a terminal and quotes words for a shell. One walker decodes UTF-8
 * with formats::decodeUtf8 and passes each character to a callback; a malformed sequence is passed
 * one byte at a time instead. terminalSafe, ansiCQuoted and holdsControls differ only in what
 * their callback does, so all three agree on what a control character is.
 */
#include "cli/terminal_text.h"

#include <cstdio>

#include "formats/unicode_text.h"

namespace vantelo::cli {
namespace {

bool isControl(char32_t codePoint)
{
    // Covers C0 (below 0x20), DEL and C1 (0x80 to 0x9f). Because 0x80 is also the code point the
    // walker gives each malformed byte, every malformed byte counts as a control here too.
    return codePoint < 0x20 || codePoint == 0x7f || (codePoint >= 0x80 && codePoint <= 0x9f);
}

std::string escaped(const char* format, unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

/** Calls `take(bytes, codePoint)` for each character; malformed bytes come one at a time as code point 0x80. */
template <typename Take>
void eachCharacter(std::string_view text, Take take)
{
    for (std::size_t at = 0; at < text.size();) {
        const formats::DecodedCodePoint decoded = formats::decodeUtf8(text, at);
        const std::string_view bytes = text.substr(at, decoded.length);
        // decodeUtf8 answers 0xFFFD for bad input as well. Only the literal three-byte encoding EF
        // BF BD is a genuine U+FFFD; any other sequence that decodes to 0xFFFD is malformed.
        const bool malformed = decoded.codePoint == 0xFFFD && bytes != "\xEF\xBF\xBD";
        if (malformed) {
            for (char byte : bytes)
                take(std::string_view(&byte, 1), 0x80);
        } else {
            take(bytes, decoded.codePoint);
        }
        at += decoded.length;
    }
}

} // namespace

std::string terminalSafe(std::string_view text)
{
    std::string safe;
    eachCharacter(text, [&safe](std::string_view bytes, char32_t codePoint) {
        if (!isControl(codePoint))
            safe += bytes;
        else if (codePoint == 0x80 && bytes.size() == 1)
            safe += escaped("\\x%02x", static_cast<unsigned char>(bytes[0]));
        else if (codePoint < 0x80)
            safe += escaped("\\x%02x", static_cast<unsigned>(codePoint));
        else
            safe += escaped("\\u%04x", static_cast<unsigned>(codePoint));
    });
    return safe;
}

std::string ansiCQuoted(std::string_view word)
{
    std::string quoted = "$'";
    eachCharacter(word, [&quoted](std::string_view bytes, char32_t codePoint) {
        if (isControl(codePoint)) {
            for (char byte : bytes)
                quoted += escaped("\\x%02x", static_cast<unsigned char>(byte));
        } else if (bytes == "'" || bytes == "\\") {
            quoted += '\\';
            quoted += bytes;
        } else {
            quoted += bytes;
        }
    });
    return quoted + "'";
}

bool holdsControls(std::string_view text)
{
    bool found = false;
    // The walk does not stop at the first control character; the result is simply true when any
    // character is a control.
    eachCharacter(text, [&found](std::string_view, char32_t codePoint) { found = found || isControl(codePoint); });
    return found;
}

} // namespace vantelo::cli
