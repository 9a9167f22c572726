/*
 * Checks cspHash against a digest made with the openssl command line, and that inlineHashes hashes
 * only inline code and finds nothing in a page without it.
 */
#include "inline_hashes.h"

#include <gtest/gtest.h>

using vantelo::pack::cspHash;
using vantelo::pack::inlineHashes;

TEST(CspHash, KnownVector_MatchesOpenSslDigest)
{
    // echo -n "alert(1)" | openssl dgst -sha256 -binary | base64
    EXPECT_EQ(cspHash("alert(1)"), "sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI=");
}

TEST(InlineHashes, Page_HashesInlineCodeOnly)
{
    // Uppercase STYLE is found by the lowercased match, "<scripts>" is a different name, and
    // data-src is not src, so both alert(1) scripts are hashed and the src script is not.
    const auto hashes = inlineHashes("<head><script type=\"module\" crossorigin src=\"/assets/main.js\"></script>"
                                     "<STYLE>body{margin:0}</STYLE><script>alert(1)</script><scripts>x</scripts>"
                                     "<script data-src=\"x\">alert(1)</script></head>");
    EXPECT_EQ(hashes.scripts, (std::vector<std::string>{cspHash("alert(1)"), cspHash("alert(1)")}));
    EXPECT_EQ(hashes.styles, std::vector<std::string>{cspHash("body{margin:0}")});
}

TEST(InlineHashes, NoInlineCode_NoHashes)
{
    const auto hashes = inlineHashes("<html><body><div id=\"root\"></div></body></html>");
    EXPECT_TRUE(hashes.scripts.empty());
    EXPECT_TRUE(hashes.styles.empty());
}
