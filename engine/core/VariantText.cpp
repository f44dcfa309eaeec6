// The two text forms of a Variant: str() for display and the typed var-text form
// read and written by the settings store and the scene files.
#include <charconv>
#include <cstdio>
#include <limits>

#include "engine/core/Object.h"
#include "engine/core/TextEscapes.h"
#include "engine/core/VariantData.h"

namespace mx {

// ---- display form -----------------------------------------------------------------------------

String real_to_text(double v) {
    // NaN is tested first because it compares unequal to itself, so the whole-number test below
    // would send it on to the fixed-point branch.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    // Large enough for the longest double in fixed notation: about 309 digits, a sign and the
    // terminator.
    char buf[400];
    if (v == std::trunc(v)) {
        // Below 1e18 a whole number fits an int64_t, so the cast is well defined and the digits
        // are exact. It also turns -0.0 into "0". Larger whole values go through "%.0f", which
        // writes the digits in full with no exponent.
        if (std::fabs(v) < 1e18) {
            auto r = std::to_chars(buf, buf + sizeof(buf), int64_t(v));
            return String(buf, r.ptr);
        }
        int n = std::snprintf(buf, sizeof(buf), "%.0f", v);
        return String(buf, size_t(n));
    }
    // Fractions are rounded to six places and then trimmed: 0.1 + 0.2 gives "0.300000", the last
    // character that is not '0' is the 3, and "0.3" remains. When rounding leaves nothing after
    // the point, as with 2.9999999 giving "3.000000", the last such character is the point itself,
    // so the point goes too and "3" remains.
    int n = std::snprintf(buf, sizeof(buf), "%.6f", v);
    String s(buf, size_t(n));
    size_t dot = s.find('.');
    if (dot != String::npos) {
        size_t last = s.find_last_not_of('0');
        s.erase(last == dot ? dot : last + 1);
    }
    // A tiny negative value such as -0.0000001 prints as "-0.000000" and is trimmed to "-0"; the
    // sign is dropped for display.
    if (s == "-0") s = "0";
    return s;
}

namespace {

void append_str(String& out, const Variant& v, int depth);

void append_real(String& out, double r) { out += real_to_text(r); }

// Appends the display form of v to out, calling itself for the elements of containers with depth
// one higher. The result is meant for reading by people: texts inside containers get no quotes or
// escapes, so ["a, b"] shows as [a, b] and cannot be told apart from two elements.
void append_str(String& out, const Variant& v, int depth) {
    using T = Variant::Type;
    switch (v.get_type()) {
        case T::NIL: out += "Null"; break;
        case T::BOOL: out += VariantAccess::b(v) ? "True" : "False"; break;
        case T::INT: {
            char buf[24];
            auto r = std::to_chars(buf, buf + sizeof(buf), VariantAccess::i(v));
            out.append(buf, r.ptr);
            break;
        }
        case T::REAL: append_real(out, VariantAccess::r(v)); break;
        case T::STRING: out += VariantAccess::boxed<String>(v); break;
        case T::VECTOR2: {
            Vector2 p = VariantAccess::v2(v);
            out += '(';
            append_real(out, p.x);
            out += ", ";
            append_real(out, p.y);
            out += ')';
            break;
        }
        case T::VECTOR3: {
            const Vector3& p = VariantAccess::boxed<Vector3>(v);
            out += '(';
            append_real(out, p.x);
            out += ", ";
            append_real(out, p.y);
            out += ", ";
            append_real(out, p.z);
            out += ')';
            break;
        }
        case T::RECT2: {
            const Rect2& p = VariantAccess::boxed<Rect2>(v);
            out += '(';
            append_real(out, p.position.x);
            out += ", ";
            append_real(out, p.position.y);
            out += ", ";
            append_real(out, p.size.x);
            out += ", ";
            append_real(out, p.size.y);
            out += ')';
            break;
        }
        case T::COLOR: {
            // Unlike the vectors, a color is written without brackets and without spaces after the
            // commas, for example "1,0,0,1".
            const Color& c = VariantAccess::boxed<Color>(v);
            append_real(out, c.r);
            out += ',';
            append_real(out, c.g);
            out += ',';
            append_real(out, c.b);
            out += ',';
            append_real(out, c.a);
            break;
        }
        case T::BYTE_ARRAY: {
            out += '[';
            bool first = true;
            for (uint8_t b : VariantAccess::boxed<PackedByteArray>(v)) {
                if (!first) out += ", ";
                first = false;
                out += std::to_string(b);
            }
            out += ']';
            break;
        }
        case T::ARRAY: {
            // The outermost container has depth 0, so a container at depth 512 is still written
            // out and one nested deeper becomes "[...]". This is what ends the walk when an array
            // holds itself.
            if (depth > MAX_WALK_DEPTH) {
                out += "[...]";
                break;
            }
            out += '[';
            bool first = true;
            for (const Variant& e : VariantAccess::array(v)) {
                if (!first) out += ", ";
                first = false;
                append_str(out, e, depth + 1);
            }
            out += ']';
            break;
        }
        case T::DICTIONARY: {
            if (depth > MAX_WALK_DEPTH) {
                out += "{...}";
                break;
            }
            out += '{';
            bool first = true;
            // Entries come out in the dictionary's insertion order. Keys pass through the same
            // function as values, so a text key is shown unquoted: {a:1, b:2}.
            for (const auto& [k, val] : VariantAccess::dict(v)) {
                if (!first) out += ", ";
                first = false;
                append_str(out, k, depth + 1);
                out += ':';
                append_str(out, val, depth + 1);
            }
            out += '}';
            break;
        }
        case T::OBJECT: {
            // The Variant can outlive the object it refers to, so the lookup may give null and
            // must be checked before to_string() is called.
            Object* o = v.to_object();
            out += o ? o->to_string() : String("[Deleted Object]");
            break;
        }
        default: break;
    }
}

}  // namespace

String str(const Variant& v) {
    // A text is its own display form, so it is returned directly without building a second buffer.
    if (v.get_type() == Variant::STRING) return VariantAccess::boxed<String>(v);
    String out;
    append_str(out, v, 0);
    return out;
}

// ---- var-text form: writing -------------------------------------------------------------------
// Res( "path" ) has no value type of its own: it reads as the Dictionary {"__res__": "path"}
// (the scene loader turns it into the loaded resource), and that dictionary writes back as
// Res( "path" ). Objects have no var-text form and write as null.

namespace {

// Both directions depend on this key: is_res_marker() looks for it when writing, and value()
// stores the path under it when reading Res( ... ). They must keep agreeing, or a resource
// reference would no longer survive a round trip.
constexpr const char* RES_KEY = "__res__";

// Shortest text that reads back as the same double ("64", "0.1", "1e+20").
void append_shortest(String& out, double r) {
    // The words written here for NaN and the infinities are the ones VarTextReader::number()
    // accepts, so the two must change together.
    if (std::isnan(r)) {
        out += "nan";
        return;
    }
    if (std::isinf(r)) {
        out += r > 0 ? "inf" : "-inf";
        return;
    }
    char buf[32];
    // Without a precision argument, to_chars picks the shortest digits that still identify the
    // double, at most 24 characters. It writes no terminator, so the text is appended by its end
    // pointer.
    auto res = std::to_chars(buf, buf + sizeof(buf), r);
    out.append(buf, res.ptr);
}

// A real always carries a point or an exponent so that it reads back as a real.
void append_var_real(String& out, double r) {
    // out may already hold earlier text with points or letters in it, so the search below has to
    // begin where this number begins.
    size_t start = out.size();
    append_shortest(out, r);
    // 64.0 comes out as "64", which would read back as an INT, so it becomes "64.0". Text such as
    // "1e+20" has an 'e' and stays as it is; the 'n' and 'i' in the set keep "nan" and "inf" from
    // getting a ".0" that the reader would reject.
    if (out.find_first_of(".eni", start) == String::npos) out += ".0";
}

void append_quoted(String& out, const String& s) {
    out += '"';
    // The bytes are taken as unsigned so that UTF-8 bytes from 0x80 up do not look negative and
    // fall into the control character case; they are copied through unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof(buf), "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

// True for a dictionary with exactly one entry whose key is RES_KEY and whose value is a text.
// With a second entry, or a value of another type, the dictionary is written in the ordinary form,
// so nothing in it is lost.
bool is_res_marker(const Dictionary& d) {
    if (d.size() != 1) return false;
    const auto& e = d.entry_at(0);
    return e.first.is_string() && e.first.as_string_ref() == RES_KEY && e.second.is_string();
}

// Appends the var-text form of v to out. Each form written here has its counterpart in
// VarTextReader::value(), so a change to a name, bracket or separator must be made in both places.
void append_var(String& out, const Variant& v, int depth) {
    using T = Variant::Type;
    auto reals = [&out](const char* name, std::initializer_list<double> l) {
        out += name;
        out += "( ";
        bool first = true;
        for (double r : l) {
            if (!first) out += ", ";
            first = false;
            // Components are written without a forced ".0", so Vector2(1, 2.5) gives "Vector2( 1,
            // 2.5 )". The type name already says they are reals, and the reader converts each one
            // with to_real().
            append_shortest(out, r);
        }
        out += " )";
    };
    switch (v.get_type()) {
        case T::NIL: out += "null"; break;
        case T::BOOL: out += VariantAccess::b(v) ? "true" : "false"; break;
        case T::INT: out += std::to_string(VariantAccess::i(v)); break;
        case T::REAL: append_var_real(out, VariantAccess::r(v)); break;
        case T::STRING: append_quoted(out, VariantAccess::boxed<String>(v)); break;
        case T::VECTOR2: {
            Vector2 p = VariantAccess::v2(v);
            reals("Vector2", {p.x, p.y});
            break;
        }
        case T::VECTOR3: {
            const Vector3& p = VariantAccess::boxed<Vector3>(v);
            reals("Vector3", {p.x, p.y, p.z});
            break;
        }
        case T::RECT2: {
            const Rect2& p = VariantAccess::boxed<Rect2>(v);
            reals("Rect2", {p.position.x, p.position.y, p.size.x, p.size.y});
            break;
        }
        case T::COLOR: {
            const Color& c = VariantAccess::boxed<Color>(v);
            reals("Color", {c.r, c.g, c.b, c.a});
            break;
        }
        case T::BYTE_ARRAY: {
            const auto& b = VariantAccess::boxed<PackedByteArray>(v);
            out += "PoolByteArray( ";
            for (size_t i = 0; i < b.size(); ++i) {
                if (i) out += ", ";
                out += std::to_string(b[i]);
            }
            // The opening text already ends in a space, so an empty array closes with a bare
            // bracket and gives "PoolByteArray( )".
            out += b.empty() ? ")" : " )";
            break;
        }
        case T::ARRAY: {
            const Array& a = VariantAccess::array(v);
            // The var-text form has no mark for a cut-off branch, so a container nested past the
            // limit is written as null. The text stays readable, but the contents of that branch
            // are not stored.
            if (depth > MAX_WALK_DEPTH) {
                out += "null";
                break;
            }
            out += "[ ";
            for (int i = 0; i < a.size(); ++i) {
                if (i) out += ", ";
                append_var(out, a[i], depth + 1);
            }
            out += a.empty() ? "]" : " ]";
            break;
        }
        case T::DICTIONARY: {
            const Dictionary& d = VariantAccess::dict(v);
            if (depth > MAX_WALK_DEPTH) {
                out += "null";
                break;
            }
            // This must come before the general form, which would otherwise write the marker as a
            // plain one-entry dictionary.
            if (is_res_marker(d)) {
                out += "Res( ";
                append_quoted(out, d.entry_at(0).second.as_string_ref());
                out += " )";
                break;
            }
            out += "{\n";
            bool first = true;
            for (const auto& [k, val] : d) {
                if (!first) out += ",\n";
                first = false;
                append_var(out, k, depth + 1);
                out += ": ";
                append_var(out, val, depth + 1);
            }
            // If first is still true, no entry was written and the newline after the opening brace
            // is enough, giving a brace on each of two lines.
            out += first ? "}" : "\n}";
            break;
        }
        case T::OBJECT: out += "null"; break;
        default: out += "null"; break;
    }
}

}  // namespace

String var_to_str(const Variant& v) {
    String out;
    append_var(out, v, 0);
    return out;
}

// ---- var-text form: reading -------------------------------------------------------------------

namespace {

// A recursive descent reader over one text. p_ is the read position and moves forward as value()
// and its helpers consume input; each helper returns false on failure after fail() has noted the
// reason, and callers pass that false straight up. An instance is used for one read() call,
// followed by error() if it failed.
class VarTextReader {
public:
    // Keeps pointers into the text without copying it, so the text must stay alive and unchanged
    // as long as the reader is used, error() included.
    explicit VarTextReader(const String& text) : s_(text.data()), p_(text.data()), e_(text.data() + text.size()) {}

    bool read(Variant& out) {
        skip();
        if (!value(out, 0)) return false;
        skip();
        // The text must hold exactly one value: "1 2" is refused here even though the 1 was read
        // successfully.
        if (p_ != e_) return fail("unexpected text after the value");
        return true;
    }

    String error() const {
        // Line and column of the failure, 1-based.
        int line = 1, col = 1;
        for (const char* q = s_; q < err_pos_; ++q) {
            if (*q == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + err_;
    }

private:
    // The outermost container is at depth 0, and value() refuses to open one at depth 512. This
    // bounds the recursion however many brackets the input holds.
    static constexpr int MAX_DEPTH = 512;
    const char* s_;
    const char* p_;
    const char* e_;
    String err_;
    const char* err_pos_ = nullptr;

    // Keeps the first failure and ignores later ones, and returns false so that callers can write
    // "return fail(...)". The reported position is wherever p_ stands at the call, which is why
    // some callers move p_ back first.
    bool fail(const String& msg) {
        if (err_.empty()) {
            err_ = msg;
            err_pos_ = p_;
        }
        return false;
    }

    void skip() {
        while (p_ < e_) {
            char c = *p_;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') ++p_;
            else break;
        }
    }

    // Whitespace is skipped even when the character does not match, so after a failed eat() p_
    // stands at the next real character or at the end. expect() relies on this for its message and
    // its error position.
    bool eat(char c) {
        skip();
        if (p_ < e_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    bool expect(char c) {
        if (eat(c)) return true;
        return fail(String("expected '") + c + "'" + (p_ < e_ ? "" : " before the end of the text"));
    }

    static bool ident_char(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

    // Reads a number at p_ into out: an INT when it has neither point nor exponent and fits 64
    // bits, otherwise a REAL. The scan runs on the local q, and p_ moves past the number on
    // success; on failure p_ marks the place to report.
    bool number(Variant& out) {
        const char* start = p_;
        const char* q = p_;
        if (q < e_ && (*q == '-' || *q == '+')) ++q;
        if (e_ - q >= 3 && (std::string_view(q, 3) == "inf" || std::string_view(q, 3) == "nan") &&
            (e_ - q == 3 || !ident_char(q[3]))) {
            bool neg = *start == '-';
            double r = q[0] == 'i' ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
            out = neg ? -r : r;
            p_ = q + 3;
            return true;
        }
        const char* digits = q;
        bool is_real = false;
        while (q < e_ && *q >= '0' && *q <= '9') ++q;
        if (q < e_ && *q == '.') {
            is_real = true;
            ++q;
            while (q < e_ && *q >= '0' && *q <= '9') ++q;
        }
        // At least one digit is needed beside the point: "-", "." and "-." fail, while "5." and
        // ".5" are accepted.
        if (q == digits || (q == digits + 1 && *digits == '.')) return fail("bad number");
        if (q < e_ && (*q == 'e' || *q == 'E')) {
            is_real = true;
            ++q;
            if (q < e_ && (*q == '-' || *q == '+')) ++q;
            const char* ed = q;
            while (q < e_ && *q >= '0' && *q <= '9') ++q;
            if (q == ed) return fail("bad number exponent");
        }
        // A letter, digit or underscore right after the number makes the whole token bad. For
        // "12ab" the error points at the 'a'.
        if (q < e_ && ident_char(*q)) {
            p_ = q;
            return fail("bad number");
        }
        // from_chars accepts a leading minus but not a plus, so the plus is stepped over. Keeping
        // the minus in the range lets the lowest int64_t value be read as an INT.
        const char* from = *start == '+' ? start + 1 : start;
        if (!is_real) {
            int64_t i = 0;
            auto r = std::from_chars(from, q, i);
            if (r.ec == std::errc() && r.ptr == q) {
                out = i;
                p_ = q;
                return true;
            }
            // Too large for an int: keep it as a real.
        }
        double r = 0;
        auto res = std::from_chars(from, q, r);
        // from_chars reports the same code for too large and too small and leaves r unset, so the
        // sign of the exponent picks the result: 1e400 gives infinity, -1e400 gives minus infinity
        // and 1e-400 gives 0.
        if (res.ec == std::errc::result_out_of_range) {
            bool tiny = false;
            for (const char* c = from; c < q; ++c) {
                if ((*c == 'e' || *c == 'E') && c + 1 < q && c[1] == '-') tiny = true;
            }
            r = tiny ? 0.0 : std::numeric_limits<double>::infinity();
            if (*from == '-') r = -r;
        } else if (res.ec != std::errc() || res.ptr != q) {
            return fail("bad number");
        }
        out = r;
        p_ = q;
        return true;
    }

    // Expects p_ at the opening quote and leaves it just past the closing one, appending the
    // decoded text to out. Line breaks and other raw bytes are accepted as they are; a quote or a
    // backslash gets special treatment.
    bool quoted(String& out) {
        ++p_;  // opening quote
        while (true) {
            if (p_ >= e_) return fail("unterminated string");
            char c = *p_;
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c != '\\') {
                out += c;
                ++p_;
                continue;
            }
            // decode_escape starts at the character after the backslash. The loop then carries on
            // from p_, so it depends on p_ having been moved past the escape.
            ++p_;
            switch (decode_escape(p_, e_, out)) {
                case EscapeResult::OK: break;
                case EscapeResult::UNTERMINATED: return fail("unterminated string");
                case EscapeResult::BAD_HEX: return fail("bad \\u escape");
                case EscapeResult::LONE_SURROGATE: return fail("lone surrogate in \\u escape");
                case EscapeResult::BAD_ESCAPE: return fail(String("bad escape '\\") + *p_ + "'");
            }
        }
    }

    // Name( r, r, ... ) with exactly n reals.
    bool reals(double* dst, int n) {
        // dst must have room for n values. Whole numbers are accepted as well as reals, since each
        // component is converted with to_real().
        if (!expect('(')) return false;
        for (int i = 0; i < n; ++i) {
            if (i && !expect(',')) return false;
            skip();
            Variant v;
            // Checking the first character gives the clearer "expected a number" for a wrong
            // token; 'i' and 'n' are let through for inf and nan.
            if (p_ >= e_ || !(*p_ == '-' || *p_ == '+' || *p_ == '.' || (*p_ >= '0' && *p_ <= '9') || *p_ == 'i' ||
                              *p_ == 'n'))
                return fail("expected a number");
            if (!number(v)) return false;
            dst[i] = v.to_real();
        }
        return expect(')');
    }

    // Reads one value of whatever type its first character announces and leaves p_ just past it.
    // Containers call this again for their contents with depth one higher. out is assigned once
    // the value is complete, so a failure part way leaves it as it was.
    bool value(Variant& out, int depth) {
        skip();
        if (p_ >= e_) return fail("expected a value before the end of the text");
        char c = *p_;
        if (c == '"') {
            String s;
            if (!quoted(s)) return false;
            out = std::move(s);
            return true;
        }
        if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) return number(out);
        if (c == '[') {
            if (depth >= MAX_DEPTH) return fail("too deep");
            ++p_;
            Array a;
            while (true) {
                // The first eat handles an empty array and the normal end, then a comma is
                // required once there is an element, and the second eat accepts a comma before the
                // bracket. "[1, 2, ]" therefore gives two elements, while "[ , ]" fails because
                // value() meets the comma.
                if (eat(']')) break;
                if (!a.empty() && !expect(',')) return false;
                if (eat(']')) break;  // trailing comma
                Variant e;
                if (!value(e, depth + 1)) return false;
                a.items().push_back(std::move(e));
            }
            out = a;
            return true;
        }
        if (c == '{') {
            if (depth >= MAX_DEPTH) return fail("too deep");
            ++p_;
            Dictionary d;
            // Entries go straight into d's storage so that keys and values can be moved in. d sees
            // them at once, which the d.empty() test below needs to know when a comma is due.
            DictionaryData* dd = VariantAccess::dict_data(d);
            while (true) {
                if (eat('}')) break;
                if (!d.empty() && !expect(',')) return false;
                if (eat('}')) break;
                Variant k, v;
                // A key is read like any other value, so it can be a number, a vector or even a
                // container, not just a text.
                if (!value(k, depth + 1)) return false;
                if (!expect(':')) return false;
                if (!value(v, depth + 1)) return false;
                dd->insert_or_assign(std::move(k), std::move(v));
            }
            out = d;
            return true;
        }
        if (ident_char(c)) {
            const char* start = p_;
            while (p_ < e_ && ident_char(*p_)) ++p_;
            std::string_view name(start, size_t(p_ - start));
            if (name == "null" || name == "nil") {
                out = Variant();
                return true;
            }
            // Words are matched exactly, case included. "True" and "Null" from the display form
            // are not var-text and end as unknown words.
            if (name == "true" || name == "false") {
                out = name == "true";
                return true;
            }
            if (name == "inf" || name == "nan") {
                // number() has to start at the word itself, so the position is put back. Signed
                // forms such as "-inf" reach number() earlier, through the sign.
                p_ = start;
                return number(out);
            }
            double r[4];
            if (name == "Vector2") {
                if (!reals(r, 2)) return false;
                out = Vector2(r[0], r[1]);
                return true;
            }
            if (name == "Vector3") {
                if (!reals(r, 3)) return false;
                out = Vector3(r[0], r[1], r[2]);
                return true;
            }
            if (name == "Rect2") {
                if (!reals(r, 4)) return false;
                out = Rect2(r[0], r[1], r[2], r[3]);
                return true;
            }
            if (name == "Color") {
                // Color( r, g, b ) or Color( r, g, b, a ).
                if (!expect('(')) return false;
                // Alpha for the three-component form: in "Color( 1, 0, 0 )" the loop ends at n ==
                // 3 and r[3] keeps this 1.0.
                r[3] = 1.0;
                int n = 0;
                while (true) {
                    // The closing bracket counts only after three components, so a shorter list
                    // fails in the comma or number checks.
                    if (n >= 3 && eat(')')) break;
                    if (n && !expect(',')) return false;
                    // Stops a fifth component before it is written past the end of r.
                    if (n == 4) return fail("expected ')'");
                    skip();
                    Variant v;
                    if (!number(v)) return false;
                    r[n++] = v.to_real();
                }
                out = Color(r[0], r[1], r[2], r[3]);
                return true;
            }
            if (name == "PoolByteArray") {
                if (!expect('(')) return false;
                PackedByteArray bytes;
                while (true) {
                    if (eat(')')) break;
                    if (!bytes.empty() && !expect(',')) return false;
                    skip();
                    Variant v;
                    // number() moves p_ past the value, so its start is remembered and the range
                    // error can point at the number itself.
                    const char* at = p_;
                    if (!number(v)) return false;
                    // The type is checked as well as the range: "1.0" is refused because it reads
                    // as a REAL, and so is a whole number too large for 64 bits.
                    if (v.get_type() != Variant::INT || v.to_int() < 0 || v.to_int() > 255) {
                        p_ = at;
                        return fail("byte out of range");
                    }
                    bytes.push_back(uint8_t(v.to_int()));
                }
                out = bytes;
                return true;
            }
            if (name == "Res") {
                if (!expect('(')) return false;
                skip();
                if (p_ >= e_ || *p_ != '"') return fail("expected a quoted path");
                String path;
                if (!quoted(path)) return false;
                if (!expect(')')) return false;
                // Builds the one-entry dictionary that is_res_marker() recognizes, so a Res( ... )
                // that is read and written again keeps its form.
                Dictionary d;
                d[Variant(RES_KEY)] = Variant(std::move(path));
                out = d;
                return true;
            }
            // Goes back to the start of the word so that the error points there and not behind it.
            p_ = start;
            return fail("unknown word '" + String(name) + "'");
        }
        return fail(String("unexpected character '") + c + "'");
    }
};

}  // namespace

// Reads into a local value first, so out keeps its old contents when the text is bad. error may be
// null; otherwise it receives the message with its position on failure and is cleared on success,
// so a message from an earlier call does not linger.
bool str_to_var(const String& text, Variant& out, String* error) {
    VarTextReader reader(text);
    Variant v;
    if (!reader.read(v)) {
        if (error) *error = reader.error();
        return false;
    }
    out = std::move(v);
    if (error) error->clear();
    return true;
}

}  // namespace mx
