// Fonts: a TrueType face at one pixel size, through SDL2_ttf. Glyphs are rendered once per
// face and size into shared atlas textures, so text draws as textured quads.
//
// Loading "x.ttf" as a resource gives the face at DEFAULT_SIZE; with_size() gives the same
// face at another size (sharing the glyph cache with every font of that face and size).
#pragma once

#include <memory>

#include "engine/render/Texture.h"

namespace mx {

struct FontFace;  // one opened face at one size, with its glyph atlas (Font.cpp)

class Font : public Resource {
    MX_CLASS(Font, Resource)
public:
    static constexpr int DEFAULT_SIZE = 16;
    static constexpr const char* DEFAULT_FONT_PATH = "assets/fonts/DejaVuSans.ttf";

    Font();
    ~Font() override;
    // nullptr (and a line) when the file is missing or not a font.
    static Ref<Font> load(const String& path, int size = DEFAULT_SIZE);
    // DejaVu Sans at DEFAULT_SIZE, or at `size`.
    static Ref<Font> get_default(int size = DEFAULT_SIZE);
    Ref<Font> with_size(int size) const;

    // The face file; setting it (or the size) reopens the face.
    const String& get_font_path() const { return font_path_; }
    void set_font_path(const String& path);
    int get_size() const { return size_; }
    void set_size(int size);  // clamped to 1..512
    bool is_valid() const;

    // Extra pixels: above and below each line, between characters, added to spaces.
    int extra_spacing_top = 0, extra_spacing_bottom = 0, extra_spacing_char = 0, extra_spacing_space = 0;

    // Line height (ascent + descent + extra spacing).
    real_t get_height() const;
    real_t get_ascent() const;
    real_t get_descent() const;
    // Width of the text on one line (no wrapping; "\n" is not special) and the line height.
    Vector2 get_string_size(const String& text) const;
    Vector2 get_char_size(uint32_t ch, uint32_t next = 0) const;
    // Size of the text wrapped at word boundaries to `width` (lines split at "\n" too).
    Vector2 get_wordwrap_string_size(const String& text, real_t width) const;
    // The lines of text wrapped as above.
    std::vector<String> wrap_lines(const String& text, real_t width) const;

    // One glyph ready to draw: `atlas` region `uv` (pixels), placed at pen + offset.
    struct Glyph {
        const ImageTexture* atlas = nullptr;
        Ref<ImageTexture> atlas_ref;
        Rect2 uv;
        Vector2 offset;  // from the pen on the baseline to the glyph's top-left
        real_t advance = 0;
    };
    // False for characters the face lacks (drawn as nothing, advancing by the space width).
    bool get_glyph(uint32_t codepoint, Glyph& out) const;
    real_t get_kerning(uint32_t left, uint32_t right) const;

    // Decodes one UTF-8 character at byte `i`, moving `i` past it (invalid bytes give U+FFFD).
    static uint32_t next_codepoint(const String& text, size_t& i);

private:
    void reopen();

    String font_path_;
    int size_ = DEFAULT_SIZE;
    std::shared_ptr<FontFace> face_;
};

}  // namespace mx
