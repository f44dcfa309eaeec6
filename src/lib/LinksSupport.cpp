// What the device links share: conversions, printing and log stamps.
#include "src/lib/LinksSupport.h"

#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "src/lib/Lib_aes.h"

namespace links {

// The conversions are those of the application's cipher service.
uint64_t ByteConverter::bytes_to_int(const uint8_t* data, size_t n) const { return Lib_aes::bytes_to_int(data, n); }

mx::String ByteConverter::int_to_hex(int64_t value) const { return Lib_aes::int_to_hex(value); }

namespace {
// A function-local static is built on the first call, so the slot also works for code that runs
// during the static initialisation of another unit.
std::shared_ptr<ByteConverter>& converter_slot() {
    static std::shared_ptr<ByteConverter> lib;
    return lib;
}
PrintSink& sink_slot() {
    static PrintSink sink;
    return sink;
}
}  // namespace

// The caller shares ownership, so a converter already handed out stays valid after
// set_encryption_lib replaces it. Once nullptr has been installed, the next call here builds a
// default again.
std::shared_ptr<ByteConverter> encryption_lib() {
    auto& lib = converter_slot();
    if (!lib) lib = std::make_shared<ByteConverter>();
    return lib;
}

bool has_encryption_lib() { return converter_slot() != nullptr; }

void set_encryption_lib(std::shared_ptr<ByteConverter> lib) { converter_slot() = std::move(lib); }

void print_line(const mx::String& line) {
    // An empty std::function tests as false, so with no sink set the line falls through to the
    // engine's printer.
    if (auto& sink = sink_slot()) {
        sink(line);
        return;
    }
    mx::print_line(line);
}

PrintSink set_print_sink(PrintSink sink) {
    // Taken out before the slot is overwritten, so the caller can put the earlier sink back later.
    PrintSink old = std::move(sink_slot());
    sink_slot() = std::move(sink);
    return old;
}

mx::String log_time_prefix() {
    std::time_t t = std::time_t(mx::Clock::system_time_secs());
    std::tm tm{};
    localtime_r(&t, &tm);
    return "[" + std::to_string(tm.tm_hour) + ":" + std::to_string(tm.tm_min) + ":" + std::to_string(tm.tm_sec) + "] ";
}

mx::String byte_list_text(const uint8_t* data, size_t n) {
    mx::String s = "[";
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ", ";
        s += std::to_string(data[i]);
    }
    return s + "]";
}

namespace {
// Length of the valid UTF-8 sequence at p (at most n bytes left), 0 when invalid.
size_t utf8_seq_len(const uint8_t* p, size_t n) {
    uint8_t c = p[0];
    if (c < 0x80) return 1;
    size_t len;
    uint32_t cp;
    // The lead byte gives the length, and its low bits start the code point. A stray continuation
    // byte (0x80 to 0xBF) matches no pattern and is invalid.
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    else return 0;
    if (len > n) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (p[i] & 0x3F);
    }
    static const uint32_t min_cp[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, surrogates and values beyond Unicode. For example C0 80 decodes to 0
    // in two bytes, below the minimum of 0x80 for that length.
    if (cp < min_cp[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}
}  // namespace

mx::String utf8_until_zero(const uint8_t* data, size_t n) {
    size_t end = 0;
    while (end < n && data[end] != 0) ++end;
    for (size_t i = 0; i < end;) {
        size_t len = utf8_seq_len(data + i, end - i);
        // One bad sequence discards the whole text, including the valid part before it.
        if (!len) return "";
        i += len;
    }
    return mx::String(reinterpret_cast<const char*>(data), end);
}

size_t utf8_char_count(const mx::String& text, size_t bytes) {
    size_t count = 0;
    // Continuation bytes are not counted, so a character counts as soon as its lead byte lies
    // inside the range.
    for (size_t i = 0; i < bytes && i < text.size(); ++i)
        if ((uint8_t(text[i]) & 0xC0) != 0x80) ++count;
    return count;
}

std::vector<mx::String> text_lines(const mx::String& text) {
    std::vector<mx::String> lines;
    size_t pos = 0;
    // Empty lines in the middle are kept: "a\n\nb\n" gives "a", "" and "b", while an empty text
    // gives no line.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == mx::String::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

}  // namespace links
