// Colour parsing and rectangle helpers.
#include "engine/core/MathTypes.h"

#include <algorithm>
#include <cctype>

namespace mx {

// Combines rectangles through their corners and converts colours between text, 8-bit channels and
// the real channels of Color. Hex text goes through parse_html, which both html and html_is_valid
// call, while to_html and the packed integers all go through to8, so clamping and rounding are the
// same everywhere. Merging takes the smaller near corner and the larger far corner, then turns the
// far corner back into a size. This expects sizes that are not negative. An empty rectangle still
// counts by its position, so merging with a default Rect2 stretches the result to the origin.
Rect2 Rect2::merge(const Rect2& o) const {
    Vector2 p(std::min(position.x, o.position.x), std::min(position.y, o.position.y));
    Vector2 e(std::max(position.x + size.x, o.position.x + o.size.x),
              std::max(position.y + size.y, o.position.y + o.size.y));
    return {p, e - p};
}

// A point beyond the right or bottom lands exactly on the far edge, which has_point excludes:
// (0,0,10,10) expanded to (15,5) becomes (0,0,15,10), and has_point still says no.
Rect2 Rect2::expand(const Vector2& pt) const {
    Vector2 p(std::min(position.x, pt.x), std::min(position.y, pt.y));
    Vector2 e(std::max(position.x + size.x, pt.x), std::max(position.y + size.y, pt.y));
    return {p, e - p};
}

// A negative size reaches back from position, so position moves by that amount first: x 10 with
// width -4 becomes x 6 with width 4.
Rect2 Rect2::abs() const {
    return {Vector2(position.x + std::min(size.x, 0.0), position.y + std::min(size.y, 0.0)), size.abs()};
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Digits of an html colour without '#': 3 (rgb), 4 (argb), 6 (rrggbb) or 8 (aarrggbb).
bool parse_html(const String& text, Color& out) {
    size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
    size_t n = text.size() - start;
    // This check also bounds n to the 8 entries of d.
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    int d[8];
    for (size_t i = 0; i < n; ++i) {
        d[i] = hex_digit(text[start + i]);
        // Returns before out is written, so a failed parse leaves the caller's colour alone.
        if (d[i] < 0) return false;
    }
    // Multiplying by 17 doubles the digit: 8 becomes 0x88, or 136, and f becomes 255, full
    // intensity.
    auto one = [&](size_t i) { return (d[i] * 17) / 255.0; };
    auto two = [&](size_t i) { return (d[i] * 16 + d[i + 1]) / 255.0; };
    switch (n) {
        case 3: out = Color(one(0), one(1), one(2)); break;
        // Alpha comes first in the text but last in the constructor.
        case 4: out = Color(one(1), one(2), one(3), one(0)); break;
        case 6: out = Color(two(0), two(2), two(4)); break;
        default: out = Color(two(2), two(4), two(6), two(0)); break;
    }
    return true;
}

uint32_t to8(real_t v) {
    // Clamping first keeps the result in 0..255, which to_html needs for its digit look-up and the
    // packing functions need to keep channels apart.
    v = std::clamp(v, 0.0, 1.0);
    return uint32_t(std::lround(v * 255.0));
}

}  // namespace

Color Color::html(const String& text, bool* ok) {
    Color c(0, 0, 0, 1);
    bool good = parse_html(text, c);
    if (!good) c = Color(0, 0, 0, 1);
    if (ok) *ok = good;
    return c;
}

bool Color::html_is_valid(const String& text) {
    Color c;
    return parse_html(text, c);
}

Color Color::named(const String& name, const Color& fallback) {
    String key;
    for (char ch : name) {
        if (ch == ' ' || ch == '_') continue;
        // The cast matters because tolower is undefined for negative values, which UTF-8 bytes
        // become where char is signed.
        key += char(std::tolower(static_cast<unsigned char>(ch)));
    }
    struct Named {
        const char* name;
        uint32_t rgb;
    };
    // X11 values where they differ from the web ones (gray, green, maroon, purple).
    static const Named table[] = {
        {"black", 0x000000},     {"white", 0xffffff},     {"red", 0xff0000},        {"green", 0x00ff00},
        {"blue", 0x0000ff},      {"yellow", 0xffff00},    {"cyan", 0x00ffff},       {"aqua", 0x00ffff},
        {"magenta", 0xff00ff},   {"fuchsia", 0xff00ff},   {"gray", 0xbebebe},       {"grey", 0xbebebe},
        {"darkgray", 0xa9a9a9},  {"darkgrey", 0xa9a9a9},  {"lightgray", 0xd3d3d3},  {"lightgrey", 0xd3d3d3},
        {"silver", 0xc0c0c0},    {"orange", 0xffa500},    {"purple", 0xa020f0},     {"pink", 0xffc0cb},
        {"brown", 0xa52a2a},     {"lime", 0x00ff00},      {"limegreen", 0x32cd32},  {"navy", 0x000080},
        {"navyblue", 0x000080},  {"teal", 0x008080},      {"olive", 0x808000},      {"maroon", 0xb03060},
        {"gold", 0xffd700},      {"darkgreen", 0x006400}, {"darkblue", 0x00008b},   {"darkred", 0x8b0000},
        {"skyblue", 0x87ceeb},   {"violet", 0xee82ee},    {"beige", 0xf5f5dc},      {"khaki", 0xf0e68c},
        {"salmon", 0xfa8072},    {"coral", 0xff7f50},     {"tomato", 0xff6347},     {"crimson", 0xdc143c},
        {"indigo", 0x4b0082},    {"turquoise", 0x40e0d0}, {"lightblue", 0xadd8e6},  {"lightgreen", 0x90ee90},
    };
    // Handled apart because the table holds no alpha; this is white with alpha 0.
    if (key == "transparent") return Color(1, 1, 1, 0);
    for (const Named& n : table) {
        if (key == n.name) {
            // Each cast keeps only the low byte: for 0xffa500, shifting by 8 gives 0xffa5 and the
            // cast leaves 0xa5.
            return Color::from_rgba8(uint8_t(n.rgb >> 16), uint8_t(n.rgb >> 8), uint8_t(n.rgb));
        }
    }
    return fallback;
}

String Color::to_html(bool with_alpha) const {
    static const char* hex = "0123456789abcdef";
    String out;
    auto put = [&](real_t v) {
        uint32_t b = to8(v);
        out += hex[b >> 4];
        out += hex[b & 15];
    };
    // Alpha leads, as parse_html expects for 8 digits: Color(1, 0.5, 0) gives "ffff8000".
    if (with_alpha) put(a);
    put(r);
    put(g);
    put(b);
    return out;
}

// Opaque red is 0xff0000ff here and 0xffff0000 in to_argb32.
uint32_t Color::to_rgba32() const { return (to8(r) << 24) | (to8(g) << 16) | (to8(b) << 8) | to8(a); }
uint32_t Color::to_argb32() const { return (to8(a) << 24) | (to8(r) << 16) | (to8(g) << 8) | to8(b); }

}  // namespace mx
