// What the device links share: the byte-and-integer conversions they take from the
// application-wide cipher service, the line printer, the time stamp of their logs, and a
// few text helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"

namespace links {

// The two conversions of `encryption_lib` of `global_var` (Lib_aes) that the links use;
// the default forwards to that service, tests may install a fake.
class ByteConverter {
public:
    virtual ~ByteConverter() = default;
    // Big-endian unsigned: from 0, each byte in turn gives value * 256 + byte.
    virtual uint64_t bytes_to_int(const uint8_t* data, size_t n) const;
    // The value as a 64-bit number in 16 lower-case hexadecimal digits.
    virtual mx::String int_to_hex(int64_t value) const;
};

// The application-wide converter, created on first use when nobody has set one.
std::shared_ptr<ByteConverter> encryption_lib();
bool has_encryption_lib();
// Installs the converter (the application core's, or a fake); nullptr removes it.
void set_encryption_lib(std::shared_ptr<ByteConverter> lib);

// Every printed line of the links goes here; standard output unless a sink is set.
using PrintSink = std::function<void(const mx::String&)>;
void print_line(const mx::String& line);
PrintSink set_print_sink(PrintSink sink);  // gives the previous sink; nullptr: standard output

// "[" + hour + ":" + minute + ":" + second + "] ", local time, no leading zeros.
mx::String log_time_prefix();
// The bytes as decimal numbers: "[16, 20, 0]".
mx::String byte_list_text(const uint8_t* data, size_t n);
inline mx::String byte_list_text(const mx::PackedByteArray& d) { return byte_list_text(d.data(), d.size()); }
// The bytes up to the first zero byte as UTF-8 text; "" when they are not valid UTF-8.
mx::String utf8_until_zero(const uint8_t* data, size_t n);
// Number of UTF-8 characters in the first `bytes` bytes of a valid UTF-8 text.
size_t utf8_char_count(const mx::String& text, size_t bytes);
// The text split at line feeds; a line feed at the end adds no empty line.
std::vector<mx::String> text_lines(const mx::String& text);

}  // namespace links
