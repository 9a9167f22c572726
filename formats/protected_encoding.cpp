/*
 * Writes and reads the salted format of the openssl enc command. An 8-byte random salt and the
 * passphrase give a 32-byte key and a 16-byte IV through EVP_BytesToKey with MD5 and one round.
 * AES-256-CBC then encrypts the text, and "Salted__", the salt and the ciphertext go out as one
 * Base64 line. Reading runs these steps back, with a padding and UTF-8 check and then JSON
 * parsing, each step refusing with its own message.
 */
#include "formats/protected_encoding.h"

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "formats/unicode_text.h"

namespace vantelo::formats {
namespace {

constexpr std::string_view kMagic = "Salted__";
constexpr std::size_t kSaltSize = 8;

struct KeyAndIv {
    std::array<unsigned char, 32> key{};
    std::array<unsigned char, 16> iv{};
};

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// EVP_BytesToKey reads exactly 8 bytes of salt, so callers pass kSaltSize bytes. The same
// passphrase and salt always give the same key and IV, which is how decryption rebuilds them.
KeyAndIv deriveKey(std::string_view passphrase, std::string_view salt)
{
    KeyAndIv derived;
    EVP_BytesToKey(EVP_aes_256_cbc(), EVP_md5(), bytesOf(salt), bytesOf(passphrase),
        static_cast<int>(passphrase.size()), 1, derived.key.data(), derived.iv.data());
    return derived;
}

/** Runs AES-256-CBC with PKCS#7 padding; nothing when the padding does not check out. */
std::optional<std::string> crypt(std::string_view input, const KeyAndIv& keyAndIv, bool encrypt)
{
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Update and final together write at most the input plus one 16-byte block, so 32 spare bytes
    // leave room either way.
    std::string output(input.size() + 32, '\0');
    int written = 0;
    int finalWritten = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    // The && chain stops at the first failure. On decryption, EVP_CipherFinal_ex fails when the
    // last block's padding is wrong or the input is not made of whole blocks.
    const bool ok = context
        && EVP_CipherInit_ex(
            context.get(), EVP_aes_256_cbc(), nullptr, keyAndIv.key.data(), keyAndIv.iv.data(), encrypt ? 1 : 0)
        && EVP_CipherUpdate(context.get(), out, &written, bytesOf(input), static_cast<int>(input.size()))
        && EVP_CipherFinal_ex(context.get(), out + written, &finalWritten);
    if (!ok)
        return std::nullopt;
    output.resize(static_cast<std::size_t>(written + finalWritten));
    return output;
}

std::string base64Encode(std::string_view bytes)
{
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock adds, so 5 bytes need 8 + 1. The resize drops the NUL, and no line breaks
    // are written.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size = EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(text.data()), bytesOf(bytes), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(size));
    return text;
}

constexpr signed char kSkipped = -2;
constexpr signed char kInvalid = -1;

/** Each byte's Base64 value; white space is skipped, anything else is invalid. */
constexpr std::array<signed char, 256> kBase64Values = [] {
    std::array<signed char, 256> values{};
    values.fill(kInvalid);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    for (const char space : {'\n', '\r', ' ', '\t'})
        values[static_cast<unsigned char>(space)] = kSkipped;
    return values;
}();

/** Decodes up to the first "="; line breaks (as `openssl enc -a` writes them) are skipped. */
std::string base64Decode(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    // Bits gather in `buffer` and each full byte is read from its top. In "QQ==", each "Q" is 16,
    // so two of them make 12 bits, and (16<<6|16)>>4 is 65, the byte "A". The 4 bits left over are
    // dropped at "=". Only the 8 bits above `bits` are read, so higher bits lost from the unsigned
    // value do not matter.
    unsigned int buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        const int value = kBase64Values[static_cast<unsigned char>(c)];
        if (value == kSkipped)
            continue;
        if (value == kInvalid)
            throw std::invalid_argument("The file is not a project file: it is not Base64 text");
        buffer = (buffer << 6) | static_cast<unsigned int>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}

} // namespace

std::string encodeProtected(const Json& value, std::string_view passphrase)
{
    return encryptProtectedText(jsonText(value), passphrase);
}

std::string encryptProtectedText(std::string_view text, std::string_view passphrase)
{
    std::string salt(kSaltSize, '\0');
    // RAND_bytes answers 1 only on success. A fresh salt for each call makes two encryptions of
    // the same text differ.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1)
        throw std::runtime_error("No random bytes are available to encrypt the project");
    const auto ciphertext = crypt(text, deriveKey(passphrase, salt), true);
    if (!ciphertext)
        throw std::runtime_error("The project could not be encrypted");
    return base64Encode(std::string(kMagic) + salt + *ciphertext);
}

Json decodeProtected(std::string_view bytes, std::string_view passphrase)
{
    return protectedTextValue(decryptProtectedText(bytes, passphrase));
}

Json protectedTextValue(std::string_view text)
{
    Json value = parseOutsideJson(text);
    if (value.is_discarded())
        throw std::invalid_argument("The project file does not hold a JSON document");
    return value;
}

std::string decryptProtectedText(std::string_view bytes, std::string_view passphrase)
{
    if (bytes.empty())
        throw std::invalid_argument("The project file is empty");
    // Bytes that are not UTF-8 are no Base64 either; the decoder refuses them as such.
    const std::string data = base64Decode(bytes);
    // The data must hold the 8 header bytes and the 8 salt bytes. What follows may be empty, and
    // then decryption fails with the passphrase message.
    if (data.size() < kMagic.size() + kSaltSize || !data.starts_with(kMagic))
        throw std::invalid_argument("The file is not a project file: it has no \"Salted__\" header");
    const std::string_view salt = std::string_view(data).substr(kMagic.size(), kSaltSize);
    const auto plaintext
        = crypt(std::string_view(data).substr(kMagic.size() + kSaltSize), deriveKey(passphrase, salt), false);
    // Padding can check out by chance under a wrong passphrase, and damage in an early block
    // leaves the padding intact. Text that is not UTF-8 is therefore refused with the same
    // message.
    if (!plaintext || !isValidUtf8(*plaintext))
        throw std::invalid_argument(
            "The project file cannot be decrypted: it was written with another passphrase or is damaged");
    return std::move(*plaintext);
}

} // namespace vantelo::formats
