// Fonts through SDL2_ttf: faces opened once per file and size, glyphs packed into atlas pages.
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/io/FileAccess.h"

namespace mx {

// Opens font faces, renders their glyphs on first use and measures and wraps text with them. A
// Font holds only a path, a size and spacing; the opened face, its glyph table and its atlas pages
// live in a FontFace that is shared by each Font of the same path and size. Measuring and drawing
// both go through FontFace::glyph(), so measuring a text also fills the atlas. Spacing is added by
// Font on top of the cached metrics, which lets fonts with different spacing share one face. A
// Font without a face measures as zero.
MX_REGISTER_CLASS(Font)

namespace {
constexpr int PAGE_SIZE = 512;
constexpr const char* SYSTEM_DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

bool ttf_ready() {
    // The static runs the start-up once and keeps its result, so a failure is reported a single
    // time and later calls return false at once.
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        std::fprintf(stderr, "Font: SDL_ttf failed to start: %s\n", TTF_GetError());
        return false;
    }();
    return ok;
}
}  // namespace

struct FontFace {
    struct GlyphEntry {
        bool ok = false;
        // -1 means there is nothing to draw, as for a space; such a glyph can still be ok and have
        // an advance.
        int page = -1;
        Rect2 uv;
        Vector2 offset;
        real_t advance = 0;
    };

    PackedByteArray bytes;  // SDL_ttf reads from this memory for the face's whole life
    TTF_Font* font = nullptr;
    int size = 0;
    int ascent = 0, descent = 0, height = 0;
    // References returned by glyph() stay valid while others are added, because std::map does not
    // move its entries. Callers rely on this when they hold one glyph and look up the space.
    std::map<uint32_t, GlyphEntry> glyphs;
    std::vector<Ref<ImageTexture>> pages;
    // Where the next glyph goes on the last page, and the tallest glyph in the current row.
    // Earlier pages are not filled any further.
    int pen_x = 0, pen_y = 0, row_h = 0;

    ~FontFace() {
        // The destructor body runs before the members are destroyed, so the face is closed while
        // `bytes` still exists.
        if (font) TTF_CloseFont(font);
    }

    static std::shared_ptr<FontFace> open(const String& path, int size) {
        // The cache holds a reference of its own, so a face stays open after the last Font using
        // it is gone. Failures are not stored, and a later call tries the file again.
        static std::map<std::pair<String, int>, std::shared_ptr<FontFace>> cache;
        auto key = std::make_pair(path, size);
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
        if (!ttf_ready()) return nullptr;
        auto face = std::make_shared<FontFace>();
        Error err = OK;
        face->bytes = FileAccess::get_file_as_bytes(path, &err);
        if (err != OK || face->bytes.empty()) {
            // Only the default font falls back to the system copy; the face is then cached under
            // the path that was asked for.
            if (path == Font::DEFAULT_FONT_PATH) {
                face->bytes = FileAccess::get_file_as_bytes(SYSTEM_DEJAVU, &err);
            }
            if (face->bytes.empty()) {
                std::fprintf(stderr, "Font: cannot read \"%s\"\n", path.c_str());
                return nullptr;
            }
        }
        SDL_RWops* rw = SDL_RWFromConstMem(face->bytes.data(), int(face->bytes.size()));
        // The 1 hands `rw` over to SDL_ttf, which frees it with the font or when opening fails.
        face->font = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
        if (!face->font) {
            std::fprintf(stderr, "Font: \"%s\" is not a usable font: %s\n", path.c_str(), TTF_GetError());
            return nullptr;
        }
        face->size = size;
        face->ascent = TTF_FontAscent(face->font);
        // SDL_ttf gives the descent as a negative number below the baseline; it is kept here as a
        // positive distance.
        face->descent = -TTF_FontDescent(face->font);
        face->height = TTF_FontHeight(face->font);
        cache[key] = face;
        return face;
    }

    const GlyphEntry& glyph(uint32_t cp) {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        // The entry is added before anything can fail, so a character the face lacks is remembered
        // with ok false and not asked for again.
        GlyphEntry& g = glyphs[cp];
        if (!TTF_GlyphIsProvided32(font, cp)) return g;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) return g;
        // Set before rendering: if a later step fails, the glyph draws nothing but still advances
        // the pen.
        g.ok = true;
        g.advance = adv;
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, cp, SDL_Color{255, 255, 255, 255});
        if (!s) return g;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);  // bytes R,G,B,A
        SDL_FreeSurface(s);
        if (!rgba) return g;
        // Trim the empty border so pages hold more glyphs.
        int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
        for (int y = 0; y < rgba->h; ++y) {
            const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x)
                if (row[x * 4 + 3]) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        }
        if (x1 >= 0) {
            int w = x1 - x0 + 1, h = y1 - y0 + 1;
            // A glyph too large for a page is left without one and keeps only its advance.
            if (w <= PAGE_SIZE - 2 && h <= PAGE_SIZE - 2) {
                // place() may start a new row or page, so pages.back(), pen_x and pen_y must be
                // read after it.
                place(w, h);
                Ref<Image> img = pages.back()->get_data();
                uint8_t* dst = img->ptrw();
                for (int y = 0; y < h; ++y) {
                    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + (y0 + y) * rgba->pitch + x0 * 4;
                    for (int x = 0; x < w; ++x) {
                        uint8_t* d = dst + ((pen_y + y) * PAGE_SIZE + pen_x + x) * 4;
                        // Colour is plain white and the glyph's coverage goes into alpha alone.
                        d[0] = d[1] = d[2] = 255;
                        d[3] = row[x * 4 + 3];
                    }
                }
                pages.back()->touch();
                g.page = int(pages.size()) - 1;
                g.uv = Rect2(pen_x, pen_y, w, h);
                // The rendered surface puts the pen at x = min(0, minx) and the baseline at `ascent`.
                g.offset = Vector2(x0 + std::min(0, minx), y0 - ascent);
                // The extra pixel keeps a gap between neighbours, since the pages are sampled with
                // filtering.
                pen_x += w + 1;
                row_h = std::max(row_h, h);
            }
        }
        SDL_FreeSurface(rgba);
        return g;
    }

    // Makes room for a w x h glyph at (pen_x, pen_y), opening a page when full.
    void place(int w, int h) {
        // With the pen at 500, a glyph 20 wide would end at 520, past 512, so it moves to a new
        // row below the tallest glyph of this one.
        if (!pages.empty() && pen_x + w > PAGE_SIZE) {
            pen_x = 0;
            pen_y += row_h + 1;
            row_h = 0;
        }
        // Checked after the row change, because the new row may itself fall below the page. The
        // pen then starts again at the top left of an empty page.
        if (pages.empty() || pen_y + h > PAGE_SIZE) {
            auto img = Image::create_image(PAGE_SIZE, PAGE_SIZE, Image::FORMAT_RGBA8);
            auto tex = ImageTexture::from_image(img, Texture::FLAG_FILTER);
            pages.push_back(tex);
            pen_x = pen_y = row_h = 0;
        }
    }
};

void Font::_bind(ClassBinder<Font>& b) {
    b.property("size", &Font::get_size, &Font::set_size);
    b.property("font_path", &Font::get_font_path, &Font::set_font_path);
    b.property("extra_spacing_top", &Font::extra_spacing_top);
    b.property("extra_spacing_bottom", &Font::extra_spacing_bottom);
    b.property("extra_spacing_char", &Font::extra_spacing_char);
    b.property("extra_spacing_space", &Font::extra_spacing_space);
    b.method("get_height", &Font::get_height);
    b.method("get_ascent", &Font::get_ascent);
    b.method("get_descent", &Font::get_descent);
    b.method("get_string_size", &Font::get_string_size);
    b.method("get_wordwrap_string_size", &Font::get_wordwrap_string_size);
    b.method("with_size", &Font::with_size);
}

Font::Font() = default;
Font::~Font() = default;

Ref<Font> Font::load(const String& path, int size) {
    auto f = std::make_shared<Font>();
    f->font_path_ = path;
    f->size_ = std::clamp(size, 1, 512);
    f->reopen();
    // Unlike with_size(), which returns a Font even when its face cannot be opened, this gives
    // null.
    if (!f->face_) return nullptr;
    return f;
}

Ref<Font> Font::get_default(int size) {
    static std::map<int, Ref<Font>> defaults;
    auto it = defaults.find(size);
    if (it != defaults.end()) return it->second;
    Ref<Font> f = load(DEFAULT_FONT_PATH, size);
    // Only successes are kept, so a missing default font is looked for again on the next call.
    // Each caller of one size gets the same object, and changing its size or spacing changes it
    // for all of them.
    if (f) defaults[size] = f;
    return f;
}

Ref<Font> Font::with_size(int size) const {
    auto f = std::make_shared<Font>();
    f->font_path_ = font_path_;
    f->size_ = std::clamp(size, 1, 512);
    f->extra_spacing_top = extra_spacing_top;
    f->extra_spacing_bottom = extra_spacing_bottom;
    f->extra_spacing_char = extra_spacing_char;
    f->extra_spacing_space = extra_spacing_space;
    f->reopen();
    return f;
}

void Font::set_font_path(const String& path) {
    font_path_ = path;
    reopen();
}

void Font::set_size(int size) {
    size_ = std::clamp(size, 1, 512);
    reopen();
}

// When opening fails the old face is dropped too, leaving the font invalid until a path and size
// that work are set.
void Font::reopen() { face_ = font_path_.empty() ? nullptr : FontFace::open(font_path_, size_); }

bool Font::is_valid() const { return face_ != nullptr; }

real_t Font::get_height() const {
    return face_ ? face_->height + extra_spacing_top + extra_spacing_bottom : 0;
}
real_t Font::get_ascent() const { return face_ ? face_->ascent + extra_spacing_top : 0; }
real_t Font::get_descent() const { return face_ ? face_->descent + extra_spacing_bottom : 0; }

bool Font::get_glyph(uint32_t cp, Glyph& out) const {
    if (!face_) return false;
    const FontFace::GlyphEntry& g = face_->glyph(cp);
    if (!g.ok) return false;
    out.advance = g.advance;
    out.offset = g.offset;
    out.uv = g.uv;
    // Cleared first so that a Glyph reused from an earlier call does not keep that glyph's page
    // when this one has nothing to draw.
    out.atlas = nullptr;
    out.atlas_ref = nullptr;
    if (g.page >= 0) {
        // The reference keeps the page alive for as long as the caller holds the Glyph; `atlas` is
        // only a plain pointer to it.
        out.atlas_ref = face_->pages[size_t(g.page)];
        out.atlas = out.atlas_ref.get();
    }
    return true;
}

real_t Font::get_kerning(uint32_t left, uint32_t right) const {
    // 0 stands for no neighbour, as at the start of a line.
    if (!face_ || !left || !right) return 0;
    return TTF_GetFontKerningSizeGlyphs32(face_->font, left, right);
}

Vector2 Font::get_char_size(uint32_t ch, uint32_t next) const {
    if (!face_) return Vector2();
    const FontFace::GlyphEntry& g = face_->glyph(ch);
    // A missing character takes the width of a space. If the space itself is missing the width is
    // 0.
    real_t w = g.ok ? g.advance : (ch == ' ' ? 0 : face_->glyph(' ').advance);
    if (next) w += get_kerning(ch, next);
    return Vector2(w, get_height());
}

Vector2 Font::get_string_size(const String& text) const {
    if (!face_) return Vector2();
    real_t w = 0;
    uint32_t prev = 0;
    size_t i = 0;
    while (i < text.size()) {
        uint32_t cp = next_codepoint(text, i);
        if (prev) w += get_kerning(prev, cp);
        const FontFace::GlyphEntry& g = face_->glyph(cp);
        w += g.ok ? g.advance : face_->glyph(' ').advance;
        // Spacing follows each character, the last included. With letters 8 wide, a space 4,
        // character spacing 1, space spacing 2 and no kerning, "a b" measures 9 + 7 + 9 = 25.
        w += extra_spacing_char + (cp == ' ' ? extra_spacing_space : 0);
        prev = cp;
    }
    return Vector2(w, get_height());
}

// Fills each line greedily, paragraph by paragraph. An empty text or paragraph still gives one
// empty line, and a width of 0 or less splits at "\n" only. Without a face each text measures 0,
// so the character loop that uses face_ is not entered.
std::vector<String> Font::wrap_lines(const String& text, real_t width) const {
    std::vector<String> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        String para = text.substr(start, nl == String::npos ? String::npos : nl - start);
        String line;
        size_t p = 0;
        while (p <= para.size()) {
            size_t sp = para.find(' ', p);
            String word = para.substr(p, sp == String::npos ? String::npos : sp - p);
            String candidate = line.empty() ? word : line + " " + word;
            // An empty line takes the next word even when it is too wide; the split below then
            // deals with it. With words 20 wide, spaces 5 and a width of 50, two words fit at 45
            // and the third starts a new line.
            if (width <= 0 || get_string_size(candidate).x <= width || line.empty()) {
                line = candidate;
            } else {
                lines.push_back(line);
                line = word;
            }
            // A single word wider than the line is broken between characters. The widths
            // add up as get_string_size's do, in one pass per piece, so a very long word
            // costs time in proportion to its length.
            if (width > 0 && get_string_size(line).x > width) {
                size_t from = 0;
                while (from < line.size()) {
                    real_t w = 0;
                    uint32_t prev = 0;
                    size_t i = from, cut = String::npos;
                    while (i < line.size()) {
                        size_t before = i;
                        uint32_t cp = next_codepoint(line, i);
                        if (prev) w += get_kerning(prev, cp);
                        const FontFace::GlyphEntry& g = face_->glyph(cp);
                        w += (g.ok ? g.advance : face_->glyph(' ').advance) + extra_spacing_char +
                             (cp == ' ' ? extra_spacing_space : 0);
                        prev = cp;
                        if (w > width) {
                            // Cuts before the character that went over, so the piece ends with the
                            // last one that fitted.
                            cut = before;
                            break;
                        }
                    }
                    if (cut == String::npos) break;  // the rest fits
                    // Even the first character is too wide. It is taken anyway, since an empty
                    // piece would leave `from` in place and the loop would never end.
                    if (cut == from) {
                        cut = from;
                        next_codepoint(line, cut);
                    }
                    if (cut >= line.size()) break;
                    lines.push_back(line.substr(from, cut - from));
                    from = cut;
                }
                // The last piece stays open as the current line, so the words that follow can
                // still join it.
                line = line.substr(from);
            }
            if (sp == String::npos) break;
            p = sp + 1;
        }
        lines.push_back(line);
        if (nl == String::npos) break;
        start = nl + 1;
    }
    return lines;
}

Vector2 Font::get_wordwrap_string_size(const String& text, real_t width) const {
    std::vector<String> lines = wrap_lines(text, width);
    real_t w = 0;
    for (const String& l : lines) w = std::max(w, get_string_size(l).x);
    return Vector2(w, get_height() * real_t(lines.size()));
}

// `i` must be below the length on entry, and it moves forward on each path, so loops over a text
// end.
uint32_t Font::next_codepoint(const String& s, size_t& i) {
    auto byte = [&](size_t k) { return uint8_t(s[k]); };
    uint8_t c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // A stray continuation byte, or a sequence the text ends in the middle of, uses up one byte
    // only.
    if (n < 0 || i + size_t(n) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = c & (n == 1 ? 0x1F : n == 2 ? 0x0F : 0x07);
    for (int k = 1; k <= n; ++k) {
        uint8_t cc = byte(i + size_t(k));
        // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh by
        // the next call.
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC starts as 0x02, becomes 0x82 and ends as
        // 0x20AC, the euro sign, with `i` moved by 3.
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += size_t(n) + 1;
    return cp;
}

}  // namespace mx
