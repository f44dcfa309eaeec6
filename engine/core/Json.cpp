// JSON printing and parsing: a single pass over the bytes in each direction, building
// the engine's containers directly.
#include "engine/core/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/TextEscapes.h"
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

// Output written through a raw cursor into a malloc'd buffer that grows by realloc (large
// blocks move without copying) and becomes the String at the end. Appending byte by byte
// to a std::string costs a capacity check and a call per piece.
class Out {
public:
    Out() {
        buf_ = static_cast<char*>(std::malloc(INITIAL));
        if (!buf_) std::abort();
        p_ = buf_;
        end_ = buf_ + INITIAL;
    }
    ~Out() { std::free(buf_); }
    Out(const Out&) = delete;
    Out& operator=(const Out&) = delete;

    String take() { return String(buf_, size_t(p_ - buf_)); }
    void ensure(size_t n) {
        if (size_t(end_ - p_) < n) grow(n);
    }
    void put(char c) {
        ensure(1);
        *p_++ = c;
    }
    void put(const char* d, size_t n) {
        ensure(n);
        std::memcpy(p_, d, n);
        p_ += n;
    }
    template <size_t N>
    void lit(const char (&d)[N]) {
        put(d, N - 1);
    }
    char* cursor(size_t n) {
        ensure(n);
        return p_;
    }
    void advance(char* to) { p_ = to; }

private:
    static constexpr size_t INITIAL = 4096;
    char* buf_;
    char* p_;
    char* end_;

    [[gnu::noinline]] void grow(size_t n) {
        size_t used = size_t(p_ - buf_);
        size_t cap = std::max(size_t(end_ - buf_) * 2, used + n);
        char* b = static_cast<char*>(std::realloc(buf_, cap));
        if (!b) std::abort();
        buf_ = b;
        p_ = b + used;
        end_ = b + cap;
    }
};

// True when one of the 8 bytes is a control character, '"' or '\\'.
inline bool needs_escape8(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ULL, high = 0x8080808080808080ULL;
    uint64_t q = w ^ (ones * '"'), b = w ^ (ones * '\\');
    uint64_t ctrl = (w - ones * 0x20) & ~w;
    uint64_t quote = (q - ones) & ~q;
    uint64_t bslash = (b - ones) & ~b;
    return ((ctrl | quote | bslash) & high) != 0;
}

void put_escape(Out& out, unsigned char c) {
    switch (c) {
        case '"': out.lit("\\\""); break;
        case '\\': out.lit("\\\\"); break;
        case '\n': out.lit("\\n"); break;
        case '\r': out.lit("\\r"); break;
        case '\t': out.lit("\\t"); break;
        case '\b': out.lit("\\b"); break;
        case '\f': out.lit("\\f"); break;
        default: {
            static const char* hex = "0123456789abcdef";
            char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.put(u, 6);
        }
    }
}

template <class T>
inline T load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}
template <class T>
inline void store(char* p, T v) {
    std::memcpy(p, &v, sizeof(T));
}

// Copies a text that needs no escape with a few whole-word moves (overlapping at the end,
// never past either buffer); false as soon as a byte needs an escape.
inline bool copy_plain(const char* d, size_t n, char* p) {
    constexpr uint64_t pad = 0x4141414141414141ULL;  // 'A' bytes fill unused lanes
    if (n >= 8) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w = load<uint64_t>(d + i);
            if (needs_escape8(w)) return false;
            store(p + i, w);
        }
        if (i < n) {
            uint64_t w = load<uint64_t>(d + n - 8);
            if (needs_escape8(w)) return false;
            store(p + n - 8, w);
        }
        return true;
    }
    if (n >= 4) {
        uint32_t a = load<uint32_t>(d), b = load<uint32_t>(d + n - 4);
        if (needs_escape8(uint64_t(a) | (uint64_t(b) << 32))) return false;
        store(p, a);
        store(p + n - 4, b);
        return true;
    }
    if (n >= 2) {
        uint16_t a = load<uint16_t>(d), b = load<uint16_t>(d + n - 2);
        if (needs_escape8(uint64_t(a) | (uint64_t(b) << 16) | (pad << 32))) return false;
        store(p, a);
        store(p + n - 2, b);
        return true;
    }
    if (n == 1) {
        if (ESCAPES.needs[static_cast<unsigned char>(*d)]) return false;
        *p = *d;
    }
    return true;
}

void put_json_string(Out& out, const char* s, size_t n) {
    char* p = out.cursor(n + 2);
    *p++ = '"';
    if (copy_plain(s, n, p)) {
        p[n] = '"';
        out.advance(p + n + 1);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (!ESCAPES.needs[c]) {
            *p++ = char(c);
            continue;
        }
        out.advance(p);
        put_escape(out, c);
        p = out.cursor(n - i + 1);
    }
    *p++ = '"';
    out.advance(p);
}

void put_json_string(Out& out, const String& s) { put_json_string(out, s.data(), s.size()); }

// A dictionary's `,"key":` (no comma before the first), with `lead` (a line break and
// indents, or nothing) before the key and a space after the colon when `spaced`; in one
// piece when the key needs no escape.
void put_key(Out& out, const String& key, bool first, std::string_view lead, bool spaced) {
    size_t n = key.size();
    char* p = out.cursor(1 + lead.size() + n + 4);
    if (!first) *p++ = ',';
    if (!lead.empty()) {
        std::memcpy(p, lead.data(), lead.size());
        p += lead.size();
    }
    *p = '"';
    if (copy_plain(key.data(), n, p + 1)) {
        p += n + 1;
        *p++ = '"';
        *p++ = ':';
        if (spaced) *p++ = ' ';
        out.advance(p);
        return;
    }
    out.advance(p);
    put_json_string(out, key);
    if (spaced) out.lit(": ");
    else out.put(':');
}

// Writes r as the k-decimal text of `digits` (r's digits without the point), when that
// fixed form is shorter than the exponent form std::to_chars would pick instead.
char* put_fixed(char* c, double r, uint64_t digits, int k) {
    char buf[24];
    char* e = std::to_chars(buf, buf + sizeof(buf), digits).ptr;
    int sig = int(e - buf);
    while (sig > 1 && buf[sig - 1] == '0') --sig;  // a zero last digit: k was not minimal
    if (sig < int(e - buf)) return nullptr;
    int int_digits = sig - k;  // <= 0 below 1
    int fixed_len = int_digits > 0 ? sig + 1 : k + 2;
    int sci_len = sig + (sig > 1 ? 1 : 0) + 4;
    if (fixed_len >= sci_len) return nullptr;
    char* o = c;
    if (r < 0) *o++ = '-';
    if (int_digits > 0) {
        std::memcpy(o, buf, size_t(int_digits));
        o += int_digits;
        *o++ = '.';
        std::memcpy(o, buf + int_digits, size_t(k));
        o += k;
    } else {
        *o++ = '0';
        *o++ = '.';
        for (int z = 0; z < -int_digits; ++z) *o++ = '0';
        std::memcpy(o, buf, size_t(sig));
        o += sig;
    }
    return o;
}

// Fast exact path for reals with few decimals (positions, ratios): when m / 10^k gives
// back r for the smallest k, the decimal text of m with k decimals reads back to r (both
// m and 10^k are exact doubles and the division rounds correctly, as the parser does),
// and it is what std::to_chars would write as long as the fixed form is the shorter one.
// Anything else goes to std::to_chars, which is exact but several times slower.
char* fast_decimals(char* c, double r) {
    static constexpr double P10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    double a = std::fabs(r);
    if (!(a >= 1e-3 && a < 1e9)) return nullptr;
    if (a < 1e6) {
        // Here a * 1e9 < 2^50, so it lies within a quarter of m * 10^(9-k) for every valid
        // k: one test at k = 9 decides, and dropping m9's trailing zeros gives the smallest
        // k and its m, as trying k = 1, 2, ... would.
        double m9 = std::nearbyint(a * 1e9);
        if (m9 / 1e9 != a) return nullptr;
        auto digits = uint64_t(m9);
        int k = 9;  // r is not whole, so at most 8 trailing zeros
        for (int step : {8, 4, 2, 1}) {
            static constexpr uint64_t P[] = {1, 10, 100, 0, 10000, 0, 0, 0, 100000000};
            if (k > step && digits % P[step] == 0) {
                digits /= P[step];
                k -= step;
            }
        }
        return put_fixed(c, r, digits, k);
    }
    for (int k = 1; k <= 9; ++k) {
        double m = std::nearbyint(a * P10[k]);
        if (m >= 9007199254740992.0) return nullptr;  // past 2^53
        if (m / P10[k] != a) continue;
        return put_fixed(c, r, uint64_t(m), k);
    }
    return nullptr;
}

// Kept out of line: the printer's loops stay small.
[[gnu::noinline]] void put_json_real(Out& out, double r) {
    if (!std::isfinite(r)) {
        out.lit("null");
        return;
    }
    char* c = out.cursor(32);
    if (r == std::trunc(r) && std::fabs(r) < 1e17) {
        out.advance(std::to_chars(c, c + 32, int64_t(r)).ptr);
        return;
    }
    if (char* e = fast_decimals(c, r)) {
        out.advance(e);
        return;
    }
    out.advance(std::to_chars(c, c + 32, r).ptr);
}

// Storage of a container value, read straight from the handle (no call per value).
inline const ArrayData* array_of(const Variant& v) {
    return static_cast<const ArrayData*>(VariantAccess::payload(v));
}
inline const DictionaryData* dict_of(const Variant& v) {
    return static_cast<const DictionaryData*>(VariantAccess::payload(v));
}

// Look-ahead prefetching. A document is a tree of scattered blocks, and printing it waits
// on one cache miss after another. A long container, while it prints element i, hands
// element i+AHEAD to the warmer, which asks for that element's block; on each later step
// it reads the blocks asked for on the step before (in cache by then) and asks for the
// ones they point to, one level further down. So every block is fetched a few elements
// before the printer reaches it, each read once, with many misses in flight together.
class Warmer {
public:
    static constexpr size_t AHEAD = 6;          // elements between warming and printing
    static constexpr size_t MIN_ELEMENTS = 8;   // a container this long warms its elements
    static constexpr size_t NESTED_MIN = 64;    // ... or this long, under one that does

    // One step: the blocks asked for last step are read, then v's own block is asked for.
    void step(const Variant* a, const Variant* b) {
        std::swap(payloads_, next_payloads_);
        std::swap(buffers_, next_buffers_);
        std::swap(n_payloads_, n_next_payloads_);
        std::swap(n_buffers_, n_next_buffers_);
        n_next_payloads_ = n_next_buffers_ = 0;
        // Containers whose element storage has arrived: ask for each element's block.
        for (size_t i = 0; i < n_buffers_; ++i) {
            const Variant* c = buffers_[i];
            if (c->get_type() == Variant::ARRAY) {
                for (const Variant& e : array_of(*c)->items) {
                    if (!payload(e)) break;
                }
            } else {
                for (const auto& e : dict_of(*c)->entries) {
                    // Keys below the top are mostly short shared texts: their box only.
                    if (const void* k = VariantAccess::payload(e.first)) __builtin_prefetch(k);
                    if (!payload(e.second)) break;
                }
            }
        }
        // Blocks that have arrived: a container's element storage, a long text's bytes.
        for (size_t i = 0; i < n_payloads_; ++i) {
            const Variant* v = payloads_[i];
            switch (v->get_type()) {
                case Variant::STRING:
                    __builtin_prefetch(VariantAccess::boxed<String>(*v).data());
                    break;
                case Variant::ARRAY: {
                    const auto& items = array_of(*v)->items;
                    if (items.empty()) break;
                    lines(items.data(), items.size() * sizeof(Variant));
                    if (n_next_buffers_ < CAP) next_buffers_[n_next_buffers_++] = v;
                    break;
                }
                case Variant::DICTIONARY: {
                    const auto& entries = dict_of(*v)->entries;
                    if (entries.empty()) break;
                    lines(entries.data(), entries.size() * sizeof(Dictionary::Entry));
                    if (n_next_buffers_ < CAP) next_buffers_[n_next_buffers_++] = v;
                    break;
                }
                default: break;
            }
        }
        if (a) payload(*a);
        if (b) payload(*b);
    }

private:
    static constexpr size_t CAP = 256;  // blocks followed per level and step
    static constexpr size_t MAX_LINES = 16;
    const Variant* lists_[4][CAP];
    const Variant** payloads_ = lists_[0];
    const Variant** next_payloads_ = lists_[1];
    const Variant** buffers_ = lists_[2];
    const Variant** next_buffers_ = lists_[3];
    size_t n_payloads_ = 0, n_next_payloads_ = 0, n_buffers_ = 0, n_next_buffers_ = 0;

    // Asks for v's block, if it has one worth following; false when the list is full.
    bool payload(const Variant& v) {
        switch (v.get_type()) {
            case Variant::STRING:
            case Variant::ARRAY:
            case Variant::DICTIONARY:
                if (const void* p = VariantAccess::payload(v)) {
                    if (n_next_payloads_ >= CAP) return false;
                    __builtin_prefetch(p);
                    next_payloads_[n_next_payloads_++] = &v;
                }
                return true;
            case Variant::VECTOR3:
            case Variant::RECT2:
            case Variant::COLOR:
            case Variant::BYTE_ARRAY: __builtin_prefetch(VariantAccess::payload(v)); return true;
            default: return true;
        }
    }

    static void lines(const void* p, size_t bytes) {
        const char* c = static_cast<const char*>(p);
        size_t n = std::min(MAX_LINES, (bytes + 63) / 64);
        for (size_t l = 0; l < n; ++l) __builtin_prefetch(c + l * 64);
    }
};

class JsonPrinter {
public:
    JsonPrinter(Out& out, const String& indent, bool sort_keys)
        : out_(out), indent_(indent), pretty_(!indent.empty()), sort_(sort_keys) {}

    void value(const Variant& v, int depth) {
        using T = Variant::Type;
        if (scalar(v)) return;
        switch (v.get_type()) {
            case T::ARRAY: {
                const ArrayData* a = array_of(v);
                if (!a || a->items.empty() || depth >= MAX_WALK_DEPTH) {
                    out_.lit("[]");
                    break;
                }
                array(a->items, depth);
                break;
            }
            case T::DICTIONARY: {
                const DictionaryData* d = dict_of(v);
                if (!d || d->entries.empty() || depth >= MAX_WALK_DEPTH) {
                    out_.lit("{}");
                    break;
                }
                if (sort_) sorted_dictionary(d->entries, depth);
                else dictionary(d->entries, depth);
                break;
            }
            default: put_json_string(out_, str(v)); break;
        }
    }

private:
    Out& out_;
    const String& indent_;

    // Scalars written in place, without the call and frame of value(); false for others.
    bool scalar(const Variant& v) {
        using T = Variant::Type;
        switch (v.get_type()) {
            case T::NIL: out_.lit("null"); return true;
            case T::BOOL:
                if (VariantAccess::b(v)) out_.lit("true");
                else out_.lit("false");
                return true;
            case T::INT: {
                char* c = out_.cursor(24);
                out_.advance(std::to_chars(c, c + 24, VariantAccess::i(v)).ptr);
                return true;
            }
            case T::REAL: put_json_real(out_, VariantAccess::r(v)); return true;
            case T::STRING: put_json_string(out_, VariantAccess::boxed<String>(v)); return true;
            default: return false;
        }
    }
    bool pretty_;
    bool sort_;
    String line_;  // "\n" and indents
    Warmer warmer_;
    bool warming_ = false;  // inside a container that warms what it holds

    bool warms(size_t n) const { return n >= (warming_ ? Warmer::NESTED_MIN : Warmer::MIN_ELEMENTS); }

    void array(const std::vector<Variant>& items, int depth) {
        out_.put('[');
        const size_t n = items.size();
        const bool warm = warms(n);
        const bool was_warming = warming_;
        if (warm) {
            warming_ = true;
            for (size_t j = 0; j < Warmer::AHEAD && j < n; ++j) warmer_.step(&items[j], nullptr);
        }
        for (size_t i = 0; i < n; ++i) {
            if (warm) warmer_.step(i + Warmer::AHEAD < n ? &items[i + Warmer::AHEAD] : nullptr, nullptr);
            if (i) out_.put(',');
            newline(depth + 1);
            if (!scalar(items[i])) value(items[i], depth + 1);
        }
        warming_ = was_warming;
        newline(depth);
        out_.put(']');
    }

    void dictionary(const std::vector<Dictionary::Entry>& entries, int depth) {
        using T = Variant::Type;
        out_.put('{');
        const size_t n = entries.size();
        // Deeper levels may grow the run (moving it) but never change its first lead_n bytes.
        const size_t lead_n = line(depth + 1).size();
        const bool warm = warms(n);
        const bool was_warming = warming_;
        if (warm) {
            warming_ = true;
            for (size_t j = 0; j < Warmer::AHEAD && j < n; ++j) warmer_.step(&entries[j].first, &entries[j].second);
        }
        for (size_t i = 0; i < n; ++i) {
            if (warm) {
                if (i + Warmer::AHEAD < n) warmer_.step(&entries[i + Warmer::AHEAD].first, &entries[i + Warmer::AHEAD].second);
                else warmer_.step(nullptr, nullptr);
            }
            const Variant& k = entries[i].first;
            const std::string_view lead(line_.data(), lead_n);
            if (k.get_type() == T::STRING) {
                put_key(out_, VariantAccess::boxed<String>(k), i == 0, lead, pretty_);
            } else {
                put_key(out_, str(k), i == 0, lead, pretty_);
            }
            if (!scalar(entries[i].second)) value(entries[i].second, depth + 1);
        }
        warming_ = was_warming;
        newline(depth);
        out_.put('}');
    }

    void sorted_dictionary(const std::vector<Dictionary::Entry>& entries, int depth) {
        out_.put('{');
        // Text keys are sorted in place; only other keys need their text made.
        std::vector<String> texts;
        texts.reserve(entries.size());  // no reallocation: the views below stay valid
        std::vector<std::pair<std::string_view, const Variant*>> sorted;
        sorted.reserve(entries.size());
        for (const auto& e : entries) {
            if (e.first.get_type() == Variant::STRING) {
                sorted.emplace_back(VariantAccess::boxed<String>(e.first), &e.second);
            } else {
                texts.push_back(str(e.first));
                sorted.emplace_back(texts.back(), &e.second);
            }
        }
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (i) out_.put(',');
            newline(depth + 1);
            put_json_string(out_, sorted[i].first.data(), sorted[i].first.size());
            colon();
            value(*sorted[i].second, depth + 1);
        }
        newline(depth);
        out_.put('}');
    }

    void colon() {
        if (pretty_) out_.lit(": ");
        else out_.put(':');
    }

    // A line break and `depth` indents (nothing when compact), from a run grown on demand.
    std::string_view line(int depth) {
        if (!pretty_) return {};
        size_t n = 1 + size_t(depth) * indent_.size();
        if (line_.size() < n) {
            if (line_.empty()) line_ = "\n";
            while (line_.size() < n) line_ += indent_;
        }
        return std::string_view(line_.data(), n);
    }

    void newline(int depth) {
        if (!pretty_) return;
        std::string_view l = line(depth);
        out_.put(l.data(), l.size());
    }
};

}  // namespace

String JSON::print(const Variant& v, const String& indent, bool sort_keys) {
    Out out;
    JsonPrinter(out, indent, sort_keys).value(v, 0);
    return out.take();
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
    std::vector<uint32_t> key_hashes_;
    String scratch_;
    // Short texts repeat (keys above all): a direct-mapped cache hands out one shared
    // box per distinct text instead of a new allocation each time.
    static constexpr size_t INTERN_MAX = 32;
    static constexpr size_t INTERN_SLOTS = 1024;
    struct InternSlot {
        uint32_t hash = 0;
        Variant text;
    };
    std::vector<InternSlot> intern_;

    void short_text(Variant& out, const char* d, size_t n, uint32_t h) {
        if (intern_.empty()) intern_.resize(INTERN_SLOTS);
        InternSlot& slot = intern_[h & (INTERN_SLOTS - 1)];
        if (slot.hash == h && slot.text.is_string()) {
            const String& t = VariantAccess::boxed<String>(slot.text);
            if (t.size() == n && std::memcmp(t.data(), d, n) == 0) {
                out = slot.text;
                return;
            }
        }
        out = Variant(std::string_view(d, n));
        slot.hash = h;
        slot.text = out;
    }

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

    // At the opening quote. Plain runs are copied in one piece; the common string without
    // escapes becomes its value with a single copy. With `hash`, also gives the text's
    // Variant::hash() (for dictionary keys).
    bool string(Variant& out, uint32_t* hash = nullptr) {
        ++p_;
        const char* run = p_;
        while (p_ < end_ && !TABLES.string_stop[static_cast<unsigned char>(*p_)]) ++p_;
        if (p_ < end_ && *p_ == '"') {
            size_t n = size_t(p_ - run);
            ++p_;
            if (n <= INTERN_MAX) {
                uint32_t h = string_hash(run, n);
                short_text(out, run, n, h);
                if (hash) *hash = h;
            } else {
                out = Variant(std::string_view(run, n));
                if (hash) *hash = string_hash(run, n);
            }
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
                if (hash) *hash = string_hash(s.data(), s.size());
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
            switch (decode_escape(p_, end_, s)) {
                case EscapeResult::OK: break;
                case EscapeResult::UNTERMINATED: return fail("unterminated string");
                case EscapeResult::BAD_HEX: return fail("bad \\u escape");
                case EscapeResult::LONE_SURROGATE: return fail("lone surrogate in a \\u escape");
                case EscapeResult::BAD_ESCAPE: return fail("bad escape in a string");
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
            uint32_t h = 0;
            if (!string(key, &h)) return false;
            skip();
            if (p_ >= end_ || *p_ != ':') return fail("expected ':' after an object key");
            ++p_;
            if (!value(item, depth + 1)) return false;
            entries_.emplace_back(std::move(key), std::move(item));
            key_hashes_.push_back(h);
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
        dd->reserve(entries_.size() - base);
        for (size_t i = base; i < entries_.size(); ++i) {
            dd->insert_or_assign(std::move(entries_[i].first), std::move(entries_[i].second), key_hashes_[i]);
        }
        entries_.resize(base);
        key_hashes_.resize(base);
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
