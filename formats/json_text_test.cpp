/*
 * Pins the exact text written by numberText, jsonText and jsonTextIndented, the limits and
 * messages of parseOutsideJson, and jsRound on halves, comparing with literal strings so any
 * change of format fails a test.
 */
#include "formats/json_text.h"

#include <charconv>
#include <limits>

#include <gtest/gtest.h>

using namespace vantelo::formats;

TEST(NumberText, Doubles_AreWrittenAsJavaScriptWritesThem)
{
    const std::vector<std::pair<double, std::string>> cases{
        // Whole values have no decimal point.
        {5, "5"},
        {0, "0"},
        {-0.0, "0"},
        {100000, "100000"},
        {-42, "-42"},
        // Shortest round-trip digits, double tails included.
        {12.5, "12.5"},
        {83.456, "83.456"},
        {2145.0000000000014, "2145.0000000000014"},
        {3199.9999999999995, "3199.9999999999995"},
        {0.1 + 0.2, "0.30000000000000004"},
        // Plain decimal for 1e-7 <= |x| < 1e21, exponent form beyond.
        {1e20, "100000000000000000000"},
        {1e21, "1e+21"},
        {1.5e21, "1.5e+21"},
        {123456789e20, "1.23456789e+28"},
        {0.000001, "0.000001"},
        {1.5e-6, "0.0000015"},
        {1e-7, "1e-7"},
        {-2.5e-8, "-2.5e-8"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numberText(value), text) << text;
}

TEST(JsonText, Values_AreCompactWithMembersInOrder)
{
    // 2.50 is parsed as a double and written 2.5; 1 and -3 are integers written by the library.
    const Json value = Json::parse(R"({"b":1,"a":[true,false,null,2.50,"x"],"c":{},"d":[],"e":-3})");
    EXPECT_EQ(jsonText(value), R"({"b":1,"a":[true,false,null,2.5,"x"],"c":{},"d":[],"e":-3})");
    // 5.0 is a double but a whole number of milliseconds, so it takes the fast path and prints
    // without a point.
    EXPECT_EQ(jsonText(Json{{"duration", 2145.0000000000014}, {"start", 5.0}}),
        R"({"duration":2145.0000000000014,"start":5})");
    // Infinity is a double, which jsonText writes as null.
    EXPECT_EQ(jsonText(Json(std::numeric_limits<double>::infinity())), "null");
    // The unsigned value is not below 2^53, so it goes through double and comes out as
    // 9007199254740992.
    EXPECT_EQ(jsonText(Json(9007199254740993ULL)), "9007199254740992");
}

TEST(JsonText, Strings_AreEscapedAsJsonRequiresWithNonAsciiAsItself)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"plain", R"("plain")"},
        {"quote \" and \\ back", R"("quote \" and \\ back")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\x7f\""},
        {"Été ✓ 😀 \u2028", "\"Été ✓ 😀 \u2028\""},
        // Malformed UTF-8 is replaced, never thrown on.
        {"a\xff"
         "b\xe2\x82",
            "\"a\uFFFDb\uFFFD\""},
        {"/path", R"("/path")"},
    };
    for (const auto& [text, literal] : cases)
        EXPECT_EQ(jsonText(Json(text)), literal) << literal;
}

TEST(JsonTextIndented, Layout_MatchesJsonStringifyWithTwoSpaces)
{
    // Each member and element must sit on its own line, with the empty {} and [] kept inline.
    const Json value = Json::parse(R"([{"a":"x","raw":{"s":1.5,"e":2}},{"a":"y","raw":{}},[]])");
    EXPECT_EQ(jsonTextIndented(value, 2),
        "[\n"
        "  {\n"
        "    \"a\": \"x\",\n"
        "    \"raw\": {\n"
        "      \"s\": 1.5,\n"
        "      \"e\": 2\n"
        "    }\n"
        "  },\n"
        "  {\n"
        "    \"a\": \"y\",\n"
        "    \"raw\": {}\n"
        "  },\n"
        "  []\n"
        "]");
}

TEST(ParseOutsideJson, DeepOrWideDocuments_AreRefusedWithTheLimit)
{
    // nested(n) builds n arrays each holding the next, so the outermost always has one element.
    const auto nested = [](int depth) {
        return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
    };
    // Each key's value is [{}], so containers open and close between keys without adding to the
    // outer object's count.
    const auto members = [](std::size_t count) {
        std::string text = "{";
        for (std::size_t i = 0; i < count; ++i)
            text += (i ? ",\"" : "\"") + std::to_string(i) + "\":[{}]";
        return text + "}";
    };
    // 512 levels is the deepest accepted, and 10000 members the most.
    EXPECT_EQ(parseOutsideJson(nested(kMaxJsonDepth)).size(), 1u);
    EXPECT_EQ(parseOutsideJson(members(kMaxJsonMembers)).size(), kMaxJsonMembers);
    // A syntax error yields a discarded value, not an exception.
    EXPECT_TRUE(parseOutsideJson("{oops").is_discarded());
    // Each refused text carries its exact message; the second case wraps 512 arrays in an object
    // for 513 levels, and the last shows the member limit applies at any depth.
    const struct {
        std::string text;
        const char* message;
    } refused[] = {
        {nested(kMaxJsonDepth + 1), "The JSON nests deeper than 512 levels, more than any file of ours"},
        {"{\"a\":" + nested(kMaxJsonDepth) + "}", "The JSON nests deeper than 512 levels, more than any file of ours"},
        {members(kMaxJsonMembers + 1), "A JSON object holds more than 10000 members, more than any file of ours"},
        {"[" + members(kMaxJsonMembers + 1) + "]",
            "A JSON object holds more than 10000 members, more than any file of ours"},
    };
    for (const auto& c : refused) {
        try {
            parseOutsideJson(c.text);
            ADD_FAILURE() << "accepted " << c.text.substr(0, 40);
        } catch (const std::invalid_argument& refusal) {
            EXPECT_STREQ(refusal.what(), c.message);
        }
    }
}

TEST(JsRound, Halves_RoundTowardsPositiveInfinity)
{
    // Halves go up for negatives too: -0.5 gives 0 and -1.5 gives -1; 1004.9999999999999 has floor
    // 1004 and a difference above 0.5, so 1005.
    const std::vector<std::pair<double, double>> cases{
        {0.5, 1},
        {1.5, 2},
        {2.5, 3},
        {-0.5, 0},
        {-1.5, -1},
        {0.49999999999999994, 0},
        {1004.9999999999999, 1005},
    };
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(jsRound(value), rounded) << value;
}

TEST(NumberText, WholeMilliseconds_MatchTheShortestFixedForm)
{
    // Times in milliseconds take a fast path; the library's shortest fixed form is the reference.
    for (long long ms = -5000000; ms <= 400000000000; ms = ms < 5000000 ? ms + 7 : ms * 3 + 1) {
        // Dividing a whole ms by 1000 makes every tested value a whole number of milliseconds; the
        // walk steps by 7 ms up to five million and then roughly triples, up to 400 million
        // seconds.
        const double value = static_cast<double>(ms) / 1000;
        char reference[64];
        // to_chars in fixed format with no precision gives the shortest fixed text that reads back
        // the same, the reference for the fast path.
        const auto end = std::to_chars(reference, reference + sizeof reference, value, std::chars_format::fixed).ptr;
        EXPECT_EQ(numberText(value), std::string(reference, end)) << ms;
    }
}
