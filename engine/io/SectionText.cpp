// Reader of the "[header]" / "key = value" line syntax of settings and scene files.
#include "engine/io/SectionText.h"

namespace mx {

namespace {

// Newline is left out on purpose: it ends a line or a value, so the callers that want it skipped
// test for it themselves. '\r' counts as blank, so files with CRLF line ends give the same texts
// as those with LF.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Works on the half-open range [b, e) and gives "" when it holds nothing but blanks. For "a = 1"
// the range 3 to 5 gives "1".
String trim(const String& s, size_t b, size_t e) {
    while (b < e && (is_blank(s[b]) || s[b] == '\n')) ++b;
    while (e > b && (is_blank(s[e - 1]) || s[e - 1] == '\n')) --e;
    return s.substr(b, e - b);
}

// Walks one value: strings with backslash escapes, and (), [], {} nesting. Stops at the
// first character for which `stop` is true outside strings at depth 0. npos when the text
// ends inside a string or a bracket.
template <class Stop>
size_t scan(const String& s, size_t pos, Stop stop) {
    // One counter serves the three bracket kinds. A closing bracket at depth 0 is plain text and
    // never takes the count below zero.
    int depth = 0;
    bool in_string = false;
    for (size_t i = pos; i < s.size(); ++i) {
        char c = s[i];
        if (in_string) {
            // Steps over the escaped character, so \" does not end the string. A backslash as the
            // last character moves i past the end with in_string still set, which gives npos
            // below.
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
            continue;
        }
        // Tested before the brackets are counted, so a header's own ']' can stop the scan at depth
        // 0. In `node groups=[ "UI" ]]` the first ']' meets depth 1 and lowers it to 0; the second
        // one stops.
        if (depth == 0 && stop(c)) return i;
        if (c == '"') in_string = true;
        else if (c == '(' || c == '[' || c == '{') ++depth;
        else if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
    }
    if (in_string || depth > 0) return String::npos;
    return s.size();
}

}  // namespace

// Moving to the end of the text makes the following next() give END instead of meeting the same
// bad text again. line_ keeps the line where the bad item began.
SectionReader::Kind SectionReader::fail(const String& message) {
    error_ = message;
    pos_ = text_.size();
    return FAILED;
}

// For a value, the end of the text is as good an end as a newline, so a last line without one is
// accepted. For a header it means the ']' was not found.
size_t SectionReader::scan_value(size_t pos, bool header) {
    size_t end = header ? scan(text_, pos, [](char c) { return c == ']'; })
                        : scan(text_, pos, [](char c) { return c == '\n'; });
    if (header && end == text_.size()) return String::npos;  // no closing bracket
    return end;
}

// Each turn of the loop handles one blank line, comment or item. pos_ moves through advance(),
// which counts the newlines passed, so cur_line_ stays in step with it; only fail() jumps without
// counting.
SectionReader::Kind SectionReader::next() {
    auto advance = [this](size_t to) {
        for (size_t i = pos_; i < to && i < text_.size(); ++i)
            if (text_[i] == '\n') ++cur_line_;
        pos_ = to;
    };
    while (pos_ < text_.size()) {
        size_t p = pos_;
        while (p < text_.size() && is_blank(text_[p])) ++p;
        advance(p);
        if (p >= text_.size()) break;
        char c = text_[p];
        if (c == '\n') {
            advance(p + 1);
            continue;
        }
        line_ = cur_line_;
        if (c == ';' || c == '#') {
            // Stops on the newline, not after it: the branch above consumes and counts it on the
            // next turn.
            size_t eol = text_.find('\n', p);
            advance(eol == String::npos ? text_.size() : eol);
            continue;
        }
        if (c == '[') {
            size_t end = scan_value(p + 1, true);
            if (end == String::npos) return fail("unterminated section header");
            header_ = trim(text_, p + 1, end);
            advance(end + 1);
            // After the ']' the line may hold blanks or a comment and nothing else: `[a] ; note`
            // passes, `[a] b = 1` fails.
            size_t q = pos_;
            while (q < text_.size() && is_blank(text_[q])) ++q;
            if (q < text_.size() && text_[q] != '\n' && text_[q] != ';' && text_[q] != '#')
                return fail("unexpected text after the section header");
            advance(q);
            if (header_.empty()) return fail("empty section header");
            return HEADER;
        }
        size_t eol = text_.find('\n', p);
        if (eol == String::npos) eol = text_.size();
        // The first '=' splits the line and must come before its end, or the '=' of a later line
        // would be taken. `a = "x=y"` gives the key a and the value "x=y" in its quotes.
        size_t eq = text_.find('=', p);
        if (eq == String::npos || eq > eol) return fail("expected key = value");
        key_ = trim(text_, p, eq);
        if (key_.empty()) return fail("missing key before '='");
        // Newlines inside a string or brackets do not end the value. ';' and '#' have no special
        // meaning here: after a value they stay in its text.
        size_t end = scan_value(eq + 1, false);
        if (end == String::npos) return fail("unterminated value of '" + key_ + "'");
        value_ = trim(text_, eq + 1, end);
        if (value_.empty()) return fail("missing value of '" + key_ + "'");
        advance(end);
        return KEY;
    }
    return END;
}

// Attributes are kept in the order of the text, repeated names included. On failure, those parsed
// before the bad one remain in `attributes`; on success `error` is not touched.
bool parse_header(const String& header, String& tag, std::vector<std::pair<String, Variant>>& attributes,
                  String& error) {
    attributes.clear();
    size_t p = 0, n = header.size();
    while (p < n && !is_blank(header[p]) && header[p] != '\n') ++p;
    tag = header.substr(0, p);
    for (;;) {
        while (p < n && (is_blank(header[p]) || header[p] == '\n')) ++p;
        if (p >= n) return true;
        size_t eq = header.find('=', p);
        if (eq == String::npos) {
            error = "expected name=value in [" + tag + "]";
            return false;
        }
        String name = trim(header, p, eq);
        // Also catches a word without a value: in `node a b=1` the name runs from a up to the '='
        // and becomes "a b", whose blank refuses it.
        if (name.empty() || name.find_first_of(" \t\"[]") != String::npos) {
            error = "bad attribute name in [" + tag + "]";
            return false;
        }
        size_t vb = eq + 1;
        while (vb < n && is_blank(header[vb])) ++vb;
        // A blank ends the value only outside strings and brackets, so "A B" and [ 1, 2 ] each
        // stay whole.
        size_t ve = scan(header, vb, [](char c) { return is_blank(c) || c == '\n'; });
        if (ve == String::npos || ve == vb) {
            error = "missing or unterminated value of '" + name + "'";
            return false;
        }
        Variant v;
        String err;
        if (!str_to_var(header.substr(vb, ve - vb), v, &err)) {
            error = "bad value of '" + name + "': " + err;
            return false;
        }
        attributes.emplace_back(name, v);
        p = ve;
    }
}

}  // namespace mx
