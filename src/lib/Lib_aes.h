// The AES block-cipher service behind `encryption_lib` of `global_var`: PKCS#7 padding,
// AES-CBC over padded buffers (OpenSSL EVP; the key length picks AES-128/192/256), and
// the byte-and-integer conversions the device links use.
#pragma once

#include "engine/core/Object.h"

class Lib_aes : public mx::Object {
    MX_CLASS(Lib_aes, mx::Object)
public:
    // Appends n bytes of value n, n = block - (size % block), so 1 to `block` bytes.
    mx::PackedByteArray pad(const mx::PackedByteArray& data, int block = 16) const;
    // Drops as many bytes as the last byte says, without checking their values; an empty
    // buffer when the count is 0 or larger than the buffer or the block.
    mx::PackedByteArray unpad(const mx::PackedByteArray& data, int block = 16) const;
    // CBC over a buffer whose size is a multiple of 16; empty on a bad key (16, 24 or 32
    // bytes), a bad IV (16 bytes) or a bad buffer size.
    mx::PackedByteArray encrypt_cbc(const mx::PackedByteArray& data, const mx::PackedByteArray& key,
                                    const mx::PackedByteArray& iv) const;
    mx::PackedByteArray decrypt_cbc(const mx::PackedByteArray& data, const mx::PackedByteArray& key,
                                    const mx::PackedByteArray& iv) const;

    // Big-endian unsigned: from 0, each byte in turn gives value * 256 + byte.
    static uint64_t bytes_to_int(const uint8_t* data, size_t n);
    // The value as a 64-bit number in 16 lower-case hexadecimal digits.
    static mx::String int_to_hex(int64_t value);

    // Standard Base64 ("+", "/", "=" padding, no line breaks).
    static mx::String base64_encode(const mx::PackedByteArray& data);
    // Whitespace is skipped; `ok` is false on any other character outside the alphabet or
    // a bad length or padding, and the result is then empty.
    static mx::PackedByteArray base64_decode(const mx::String& text, bool* ok = nullptr);

private:
    mx::PackedByteArray cbc(const mx::PackedByteArray& data, const mx::PackedByteArray& key,
                            const mx::PackedByteArray& iv, bool enc) const;
    int64_t bytes_to_int_v(const mx::PackedByteArray& data) const { return int64_t(bytes_to_int(data.data(), data.size())); }
    mx::String int_to_hex_v(int64_t v) const { return int_to_hex(v); }
};
