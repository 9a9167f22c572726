#include "formats/unicode_text.h"

#include <gtest/gtest.h>

using namespace vantelo::formats;

TEST(JsTrim, WhiteSpaceAndLineTerminators_AreRemovedAtBothEnds)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"  a b  ", "a b"},
        {"\n\t\v\f\r text \r\n", "text"},
        {"\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000\uFEFFx\u3000", "x"},
        // Zero-width space and other format characters are not white space.
        {"\u200Bx\u200B", "\u200Bx\u200B"},
        {"", ""},
        {" \n ", ""},
        {"inner\n\nbreaks", "inner\n\nbreaks"},
        {"\xff ", "\xff"},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(jsTrim(text), trimmed) << text;
}

TEST(ToValidUtf8, MalformedSequences_BecomeOneReplacementEach)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"valid ✓", "valid ✓"},
        {"\xff", "\uFFFD"},
        // A truncated sequence is one maximal subpart; an overlong lead is an error by itself.
        {"\xe2\x82"
         "a",
            "\uFFFDa"},
        {"\xc0\xaf", "\uFFFD\uFFFD"},
        // Surrogates encoded in UTF-8 are malformed.
        {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(toValidUtf8(text), valid) << text;
        EXPECT_TRUE(isValidUtf8(toValidUtf8(text)));
    }
    EXPECT_FALSE(isValidUtf8("\xe2\x82"));
    EXPECT_TRUE(isValidUtf8("\uFFFD"));
}
