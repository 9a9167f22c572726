/*
 * Checks the protected format on its own and against the openssl command line in both directions,
 * and checks the exact message of each refusal. The openssl tests run a shell command, so they
 * need the openssl program on the path. They work in a temporary folder named after the process
 * id.
 */
#include "formats/protected_encoding.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using namespace vantelo::formats;

namespace {

constexpr std::string_view kPassphrase = "QUITE_PLAIN_WORD9?";
// The document holds an escaped quote, a line break, an emoji, accented letters and a float with a
// long expansion, so a round trip shows the text survives byte for byte.
const Json kDocument
    = Json::parse(R"({"metadata":{"appVersion":"1.0.0"},"inputVideoPath":"C:\\v\\Été.mp4",)"
                  R"("srtArray":[{"text":"quote \" line\nbreak 😀"}],"clips":[],"duration":2145.0000000000014})");

// Standard Base64 with "=" padding, written apart from the encoder under test, to wrap bytes that
// are not a project file.
std::string base64(std::string_view bytes)
{
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            n |= static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[(n >> 18) & 63];
        out += alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    return out;
}

// Only std::invalid_argument is caught, so any other exception leaves the test; a call that throws
// nothing gives "<accepted>".
std::string expectRefusal(std::string_view bytes, std::string_view passphrase = kPassphrase)
{
    try {
        decodeProtected(bytes, passphrase);
    } catch (const std::invalid_argument& error) {
        return error.what();
    }
    return "<accepted>";
}

/** Runs the openssl command line on a file of ours and answers its standard output. */
class OpensslCommand {
public:
    OpensslCommand()
        : m_folder(std::filesystem::temp_directory_path() / ("vantelo-openssl-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_folder);
    }
    ~OpensslCommand() { std::filesystem::remove_all(m_folder); }

    // Writes `input` to a file and runs openssl enc with the cipher, digest and one-line Base64
    // options the encoder follows, then returns the output file. `options` adds -d to decrypt or
    // -salt to encrypt. Paths and passphrase are single-quoted for a POSIX shell.
    std::string run(const std::string& input, const std::string& options)
    {
        const auto in = m_folder / "in";
        const auto out = m_folder / "out";
        std::ofstream(in, std::ios::binary) << input;
        const std::string command = "openssl enc -aes-256-cbc -md md5 -a -A " + options
            + " -pass 'pass:" + std::string(kPassphrase) + "' -in '" + in.string() + "' -out '" + out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ostringstream bytes;
        bytes << std::ifstream(out, std::ios::binary).rdbuf();
        return bytes.str();
    }

private:
    std::filesystem::path m_folder;
};

} // namespace

TEST(ProtectedEncoding, Value_RoundTripsWithAFreshSaltEachTime)
{
    const std::string first = encodeProtected(kDocument, kPassphrase);
    const std::string second = encodeProtected(kDocument, kPassphrase);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    EXPECT_EQ(decodeProtected(first, kPassphrase), kDocument);
    EXPECT_EQ(decodeProtected(second, kPassphrase), kDocument);
}

TEST(ProtectedEncoding, OurFiles_DecryptWithTheOpensslCommand)
{
    OpensslCommand openssl;
    EXPECT_EQ(openssl.run(encodeProtected(kDocument, kPassphrase), "-d"), jsonText(kDocument));
}

TEST(ProtectedEncoding, OpensslFiles_DecodeAsOurs)
{
    OpensslCommand openssl;
    const std::string encrypted = openssl.run(jsonText(kDocument), "-salt");
    EXPECT_EQ(decodeProtected(encrypted, kPassphrase), kDocument);
}

TEST(DecodeProtected, BadFiles_AreRefusedWithClearMessages)
{
    const std::string good = encodeProtected(kDocument, kPassphrase);
    std::string damaged = good;
    // Character 40 carries bits of byte 30, which lies in the first ciphertext block after the 16
    // header and salt bytes. The padding at the end still checks out, so the refusal comes from
    // the UTF-8 check on the garbled block.
    damaged[40] = damaged[40] == 'A' ? 'B' : 'A';
    // 32 bytes that decode as Base64 but start with 8 bytes other than "Salted__".
    const std::string wrongMagic = base64(std::string("Unsalted") + "12345678" + std::string(16, 'x'));

    EXPECT_EQ(expectRefusal(""), "The project file is empty");
    EXPECT_EQ(expectRefusal(wrongMagic), "The file is not a project file: it has no \"Salted__\" header");
    EXPECT_EQ(expectRefusal("{\"clips\":[]}"), "The file is not a project file: it is not Base64 text");
    EXPECT_EQ(expectRefusal(good, "another passphrase"),
        "The project file cannot be decrypted: it was written with another passphrase or is damaged");
    EXPECT_EQ(expectRefusal(damaged),
        "The project file cannot be decrypted: it was written with another passphrase or is damaged");
}

TEST(DecodeProtected, NonJsonPlaintext_IsRefused)
{
    OpensslCommand openssl;
    EXPECT_EQ(expectRefusal(openssl.run("not json at all", "-salt")), "The project file does not hold a JSON document");
    // A Latin-1 "é" decrypts with good padding but is not UTF-8, so it is refused as
    // undecryptable. A top-level array is accepted, since nothing here asks for an object.
    EXPECT_EQ(expectRefusal(openssl.run("\"caf\xe9\"", "-salt")),
        "The project file cannot be decrypted: it was written with another passphrase or is damaged");
    EXPECT_EQ(decodeProtected(openssl.run("[1,\"x\"]", "-salt"), kPassphrase), Json::parse("[1,\"x\"]"));
}
