// String helpers `java`: character-indexed text operations over UTF-8 texts.
#include "src/lib/Lib_java.h"

#include <algorithm>
#include <vector>

#include "engine/core/Print.h"
#include "engine/core/TextEscapes.h"

using mx::Array;
using mx::String;
using mx::Variant;

namespace {

using mx::print_line;

// Searches, cuts, trims, replaces and upper-cases UTF-8 text, with positions given in characters
// although the strings themselves are searched and cut by byte. char_len decides where a character
// ends, CharIndex turns its answers into a table of offsets, and the methods that take or return a
// position convert through that table around the byte operation. replace_all, trim and the prefix
// and suffix tests need no table, as they report no position. Nothing is kept between calls: a
// CharIndex is built for one text and must not be used with another.
bool ascii_only(const String& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Bytes of the character starting at s[i]; a byte that does not start a well-formed
// sequence counts as one character, so every text has a defined length.
size_t char_len(const String& s, size_t i) {
    // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte such as 0xA9 matches no pattern and falls through to 1.
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts byte by byte; this check also keeps the
    // loop below from reading past the end.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Positions of characters as byte offsets: starts[i] is where character i begins;
// the last entry is the text's size. Texts of plain ASCII skip this (offset = index).
class CharIndex {
public:
    explicit CharIndex(const String& s) : ascii_(ascii_only(s)), size_(s.size()) {
        if (ascii_) return;
        for (size_t i = 0; i < s.size(); i += char_len(s, i)) starts_.push_back(i);
        // The closing entry lets offset(count()) give the end of the text, so a range that runs to
        // the last character needs no special case. It is also why count() subtracts 1.
        starts_.push_back(s.size());
    }
    int64_t count() const { return ascii_ ? int64_t(size_) : int64_t(starts_.size()) - 1; }
    // Byte offset of character `i` (0..count()).
    size_t offset(int64_t i) const { return ascii_ ? size_t(i) : starts_[size_t(i)]; }
    // Character index of a byte offset, or -1 when the offset is inside a character.
    int64_t index_of_offset(size_t off) const {
        if (ascii_) return int64_t(off);
        // starts_ is filled in ascending order, which the binary search relies on.
        auto it = std::lower_bound(starts_.begin(), starts_.end(), off);
        if (it == starts_.end() || *it != off) return -1;
        return int64_t(it - starts_.begin());
    }

private:
    bool ascii_;
    size_t size_;
    std::vector<size_t> starts_;
};

// First occurrence at or after byte `from` that starts on a character boundary.
int64_t find_char(const String& s, const String& token, const CharIndex& idx, size_t from) {
    while (from <= s.size()) {
        size_t pos = s.find(token, from);
        if (pos == String::npos) return -1;
        int64_t ci = idx.index_of_offset(pos);
        if (ci >= 0) return ci;
        // The match began inside a character, which can happen when the token starts with a
        // continuation byte. Stepping one byte on, not a whole token, keeps overlapping candidates
        // in play.
        from = pos + 1;
    }
    return -1;
}

// `n` must come from char_len for the same `i`. The mask keeps the payload bits of the first byte,
// and each later byte adds six: C3 A9 gives 3, then 3 * 64 + 41 = 233 (0xE9).
uint32_t decode(const String& s, size_t i, size_t n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (n == 1) return c;
    uint32_t cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return cp;
}

// Upper case for the Latin, Greek and Cyrillic letters the titles' texts use.
uint32_t upper(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0x80) return c;
    // 0xF7 is the division sign, which sits among the lower-case letters but has no upper case.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        // In this block upper and lower case are neighbours, mostly with the lower case on the odd
        // code (0x101 -> 0x100). In these two ranges the lower case is even instead, so 0x17A ->
        // 0x179.
        bool odd_lower = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (odd_lower) return (c & 1) ? c : c - 1;
        return (c & 1) ? c - 1 : c;
    }
    // 0x3C2, the final sigma, is left alone because the code 32 below it is not a letter.
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

}  // namespace

MX_REGISTER_CLASS(Lib_java)

void Lib_java::_bind(mx::ClassBinder<Lib_java>& b) {
    b.method("substring", &Lib_java::substring);
    b.method("trim", &Lib_java::trim);
    b.method("replace", &Lib_java::replace);
    b.method("length", &Lib_java::length);
    b.method("startsWith", &Lib_java::startsWith);
    b.method("endsWith", &Lib_java::endsWith);
    // The Variant forms are bound under the plain names, so a call by name with a non-string
    // argument gets -1.
    b.method("indexOf", &Lib_java::indexOf_v);
    b.method("indexOf2", &Lib_java::indexOf2);
    b.method("lastIndexOf", &Lib_java::lastIndexOf_v);
    b.method("truncLastChar", &Lib_java::truncLastChar);
    b.method("truncFixedLen2Array", &Lib_java::truncFixedLen2Array);
    b.method("toUpperCase", &Lib_java::toUpperCase);
    b.method("test", &Lib_java::test);
}

String Lib_java::substring(const String& s, int beginIndex, int endIndex) const {
    CharIndex idx(s);
    int64_t n = idx.count();
    if (beginIndex < 0 || beginIndex >= n) return "";
    int64_t end = endIndex;
    // Tested before the range checks, which would otherwise answer "" for it. With "hello", (1, 3)
    // gives "el", (3, 2) gives "lo" and (3, 1) gives "".
    if (end == int64_t(beginIndex) - 1) {
        end = n;
    } else {
        if (end > n) end = n;
        if (end <= beginIndex) return "";
    }
    size_t b = idx.offset(beginIndex);
    return s.substr(b, idx.offset(end) - b);
}

String Lib_java::trim(const String& s) const {
    // Bytes are compared as unsigned: as signed values, the bytes of non-ASCII characters could be
    // negative and would be trimmed as if they were blanks.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

String Lib_java::replace(const String& s, const String& token, const String& replacement) const {
    return replace_all(s, token, replacement);
}

String Lib_java::replace_all(const String& s, const String& token, const String& replacement) {
    // An empty token would match at every position without moving `from` on, and the loop would
    // not end.
    if (token.empty()) return s;
    String out;
    out.reserve(s.size());
    size_t from = 0;
    // The search resumes after the matched token in the source, so inserted text is not searched
    // again: replacing "aa" by "b" in "aaa" gives "ba".
    for (size_t pos; (pos = s.find(token, from)) != String::npos; from = pos + token.size()) {
        out.append(s, from, pos - from);
        out += replacement;
    }
    out.append(s, from, String::npos);
    return out;
}

int Lib_java::length(const String& s) const { return int(CharIndex(s).count()); }

bool Lib_java::startsWith(const String& s, const String& token) const {
    return s.size() >= token.size() && s.compare(0, token.size(), token) == 0;
}

bool Lib_java::endsWith(const String& s, const String& token) const {
    return s.size() >= token.size() && s.compare(s.size() - token.size(), token.size(), token) == 0;
}

int Lib_java::indexOf(const String& s, const String& token) const {
    if (token.empty()) return -1;
    return int(find_char(s, token, CharIndex(s), 0));
}

int Lib_java::indexOf2(const String& s, const String& token, int fromIndex) const {
    if (token.empty()) return -1;
    CharIndex idx(s);
    if (fromIndex < 0) fromIndex = 0;
    // A start equal to the length is allowed and simply finds nothing; beyond it there is no
    // offset to look up.
    if (fromIndex > idx.count()) return -1;
    return int(find_char(s, token, idx, idx.offset(fromIndex)));
}

int Lib_java::lastIndexOf(const String& s, const String& token) const {
    if (token.empty() || s.size() < token.size()) return -1;
    CharIndex idx(s);
    size_t pos = s.rfind(token);
    while (pos != String::npos) {
        int64_t ci = idx.index_of_offset(pos);
        if (ci >= 0) return int(ci);
        if (pos == 0) break;
        // Searching again from one byte earlier moves on to the previous candidate when this one
        // starts inside a character.
        pos = s.rfind(token, pos - 1);
    }
    return -1;
}

int Lib_java::indexOf_v(const Variant& s, const Variant& token) const {
    if (!s.is_string() || !token.is_string()) return -1;
    return indexOf(s.as_string_ref(), token.as_string_ref());
}

int Lib_java::lastIndexOf_v(const Variant& s, const Variant& token) const {
    if (!s.is_string() || !token.is_string()) return -1;
    return lastIndexOf(s.as_string_ref(), token.as_string_ref());
}

String Lib_java::truncLastChar(const String& s, const String& character) const {
    String t = trim(s);
    if (character.empty() || !endsWith(t, character)) return t;
    CharIndex idx(t);
    // `t` ends with a non-empty token here, so it has at least one character and the index cannot
    // go below 0. One character goes even if `character` is longer.
    return t.substr(0, idx.offset(idx.count() - 1));
}

Array Lib_java::truncFixedLen2Array(const String& s, int len) const {
    Array out;
    CharIndex idx(s);
    int64_t n = idx.count();
    // A text that fits, an empty text and a length below 1 all give a list with the whole text as
    // its one piece.
    if (len < 1 || n <= len) {
        out.push_back(s);
        return out;
    }
    for (int64_t i = 0; i < n; i += len) {
        int64_t e = std::min<int64_t>(n, i + len);
        out.push_back(s.substr(idx.offset(i), idx.offset(e) - idx.offset(i)));
    }
    return out;
}

String Lib_java::toUpperCase(const String& s) const { return to_upper(s); }

String Lib_java::to_upper(const String& s) {
    String out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        size_t n = char_len(s, i);
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Decoding a stray byte would take it for a code point from 0x80 to 0xFF and write it back
        // as two bytes.
        if (n == 1 && c >= 0x80) {
            out += char(c);  // stray byte: kept as it is
        } else {
            mx::utf8_append(out, upper(decode(s, i, n)));
        }
        i += n;
    }
    return out;
}

void Lib_java::test() const {
    print_line("endsWith(ciao,ao)=" + mx::str(endsWith("ciao", "ao")));
    print_line("endsWith(ciao,cia)=" + mx::str(endsWith("ciao", "cia")));
}

int64_t Lib_java::text_to_int(const String& s) {
    int64_t value = 0;
    bool negative = false;
    for (char c : s) {
        if (c == '.') break;
        if (c >= '0' && c <= '9') {
            // Once the value is too large for another digit to be sure to fit, further digits are
            // dropped instead of overflowing, so an overlong number keeps its leading digits.
            if (value < (INT64_MAX - 9) / 10) value = value * 10 + (c - '0');
        } else if (c == '-' && value == 0) {
            // Leading zeros leave the value at 0, so "0-5" gives -5, while the sign in "5-3" is
            // skipped and gives 53.
            negative = !negative;
        }
    }
    return negative ? -value : value;
}
