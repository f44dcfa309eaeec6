// The AES block-cipher service: padding, CBC through OpenSSL EVP, Base64, byte conversions.
#include "src/lib/Lib_aes.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

using mx::PackedByteArray;
using mx::String;

// Encrypts and decrypts byte buffers with AES-CBC and converts bytes to and from integers,
// hexadecimal and Base64 text. Both public CBC methods hand their buffers to one shared routine
// with a direction flag. That routine adds and strips no padding, so a caller runs pad before
// encrypting and unpad after decrypting. Nothing is kept between calls, and the CBC and unpad
// paths answer bad input with an empty buffer instead of an error.
MX_REGISTER_CLASS(Lib_aes)

void Lib_aes::_bind(mx::ClassBinder<Lib_aes>& b) {
    b.method("pad", &Lib_aes::pad, {16});
    b.method("unpad", &Lib_aes::unpad, {16});
    b.method("encrypt_cbc", &Lib_aes::encrypt_cbc);
    b.method("decrypt_cbc", &Lib_aes::decrypt_cbc);
    b.method("bytes_to_int", &Lib_aes::bytes_to_int_v);
    b.method("int_to_hex", &Lib_aes::int_to_hex_v);
}

PackedByteArray Lib_aes::pad(const PackedByteArray& data, int block) const {
    // The count is stored in a single byte, so a block above 255 could not be written down; for
    // such a block the data comes back unchanged.
    if (block < 1 || block > 255) return data;
    PackedByteArray out = data;
    // With block 16, 20 bytes leave a remainder of 4 and get 12 bytes of value 12. A full 32 bytes
    // get 16 more, so the last byte is a count in either case.
    size_t n = size_t(block) - data.size() % size_t(block);
    out.insert(out.end(), n, uint8_t(n));
    return out;
}

PackedByteArray Lib_aes::unpad(const PackedByteArray& data, int block) const {
    if (data.empty()) return {};
    size_t n = data.back();
    // This test also keeps the iterator arithmetic below inside the buffer. A block of 0 or less
    // drops the block limit and leaves just the size limit.
    if (n == 0 || n > data.size() || (block > 0 && n > size_t(block))) return {};
    return PackedByteArray(data.begin(), data.end() - long(n));
}

PackedByteArray Lib_aes::cbc(const PackedByteArray& data, const PackedByteArray& key, const PackedByteArray& iv,
                             bool enc) const {
    const EVP_CIPHER* cipher = key.size() == 32   ? EVP_aes_256_cbc()
                               : key.size() == 24 ? EVP_aes_192_cbc()
                               : key.size() == 16 ? EVP_aes_128_cbc()
                                                  : nullptr;
    if (!cipher || iv.size() != 16 || data.empty() || data.size() % 16 != 0) return {};
    // The deleter frees the context on each return path below, the failing ones included.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(), enc ? 1 : 0) != 1) return {};
    // Padding is the caller's step (pad/unpad), as the service's users expect.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // An update may write up to one block more than its input, hence the 16 spare bytes; the
    // resize below cuts the buffer to what was really written.
    PackedByteArray out(data.size() + 16);
    int len = 0, fin = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &len, data.data(), int(data.size())) != 1) return {};
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + len, &fin) != 1) return {};
    out.resize(size_t(len + fin));
    return out;
}

PackedByteArray Lib_aes::encrypt_cbc(const PackedByteArray& data, const PackedByteArray& key,
                                     const PackedByteArray& iv) const {
    return cbc(data, key, iv, true);
}

PackedByteArray Lib_aes::decrypt_cbc(const PackedByteArray& data, const PackedByteArray& key,
                                     const PackedByteArray& iv) const {
    return cbc(data, key, iv, false);
}

uint64_t Lib_aes::bytes_to_int(const uint8_t* data, size_t n) {
    uint64_t v = 0;
    // Bytes 01 02 give 1 * 256 + 2 = 258. Beyond eight bytes the unsigned value wraps, so just the
    // last eight count.
    for (size_t i = 0; i < n; ++i) v = v * 256 + data[i];
    return v;
}

String Lib_aes::int_to_hex(int64_t value) {
    char buf[17];
    // The cast makes a negative value print as its two's complement: -1 gives sixteen f digits.
    // The buffer holds 16 digits and the terminator.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
    return buf;
}

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int b64_value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

String Lib_aes::base64_encode(const PackedByteArray& data) {
    String out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        uint32_t v = uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    // One or two bytes are left over. The single byte 0x4D becomes 0x4D0000, whose top two 6-bit
    // groups are 19 and 16, giving "TQ==".
    if (size_t rest = data.size() - i) {
        uint32_t v = uint32_t(data[i]) << 16 | (rest == 2 ? uint32_t(data[i + 1]) << 8 : 0);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

PackedByteArray Lib_aes::base64_decode(const String& text, bool* ok) {
    if (ok) *ok = false;
    String s;
    s.reserve(text.size());
    for (unsigned char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') s += char(c);
    if (s.size() % 4 != 0) return {};
    size_t pads = 0;
    if (!s.empty() && s.back() == '=') ++pads;
    // At most two pads are counted, so in "A===" the first "=" is looked up as an ordinary
    // character and the text is rejected.
    if (s.size() >= 2 && s[s.size() - 2] == '=') ++pads;
    PackedByteArray out;
    out.reserve(s.size() / 4 * 3);
    for (size_t i = 0; i < s.size(); i += 4) {
        bool last = i + 4 == s.size();
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            unsigned char c = uint8_t(s[i + k]);
            int d;
            // A pad stands for six zero bits, but just in the counted places at the end of the
            // last group.
            if (c == '=' && last && k >= 4 - pads) d = 0;
            else if ((d = b64_value(c)) < 0) return {};
            v = v << 6 | uint32_t(d);
        }
        out.push_back(uint8_t(v >> 16));
        if (!(last && pads == 2)) out.push_back(uint8_t(v >> 8));
        if (!(last && pads >= 1)) out.push_back(uint8_t(v));
    }
    if (ok) *ok = true;
    return out;
}
