// JSON printing and parsing: a single pass over the bytes in each direction, building
// the engine's containers directly.
#include "engine/core/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/VariantData.h"

namespace mx {

// ---- printing ---------------------------------------------------------------------------------

namespace {

// Bytes that need an escape inside a JSON string: control characters, '"' and '\'.
struct EscapeTable {
    bool needs[256] = {};
    constexpr EscapeTable() {
        for (int c = 0; c < 0x20; ++c) needs[c] = true;
        needs[int('"')] = true;
        needs[int('\\')] = true;
    }
};
constexpr EscapeTable ESCAPES;

void append_json_string(String& out, const char* s, size_t n) {
    out += '"';
    size_t run = 0;  // start of the bytes not yet copied
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!ESCAPES.needs[c]) continue;
        out.append(s + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default: {
                static const char* hex = "0123456789abcdef";
                char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out.append(u, 6);
            }
        }
    }
    out.append(s + run, n - run);
    out += '"';
}

void append_json_string(String& out, const String& s) { append_json_string(out, s.data(), s.size()); }

void append_json_real(String& out, double r) {
    if (!std::isfinite(r)) {
        out += "null";
        return;
    }
    char buf[32];
    std::to_chars_result res;
    if (r == std::trunc(r) && std::fabs(r) < 1e17) res = std::to_chars(buf, buf + sizeof(buf), int64_t(r));
    else res = std::to_chars(buf, buf + sizeof(buf), r);
    out.append(buf, res.ptr);
}

class JsonPrinter {
public:
    JsonPrinter(String& out, const String& indent, bool sort_keys)
        : out_(out), indent_(indent), pretty_(!indent.empty()), sort_(sort_keys) {}

    void value(const Variant& v, int depth) {
        using T = Variant::Type;
        switch (v.get_type()) {
            case T::NIL: out_ += "null"; break;
            case T::BOOL: out_ += VariantAccess::b(v) ? "true" : "false"; break;
            case T::INT: {
                char buf[24];
                auto r = std::to_chars(buf, buf + sizeof(buf), VariantAccess::i(v));
                out_.append(buf, r.ptr);
                break;
            }
            case T::REAL: append_json_real(out_, VariantAccess::r(v)); break;
            case T::STRING: append_json_string(out_, VariantAccess::boxed<String>(v)); break;
            case T::ARRAY: {
                const auto& items = VariantAccess::array(v).items();
                if (items.empty() || depth >= MAX_WALK_DEPTH) {
                    out_ += "[]";
                    break;
                }
                out_ += '[';
                for (size_t i = 0; i < items.size(); ++i) {
                    if (i) out_ += ',';
                    newline(depth + 1);
                    value(items[i], depth + 1);
                }
                newline(depth);
                out_ += ']';
                break;
            }
            case T::DICTIONARY: {
                const auto& entries = VariantAccess::dict_data(VariantAccess::dict(v))->entries;
                if (entries.empty() || depth >= MAX_WALK_DEPTH) {
                    out_ += "{}";
                    break;
                }
                out_ += '{';
                if (sort_) {
                    std::vector<std::pair<String, const Variant*>> sorted;
                    sorted.reserve(entries.size());
                    for (const auto& e : entries) sorted.emplace_back(str(e.first), &e.second);
                    std::stable_sort(sorted.begin(), sorted.end(),
                                     [](const auto& a, const auto& b) { return a.first < b.first; });
                    for (size_t i = 0; i < sorted.size(); ++i) {
                        if (i) out_ += ',';
                        newline(depth + 1);
                        append_json_string(out_, sorted[i].first);
                        out_ += pretty_ ? ": " : ":";
                        value(*sorted[i].second, depth + 1);
                    }
                } else {
                    for (size_t i = 0; i < entries.size(); ++i) {
                        if (i) out_ += ',';
                        newline(depth + 1);
                        const Variant& k = entries[i].first;
                        if (k.get_type() == T::STRING) append_json_string(out_, VariantAccess::boxed<String>(k));
                        else append_json_string(out_, str(k));
                        out_ += pretty_ ? ": " : ":";
                        value(entries[i].second, depth + 1);
                    }
                }
                newline(depth);
                out_ += '}';
                break;
            }
            default: append_json_string(out_, str(v)); break;
        }
    }

private:
    String& out_;
    const String& indent_;
    bool pretty_;
    bool sort_;

    void newline(int depth) {
        if (!pretty_) return;
        out_ += '\n';
        for (int i = 0; i < depth; ++i) out_ += indent_;
    }
};

}  // namespace

String JSON::print(const Variant& v, const String& indent, bool sort_keys) {
    String out;
    JsonPrinter(out, indent, sort_keys).value(v, 0);
    return out;
}

// ---- parsing ----------------------------------------------------------------------------------

namespace {

struct ParseTables {
    uint8_t space[256] = {};
    uint8_t string_stop[256] = {};  // '"', '\' and control characters end a plain run
    constexpr ParseTables() {
        space[int(' ')] = space[int('\t')] = space[int('\n')] = space[int('\r')] = 1;
        for (int c = 0; c < 0x20; ++c) string_stop[c] = 1;
        string_stop[int('"')] = string_stop[int('\\')] = 1;
    }
};
constexpr ParseTables TABLES;

class JsonParser {
public:
    explicit JsonParser(const String& text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

    JSONParseResult run() {
        JSONParseResult res;
        Variant v;
        skip();
        if (p_ >= end_) {
            fail("empty text, expected a JSON value");
        } else if (value(v, 0)) {
            skip();
            if (p_ < end_) fail("unexpected text after the JSON value");
        }
        if (!err_.empty()) {
            res.error = ERR_PARSE_ERROR;
            res.error_line = line_of(err_pos_);
            res.error_string = err_;
            return res;
        }
        res.result = std::move(v);
        return res;
    }

private:
    const char* begin_;
    const char* p_;
    const char* end_;
    String err_;
    const char* err_pos_ = nullptr;
    // Scratch stacks: elements of the open containers, moved into exact-size storage
    // when each container closes.
    std::vector<Variant> items_;
    std::vector<Dictionary::Entry> entries_;
    String scratch_;

    int line_of(const char* pos) const {
        return 1 + int(std::count(begin_, std::min(pos, end_), '\n'));
    }

    bool fail(const char* msg) {
        if (err_.empty()) {
            err_ = msg;
            err_pos_ = p_;
        }
        return false;
    }

    void skip() {
        while (p_ < end_ && TABLES.space[static_cast<unsigned char>(*p_)]) ++p_;
    }

    bool literal(const char* word, size_t n) {
        if (size_t(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return fail("unknown word, expected a JSON value");
        p_ += n;
        return true;
    }

    bool number(Variant& out) {
        const char* start = p_;
        const char* q = p_;
        if (q < end_ && *q == '-') ++q;
        if (q >= end_) return fail("bad number");
        if (*q == '0') {
            ++q;
            if (q < end_ && *q >= '0' && *q <= '9') {
                p_ = q;
                return fail("leading zero in a number");
            }
        } else if (*q >= '1' && *q <= '9') {
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
        } else {
            p_ = q;
            return fail("bad number");
        }
        bool has_exp = false;
        if (q < end_ && *q == '.') {
            ++q;
            const char* d = q;
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
            if (q == d) {
                p_ = q;
                return fail("expected digits after the decimal point");
            }
        }
        if (q < end_ && (*q == 'e' || *q == 'E')) {
            has_exp = true;
            ++q;
            if (q < end_ && (*q == '+' || *q == '-')) ++q;
            const char* d = q;
            while (q < end_ && *q >= '0' && *q <= '9') ++q;
            if (q == d) {
                p_ = q;
                return fail("expected digits in the exponent");
            }
        }
        double r = 0;
        auto res = std::from_chars(start, q, r);
        if (res.ec == std::errc::result_out_of_range) {
            // Beyond the range of a double: infinity, or zero for a tiny value.
            bool tiny = false;
            if (has_exp) {
                for (const char* c = start; c < q; ++c) {
                    if ((*c == 'e' || *c == 'E') && c + 1 < q && c[1] == '-') tiny = true;
                }
            }
            r = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            if (*start == '-') r = -r;
        } else if (res.ec != std::errc() || res.ptr != q) {
            return fail("bad number");
        }
        out = Variant(r);
        p_ = q;
        return true;
    }

    bool hex4(uint32_t& v) {
        if (end_ - p_ < 4) return fail("bad \\u escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = p_[i];
            v <<= 4;
            if (c >= '0' && c <= '9') v |= uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f') v |= uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= uint32_t(c - 'A' + 10);
            else return fail("bad \\u escape");
        }
        p_ += 4;
        return true;
    }

    static void append_utf8(String& out, uint32_t cp) {
        char buf[4];
        int n;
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
        out.append(buf, size_t(n));
    }

    // At the opening quote. Plain runs are copied in one piece; the common string without
    // escapes becomes its value with a single copy.
    bool string(Variant& out) {
        ++p_;
        const char* run = p_;
        while (p_ < end_ && !TABLES.string_stop[static_cast<unsigned char>(*p_)]) ++p_;
        if (p_ < end_ && *p_ == '"') {
            out = Variant(std::string_view(run, size_t(p_ - run)));
            ++p_;
            return true;
        }
        String& s = scratch_;
        s.assign(run, size_t(p_ - run));
        while (true) {
            if (p_ >= end_) return fail("unterminated string");
            unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                out = Variant(s);
                return true;
            }
            if (c < 0x20) return fail(c == '\n' ? "unterminated string" : "control character in a string");
            if (c != '\\') {
                run = p_;
                while (p_ < end_ && !TABLES.string_stop[static_cast<unsigned char>(*p_)]) ++p_;
                s.append(run, size_t(p_ - run));
                continue;
            }
            ++p_;
            if (p_ >= end_) return fail("unterminated string");
            char esc = *p_++;
            switch (esc) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'n': s += '\n'; break;
                case 't': s += '\t'; break;
                case 'r': s += '\r'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'u': {
                    uint32_t cp;
                    if (!hex4(cp)) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t lo;
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("lone surrogate in a \\u escape");
                        p_ += 2;
                        if (!hex4(lo)) return false;
                        if (lo < 0xDC00 || lo > 0xDFFF) return fail("lone surrogate in a \\u escape");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return fail("lone surrogate in a \\u escape");
                    }
                    append_utf8(s, cp);
                    break;
                }
                default: --p_; return fail("bad escape in a string");
            }
        }
    }

    bool array(Variant& out, int depth) {
        ++p_;
        size_t base = items_.size();
        skip();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            out = Variant(Array());
            return true;
        }
        while (true) {
            // Nested values use the same stacks, so each element is parsed aside first.
            Variant item;
            if (!value(item, depth + 1)) return false;
            items_.push_back(std::move(item));
            skip();
            if (p_ >= end_) return fail("unterminated array, expected ',' or ']'");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == ']') {
                ++p_;
                break;
            }
            return fail("expected ',' or ']' in an array");
        }
        std::vector<Variant> items(std::make_move_iterator(items_.begin() + long(base)),
                                   std::make_move_iterator(items_.end()));
        items_.resize(base);
        out = Variant(Array(std::move(items)));
        return true;
    }

    bool object(Variant& out, int depth) {
        ++p_;
        size_t base = entries_.size();
        skip();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            out = Variant(Dictionary());
            return true;
        }
        while (true) {
            skip();
            if (p_ >= end_) return fail("unterminated object, expected a key");
            if (*p_ != '"') return fail("expected a string key in an object");
            Variant key, item;
            if (!string(key)) return false;
            skip();
            if (p_ >= end_ || *p_ != ':') return fail("expected ':' after an object key");
            ++p_;
            if (!value(item, depth + 1)) return false;
            entries_.emplace_back(std::move(key), std::move(item));
            skip();
            if (p_ >= end_) return fail("unterminated object, expected ',' or '}'");
            if (*p_ == ',') {
                ++p_;
                continue;
            }
            if (*p_ == '}') {
                ++p_;
                break;
            }
            return fail("expected ',' or '}' in an object");
        }
        Dictionary d;
        DictionaryData* dd = VariantAccess::dict_data(d);
        dd->entries.reserve(entries_.size() - base);
        for (size_t i = base; i < entries_.size(); ++i) {
            dd->insert_or_assign(std::move(entries_[i].first), std::move(entries_[i].second));
        }
        entries_.resize(base);
        out = Variant(d);
        return true;
    }

    bool value(Variant& out, int depth) {
        skip();
        if (p_ >= end_) return fail("unexpected end of text, expected a JSON value");
        switch (*p_) {
            case '"': return string(out);
            case '{':
                if (depth >= JSON::MAX_DEPTH) return fail("too deep: more than 512 nested levels");
                return object(out, depth);
            case '[':
                if (depth >= JSON::MAX_DEPTH) return fail("too deep: more than 512 nested levels");
                return array(out, depth);
            case 't':
                if (!literal("true", 4)) return false;
                out = Variant(true);
                return true;
            case 'f':
                if (!literal("false", 5)) return false;
                out = Variant(false);
                return true;
            case 'n':
                if (!literal("null", 4)) return false;
                out = Variant();
                return true;
            default:
                if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9')) return number(out);
                return fail("unexpected character, expected a JSON value");
        }
    }
};

}  // namespace

JSONParseResult JSON::parse(const String& text) { return JsonParser(text).run(); }

}  // namespace mx
