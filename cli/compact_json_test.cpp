/*
 * Checks that compactJsonText, whenever it answers, writes exactly what jsonText writes for the
 * tree parsed from the same text, and answers nothing for text the tree rejects. It uses fixed
 * ordinary documents, documents it should leave to the tree, and 3,000 seeded random documents.
 * The random test also requires the fast path for more than 2,000 of them.
 */
#include "cli/compact_json.h"

#include <random>

#include <gtest/gtest.h>

#include "formats/json_text.h"

using vantelo::cli::compactJsonText;
using vantelo::formats::Json;

namespace {

// The reference output: parse into the tree, then write it with jsonText.
std::string treeText(const std::string& text)
{
    return vantelo::formats::jsonText(Json::parse(text));
}

/** Random JSON text in the spellings files hold: odd number forms, escapes, spaces, deep nesting. */
class RandomJson {
public:
    // Each seed gives the same document every run, so a failure message naming the seed is
    // reproducible.
    explicit RandomJson(unsigned seed)
        : m_random(seed)
    {
    }

    std::string value(int depth)
    {
        // Beyond depth 4 only cases 0 to 4, all scalars, can come up, so nesting ends. Numbers
        // answer both 0 and 4, doubling their weight.
        switch (pick(depth > 4 ? 5 : 7)) {
        case 0:
            return number();
        case 1:
            return string();
        case 2:
            return pick(2) ? "true" : "false";
        case 3:
            return "null";
        case 4:
            return number();
        case 5:
            return container(depth, '[', ']', false);
        default:
            return container(depth, '{', '}', true);
        }
    }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    // Zero, one or two copies of one whitespace character.
    std::string space() { return std::string(static_cast<std::size_t>(pick(3)), " \n\t"[pick(3)]); }

    std::string number()
    {
        // Forms around the edges of the integer rule: 2^53 and its neighbours, the int64 and
        // uint64 limits, the smallest denormal, exponents, and trailing zeros.
        static const char* const kForms[] = {"0", "-0", "-0.0", "1.0", "1e0", "10E-1", "0.1", "1e-7", "1e21", "1e22",
            "123456789012345678", "9007199254740991", "9007199254740992", "9007199254740993", "-9007199254740993",
            "9223372036854775807", "9223372036854775808", "18446744073709551615", "-9223372036854775808", "2.5e-324",
            "1.7976931348623157e308", "0.30000000000000004", "1500.000", "-12.75", "3.14159265358979"};
        return kForms[pick(std::size(kForms))];
    }

    std::string string()
    {
        static const char* const kPieces[] = {"plain", " ", "\\\"", "\\\\", "\\/", "\\n", "\\t", "\\u0000", "\\u001f",
            "\\u00e9", "é", "\\ud83d\\ude00", "😀", "\\u202e", "\u202e", "\\u2028", "漢字", "\\b\\f\\r"};
        std::string text = "\"";
        for (int i = pick(5); i > 0; --i)
            text += kPieces[pick(std::size(kPieces))];
        return text + "\"";
    }

    std::string container(int depth, char open, char close, bool keyed)
    {
        std::string text(1, open);
        const int count = pick(5);
        for (int i = 0; i < count; ++i) {
            if (i)
                text += ",";
            text += space();
            // The index makes every key in an object distinct, with or without the é suffix, so
            // random documents never hit the repeated-key refusal.
            if (keyed)
                text += "\"k" + std::to_string(i) + (pick(4) ? "" : "\\u00e9") + "\"" + space() + ":" + space();
            text += value(depth + 1) + space();
        }
        return text + close;
    }

    std::mt19937 m_random;
};

} // namespace

TEST(CompactJson, WritesWhatTheTreeWritesForEveryOrdinaryDocument)
{
    const std::vector<std::string> cases{
        R"({"metadata":{"appVersion":"1.0.0","createdAt":1700000000000},"inputVideoPath":"/v/a b.mp4",)"
        R"("srtArray":[{"id":"1","startSeconds":1.5,"text":"Say \"hi\"\n"}],"clips":[],"x":null})",
        "[]", "{}", "5", "\"only a string\"", "[-0, 1e400e]", " [ 1 , 2 ] ", "[1.0,1e2,-0.0,2.5e-324]"};
    for (const std::string& text : cases) {
        const bool parses = !Json::parse(text, nullptr, false).is_discarded();
        const auto compact = compactJsonText(text);
        // A parseable document that the fast path declines passes here; only an answer that
        // differs from the tree fails.
        if (parses && compact) {
            EXPECT_EQ(*compact, treeText(text)) << text;
        }
        if (!parses) {
            EXPECT_FALSE(compact) << text;
        }
    }
    EXPECT_TRUE(compactJsonText(cases[0])) << "a project document takes the fast path";
}

TEST(CompactJson, LeavesToTheTreeWhatItWouldWriteDifferently)
{
    // Repeated keys at the top and nested, an integer past uint64, a byte-order mark, a lone
    // surrogate, an invalid byte, a trailing comma and empty text. Any answer given must still
    // equal the tree's.
    for (const char* text : {R"({"a":1,"b":2,"a":3})", R"([{"x":[{"k":1,"k":2}]}])", "18446744073709551616",
             "\xEF\xBB\xBF{}", "[\"\\ud800\"]", "{\"a\":\"\xff\"}", "[1,]", ""}) {
        const auto compact = compactJsonText(text);
        const Json tree = Json::parse(text, nullptr, false);
        if (compact) {
            EXPECT_EQ(*compact, vantelo::formats::jsonText(tree)) << text;
        }
    }
    EXPECT_FALSE(compactJsonText(R"({"a":1,"b":2,"a":3})")) << "the tree keeps the last value at the first place";
}

TEST(CompactJson, MatchesTheTreeOnRandomDocuments)
{
    int fast = 0;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        const std::string text = RandomJson(seed).value(0);
        const Json tree = Json::parse(text, nullptr, false);
        // Every generated document must be valid JSON, so a generator mistake shows up here rather
        // than as a false mismatch.
        ASSERT_FALSE(tree.is_discarded()) << text;
        if (const auto compact = compactJsonText(text)) {
            ++fast;
            ASSERT_EQ(*compact, vantelo::formats::jsonText(tree)) << "seed " << seed << ": " << text;
        }
    }
    // Guards against a fast path that declines too often to matter.
    EXPECT_GT(fast, 2000) << "most documents take the fast path";
}
