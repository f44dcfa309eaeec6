// UTF-8 encoding and the backslash escapes shared by the JSON and var-text readers.
#pragma once

#include <cstdint>

#include "engine/core/Variant.h"

namespace mx {

// Appends one code point as UTF-8 (as given: no replacement of surrogates).
inline void utf8_append(String& out, uint32_t cp) {
    char buf[4];
    size_t n;
    if (cp < 0x80) {
        buf[0] = char(cp);
        n = 1;
    } else if (cp < 0x800) {
        buf[0] = char(0xC0 | (cp >> 6));
        buf[1] = char(0x80 | (cp & 0x3F));
        n = 2;
    } else if (cp < 0x10000) {
        buf[0] = char(0xE0 | (cp >> 12));
        buf[1] = char(0x80 | ((cp >> 6) & 0x3F));
        buf[2] = char(0x80 | (cp & 0x3F));
        n = 3;
    } else {
        buf[0] = char(0xF0 | (cp >> 18));
        buf[1] = char(0x80 | ((cp >> 12) & 0x3F));
        buf[2] = char(0x80 | ((cp >> 6) & 0x3F));
        buf[3] = char(0x80 | (cp & 0x3F));
        n = 4;
    }
    out.append(buf, n);
}

enum class EscapeResult { OK, UNTERMINATED, BAD_HEX, LONE_SURROGATE, BAD_ESCAPE };

namespace escapes_detail {
inline bool hex4(const char*& p, const char* end, uint32_t& v) {
    if (end - p < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
        char c = p[i];
        v <<= 4;
        if (c >= '0' && c <= '9') v |= uint32_t(c - '0');
        else if (c >= 'a' && c <= 'f') v |= uint32_t(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v |= uint32_t(c - 'A' + 10);
        else return false;
    }
    p += 4;
    return true;
}
}  // namespace escapes_detail

// One escape after its backslash (`p` just past it): \" \\ \/ \n \t \r \b \f and \uXXXX
// with surrogate pairs, appended to `out`. On failure `p` is left where the fault is
// (on the escape letter for an unknown escape).
inline EscapeResult decode_escape(const char*& p, const char* end, String& out) {
    if (p >= end) return EscapeResult::UNTERMINATED;
    char esc = *p++;
    switch (esc) {
        case '"': out += '"'; return EscapeResult::OK;
        case '\\': out += '\\'; return EscapeResult::OK;
        case '/': out += '/'; return EscapeResult::OK;
        case 'n': out += '\n'; return EscapeResult::OK;
        case 't': out += '\t'; return EscapeResult::OK;
        case 'r': out += '\r'; return EscapeResult::OK;
        case 'b': out += '\b'; return EscapeResult::OK;
        case 'f': out += '\f'; return EscapeResult::OK;
        case 'u': {
            uint32_t cp;
            if (!escapes_detail::hex4(p, end, cp)) return EscapeResult::BAD_HEX;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                uint32_t lo;
                if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return EscapeResult::LONE_SURROGATE;
                p += 2;
                if (!escapes_detail::hex4(p, end, lo)) return EscapeResult::BAD_HEX;
                if (lo < 0xDC00 || lo > 0xDFFF) return EscapeResult::LONE_SURROGATE;
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                return EscapeResult::LONE_SURROGATE;
            }
            utf8_append(out, cp);
            return EscapeResult::OK;
        }
        default:
            --p;
            return EscapeResult::BAD_ESCAPE;
    }
}

}  // namespace mx
