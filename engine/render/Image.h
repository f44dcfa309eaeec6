// Pixel images in memory: 8-bit RGB or RGBA, PNG load and save (libpng), pixel access,
// crop, fill, blits and resizing.
#pragma once

#include "engine/io/Resource.h"

namespace mx {

class Image : public Resource {
    MX_CLASS(Image, Resource)
public:
    // The numbering scripts and stored data use.
    enum Format { FORMAT_L8 = 0, FORMAT_LA8 = 1, FORMAT_RGB8 = 4, FORMAT_RGBA8 = 5 };
    enum Interpolation { INTERPOLATE_NEAREST = 0, INTERPOLATE_BILINEAR = 1 };
    static constexpr int MAX_WIDTH = 16384;
    static constexpr int MAX_HEIGHT = 16384;

    Image() = default;
    static Ref<Image> create_image(int width, int height, Format format = FORMAT_RGBA8);

    // A new image of the size, filled with transparent black; a size out of 1..MAX is refused.
    void create(int width, int height, bool use_mipmaps, int format);
    // Refused (image left empty) when the data size does not fit width*height*pixel size.
    void create_from_data(int width, int height, bool use_mipmaps, int format, const PackedByteArray& data);

    // PNG files in either root (packs included). A file that does not decode leaves the
    // image unchanged and returns ERR_FILE_CORRUPT.
    Error load(const String& path);
    Error load_png_from_buffer(const PackedByteArray& bytes);
    Error save_png(const String& path) const;  // written in the image's format (RGB8 or RGBA8)
    PackedByteArray save_png_to_buffer() const;
    static Ref<Image> load_from_file(const String& path);  // nullptr when it does not load

    bool is_empty() const { return width_ == 0 || height_ == 0; }
    int get_width() const { return width_; }
    int get_height() const { return height_; }
    Vector2 get_size() const { return Vector2(width_, height_); }
    int get_format() const { return format_; }
    static int get_pixel_size(int format);  // bytes per pixel
    bool has_alpha() const { return format_ == FORMAT_RGBA8 || format_ == FORMAT_LA8; }
    const PackedByteArray& get_data() const { return data_; }
    const uint8_t* ptr() const { return data_.data(); }
    uint8_t* ptrw() { return data_.data(); }

    // Kept for scripts written against locking images; pixels are always accessible.
    void lock() {}
    void unlock() {}
    // Outside the image: get gives transparent black, set does nothing (both print a line).
    Color get_pixel(int x, int y) const;
    Color get_pixelv(Vector2 p) const { return get_pixel(int(p.x), int(p.y)); }
    void set_pixel(int x, int y, const Color& c);
    void set_pixelv(Vector2 p, const Color& c) { set_pixel(int(p.x), int(p.y), c); }
    // 0xRRGGBBAA of a pixel (fast path for tests and tools); 0 outside.
    uint32_t get_pixel_rgba32(int x, int y) const;

    void convert(int format);
    // Keeps the top-left width x height; new space is transparent black.
    void crop(int width, int height);
    // A new image holding the part of this one inside `rect` (clipped).
    Ref<Image> get_rect(const Rect2& rect) const;
    void fill(const Color& c);
    void fill_rect(const Rect2& rect, const Color& c);
    // Copies pixels of `src` (converted to this format) from `src_rect` to `dst`; clipped.
    void blit_rect(const Ref<Image>& src, const Rect2& src_rect, Vector2 dst);
    // Like blit_rect, but alpha-blends over what is there.
    void blend_rect(const Ref<Image>& src, const Rect2& src_rect, Vector2 dst);
    void resize(int width, int height, int interpolation = INTERPOLATE_BILINEAR);
    void flip_x();
    void flip_y();
    Rect2 get_used_rect() const;  // bounds of the pixels with alpha > 0
    Ref<Image> duplicate_image() const;
    bool operator==(const Image& o) const;

private:
    int width_ = 0, height_ = 0;
    int format_ = FORMAT_RGBA8;
    PackedByteArray data_;
};

}  // namespace mx
