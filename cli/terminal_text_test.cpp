/*
 * Checks that terminalSafe escapes C0, DEL, C1 and malformed bytes but leaves printable UTF-8
 * alone. It also checks that holdsControls agrees with it and that shellCommandLine switches to
 * $'…' quoting for words with controls.
 */
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include "cli/export_plan.h"

using namespace vantelo::cli;
using namespace std::string_literals;

TEST(TerminalSafe, ControlsAndMalformedBytes_AreEscaped)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"intro_.mp4", "intro_.mp4"},
        {"Été 😀", "Été 😀"},
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        {"line\nbreak\r", "line\\x0abreak\\x0d"},
        {"del\x7f", "del\\x7f"},
        // C1 controls as UTF-8, and bytes that are no UTF-8 (a terminal may read 0x9b as CSI).
        {"\xc2\x9b"
         "2J",
            "\\u009b2J"},
        {"\x9b"
         "2J\xff",
            "\\x9b2J\\xff"},
        {"\0x"s, "\\x00x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(terminalSafe(c.text), c.shown) << c.shown;
        // holdsControls must be true exactly when terminalSafe changes the text, so each case
        // checks both functions at once.
        EXPECT_EQ(holdsControls(c.text), c.text != c.shown) << c.shown;
    }
}

TEST(ShellCommandLine, ControlCharacters_UseTheShellsEscapedQuoting)
{
    // The first word holds ESC, so it gets $'…' with its quote and backslash escaped. "Été" holds
    // no control and keeps plain single quotes.
    EXPECT_EQ(shellCommandLine("/usr/bin/ffmpeg", {"file:/v/\x1b[2Jit's\\.mp4", "Été"}),
        "/usr/bin/ffmpeg $'file:/v/\\x1b[2Jit\\'s\\\\.mp4' 'Été'");
}
