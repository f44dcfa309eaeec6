#include "engine/core/Print.h"

#include <cstdio>

namespace mx {

namespace {

// Length of the valid UTF-8 sequence at p (shortest form, no surrogates, at most
// U+10FFFF); 0 when the bytes there are not one.
size_t utf8_sequence(const unsigned char* p, const unsigned char* end) {
    unsigned char c = p[0];
    size_t n = c < 0xc2 ? 0 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : c < 0xf5 ? 4 : 0;
    if (n == 0 || size_t(end - p) < n) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xc0) != 0x80) return 0;
    if (c == 0xe0 && p[1] < 0xa0) return 0;   // overlong
    if (c == 0xed && p[1] >= 0xa0) return 0;  // surrogate
    if (c == 0xf0 && p[1] < 0x90) return 0;   // overlong
    if (c == 0xf4 && p[1] >= 0x90) return 0;  // above U+10FFFF
    return n;
}

// The line as it is when it is valid UTF-8; else each byte outside a valid sequence as
// "\xHH", so text from files and replies never reaches the terminal as stray bytes.
void write_text(const std::string& line, std::FILE* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const auto* end = p + line.size();
    const unsigned char* run = p;
    while (p < end) {
        if (*p < 0x80) {
            ++p;
            continue;
        }
        if (size_t n = utf8_sequence(p, end)) {
            p += n;
            continue;
        }
        std::fwrite(run, 1, size_t(p - run), out);
        static const char* hex = "0123456789abcdef";
        char esc[4] = {'\\', 'x', hex[*p >> 4], hex[*p & 15]};
        std::fwrite(esc, 1, 4, out);
        run = ++p;
    }
    std::fwrite(run, 1, size_t(end - run), out);
}

}  // namespace

void print_line(const std::string& line) {
    write_text(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void print_error(const std::string& line) {
    write_text(line, stderr);
    std::fputc('\n', stderr);
}

}  // namespace mx
