#include "formats/text_encoding.h"

#include <gtest/gtest.h>

#include "formats/srt_codec.h"

using vantelo::formats::decodeSubtitleBytes;

namespace {

/** `text` (ASCII and the few code points the cases use) in UTF-16 or UTF-32 with its byte-order mark. */
std::string encoded(const std::u32string& text, std::size_t width, bool bigEndian)
{
    std::string out;
    auto put = [&](char32_t unit) {
        for (std::size_t i = 0; i < width; ++i) {
            const std::size_t shift = 8 * (bigEndian ? width - 1 - i : i);
            out.push_back(static_cast<char>((unit >> shift) & 0xFF));
        }
    };
    put(0xFEFF);
    for (const char32_t c : text) {
        if (width == 2 && c > 0xFFFF) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

} // namespace

TEST(DecodeSubtitleBytes, EachEncodingReadsAsTheSameText)
{
    const std::u32string text = U"1\r\n00:00:01,000 --> 00:00:02,500\r\nCafé déjà vu 😀\r\n";
    const std::string utf8
        = "1\r\n00:00:01,000 --> 00:00:02,500\r\nCaf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu \xF0\x9F\x98\x80\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases{
        {"UTF-8", utf8},
        {"UTF-16 LE", encoded(text, 2, false)},
        {"UTF-16 BE", encoded(text, 2, true)},
        {"UTF-32 LE", encoded(text, 4, false)},
        {"UTF-32 BE", encoded(text, 4, true)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeSubtitleBytes(c.bytes), utf8) << c.name;
        const auto lines = vantelo::formats::fromSrt(decodeSubtitleBytes(c.bytes));
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0].text, "Caf\xC3\xA9 d\xC3\xA9j\xC3\xA0 vu \xF0\x9F\x98\x80") << c.name;
    }
}

TEST(DecodeSubtitleBytes, TextThatIsNotUtf8_IsWindows1252)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Caf\xE9 \x80 5", "Caf\xC3\xA9 \xE2\x82\xAC 5"},
        {"\x93quoted\x94 \x85", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\xA6"},
        // Its holes keep their C1 code points; nothing is lost.
        {"a\x81z\xFF", "a\xC2\x81z\xC3\xBF"},
        // Valid UTF-8 stays as it is, even where Windows-1252 would read it too.
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(decodeSubtitleBytes(bytes), text) << bytes;
}

TEST(DecodeSubtitleBytes, BrokenUnits_BecomeReplacementCharacters)
{
    const std::string replacement = "\xEF\xBF\xBD";
    // A lone high surrogate, then an odd trailing byte.
    EXPECT_EQ(decodeSubtitleBytes(std::string("\xFF\xFE"
                                              "a\0\x00\xD8"
                                              "b\0"
                                              "c",
                  9)),
        "a" + replacement + "b" + replacement);
    // A UTF-32 unit beyond Unicode.
    EXPECT_EQ(decodeSubtitleBytes(std::string("\0\0\xFE\xFF\0\x11\0\0", 8)), replacement);
    EXPECT_EQ(decodeSubtitleBytes(""), "");
}
