// Images: pixel storage, PNG through libpng's simplified API, and pixel operations.
#include "engine/render/Image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/io/FileAccess.h"

namespace mx {

// Holds an image as one byte buffer, rows from top to bottom with no padding, described by a
// width, a height and a format. The operations here keep the buffer's length equal to width *
// height * bytes per pixel, so those that change size or format build a second buffer first and
// replace buffer and fields together at the end. Loading goes from file bytes through the PNG
// decoder into that buffer, and saving takes the reverse path. Drawing either moves raw bytes,
// when both sides share a format, or goes pixel by pixel through a floating-point Color. Bad sizes
// and formats are refused with a line on stderr before the image is touched.
MX_REGISTER_CLASS(Image)

namespace {
uint8_t to_u8(real_t v) {
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0 and
    // never reaches the cast.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    // Adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
    return uint8_t(v * 255.0 + 0.5);
}
// The format numbers have a gap (0, 1, 4, 5), so a plain range check would let 2 and 3 through.
bool known_format(int f) {
    return f == Image::FORMAT_L8 || f == Image::FORMAT_LA8 || f == Image::FORMAT_RGB8 || f == Image::FORMAT_RGBA8;
}
}  // namespace

void Image::_bind(ClassBinder<Image>& b) {
    b.method("create", &Image::create);
    b.method("create_from_data", &Image::create_from_data);
    b.method("load", &Image::load);
    b.method("save_png", &Image::save_png);
    b.method("load_png_from_buffer", &Image::load_png_from_buffer);
    b.method("save_png_to_buffer", &Image::save_png_to_buffer);
    b.method("is_empty", &Image::is_empty);
    b.method("get_width", &Image::get_width);
    b.method("get_height", &Image::get_height);
    b.method("get_size", &Image::get_size);
    b.method("get_format", &Image::get_format);
    b.method("get_data", &Image::get_data);
    b.method("lock", &Image::lock);
    b.method("unlock", &Image::unlock);
    b.method("get_pixel", &Image::get_pixel);
    b.method("set_pixel", &Image::set_pixel);
    b.method("get_pixelv", &Image::get_pixelv);
    b.method("set_pixelv", &Image::set_pixelv);
    b.method("convert", &Image::convert);
    b.method("crop", &Image::crop);
    b.method("get_rect", &Image::get_rect);
    b.method("fill", &Image::fill);
    b.method("fill_rect", &Image::fill_rect);
    b.method("blit_rect", &Image::blit_rect);
    b.method("blend_rect", &Image::blend_rect);
    // The default given to scripts repeats the one in the C++ declaration; change both together.
    b.method("resize", &Image::resize, {int(INTERPOLATE_BILINEAR)});
    b.method("flip_x", &Image::flip_x);
    b.method("flip_y", &Image::flip_y);
    b.method("get_used_rect", &Image::get_used_rect);
    b.method("has_alpha", &Image::has_alpha);
}

int Image::get_pixel_size(int format) {
    switch (format) {
        case FORMAT_L8: return 1;
        case FORMAT_LA8: return 2;
        case FORMAT_RGB8: return 3;
        // RGBA8 and unknown numbers both land here, so callers check known_format() before they
        // store a format.
        default: return 4;
    }
}

// A refused size or format still returns an object, but an empty one: test is_empty(), not the
// pointer.
Ref<Image> Image::create_image(int width, int height, Format format) {
    auto img = std::make_shared<Image>();
    img->create(width, height, false, format);
    return img;
}

// The unnamed bool is the mipmap flag, accepted and ignored. A refusal leaves the previous pixels
// in place.
void Image::create(int width, int height, bool, int format) {
    if (width < 1 || height < 1 || width > MAX_WIDTH || height > MAX_HEIGHT || !known_format(format)) {
        std::fprintf(stderr, "Image.create(): %dx%d in format %d refused\n", width, height, format);
        return;
    }
    width_ = width;
    height_ = height;
    format_ = format;
    // Widening to size_t before multiplying keeps the product out of int arithmetic; the largest
    // RGBA8 image takes 16384 * 16384 * 4 = 1,073,741,824 bytes.
    data_.assign(size_t(width) * size_t(height) * size_t(get_pixel_size(format)), 0);
}

void Image::create_from_data(int width, int height, bool, int format, const PackedByteArray& data) {
    // The range tests come first, so a negative size is rejected before it could turn into a huge
    // size_t in the length test. The length must match exactly: 2x2 in RGB8 needs 12 bytes.
    if (width < 1 || height < 1 || width > MAX_WIDTH || height > MAX_HEIGHT || !known_format(format) ||
        data.size() != size_t(width) * size_t(height) * size_t(get_pixel_size(format))) {
        std::fprintf(stderr, "Image.create_from_data(): %dx%d format %d does not match %zu bytes\n", width, height,
                     format, data.size());
        return;
    }
    width_ = width;
    height_ = height;
    format_ = format;
    data_ = data;
}

Error Image::load_png_from_buffer(const PackedByteArray& bytes) {
    png_image img;
    // libpng's simplified API requires a zeroed struct with the version set before the first call.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        png_image_free(&img);
        return ERR_FILE_CORRUPT;
    }
    // At this point only the header has been read, so an oversized picture is turned away before
    // memory for its pixels is allocated.
    if (img.width < 1 || img.height < 1 || img.width > unsigned(MAX_WIDTH) || img.height > unsigned(MAX_HEIGHT)) {
        png_image_free(&img);
        return ERR_FILE_CORRUPT;
    }
    // A palette file is read as RGBA whether or not its palette has transparent entries. Grey
    // files come out as RGB or RGBA, so decoding never yields L8 or LA8.
    bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) != 0 || (img.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    // Must be set before PNG_IMAGE_SIZE, which computes the byte count from this format, and
    // before the final read, which converts the pixels to it.
    img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    PackedByteArray pixels(PNG_IMAGE_SIZE(img));
    // A row stride of 0 means tightly packed rows, the layout this class uses. No background
    // colour is needed because alpha is kept whenever the file has it.
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return ERR_FILE_CORRUPT;
    }
    // The fields change only after a complete decode, so a failure above leaves the old image
    // whole.
    width_ = int(img.width);
    height_ = int(img.height);
    format_ = alpha ? FORMAT_RGBA8 : FORMAT_RGB8;
    data_ = std::move(pixels);
    return OK;
}

Error Image::load(const String& path) {
    Error err = OK;
    PackedByteArray bytes = FileAccess::get_file_as_bytes(path, &err);
    if (err != OK || bytes.empty()) {
        std::fprintf(stderr, "Image.load(): cannot read \"%s\"\n", path.c_str());
        // A file that reads without error but holds no bytes is reported as ERR_FILE_CANT_READ.
        return err != OK ? err : ERR_FILE_CANT_READ;
    }
    Error e = load_png_from_buffer(bytes);
    if (e != OK) std::fprintf(stderr, "Image.load(): \"%s\" is not a readable PNG\n", path.c_str());
    return e;
}

Ref<Image> Image::load_from_file(const String& path) {
    auto img = std::make_shared<Image>();
    return img->load(path) == OK ? img : nullptr;
}

PackedByteArray Image::save_png_to_buffer() const {
    if (is_empty()) return {};
    Image copy;
    const Image* src = this;
    // The PNG is written as RGB or RGBA only. L8 is widened to RGB8 and LA8 to RGBA8 in a local
    // copy, because this method is const and must not change the image's own format.
    if (format_ != FORMAT_RGB8 && format_ != FORMAT_RGBA8) {
        copy.width_ = width_;
        copy.height_ = height_;
        copy.format_ = format_;
        copy.data_ = data_;
        copy.convert(has_alpha() ? FORMAT_RGBA8 : FORMAT_RGB8);
        src = &copy;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = png_uint_32(width_);
    img.height = png_uint_32(height_);
    img.format = src->format_ == FORMAT_RGBA8 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // With no output buffer, this call only works out how many bytes are needed; the second call
    // does the writing.
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, src->data_.data(), 0, nullptr)) return {};
    PackedByteArray out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, src->data_.data(), 0, nullptr)) return {};
    // The second call sets size to the bytes really written, so the buffer is cut to that.
    out.resize(size);
    return out;
}

Error Image::save_png(const String& path) const {
    if (is_empty()) {
        std::fprintf(stderr, "Image.save_png(): empty image, \"%s\" not written\n", path.c_str());
        return ERR_INVALID_PARAMETER;
    }
    PackedByteArray bytes = save_png_to_buffer();
    // The image is known not to be empty here, so an empty result can only mean that encoding
    // failed.
    if (bytes.empty()) return FAILED;
    Error e = FileAccess::write_file_atomic(path, bytes);
    if (e != OK) std::fprintf(stderr, "Image.save_png(): cannot write \"%s\"\n", path.c_str());
    return e;
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        std::fprintf(stderr, "Image.get_pixel(): (%d, %d) outside %dx%d\n", x, y, width_, height_);
        return Color(0, 0, 0, 0);
    }
    // Pixels before this one times bytes per pixel: at (3, 2) in an RGBA8 image 10 wide, (2 * 10 +
    // 3) * 4 = 92.
    const uint8_t* p = data_.data() + (size_t(y) * size_t(width_) + size_t(x)) * size_t(get_pixel_size(format_));
    switch (format_) {
        case FORMAT_L8: return Color::from_rgba8(p[0], p[0], p[0]);
        case FORMAT_LA8: return Color::from_rgba8(p[0], p[0], p[0], p[1]);
        case FORMAT_RGB8: return Color::from_rgba8(p[0], p[1], p[2]);
        default: return Color::from_rgba8(p[0], p[1], p[2], p[3]);
    }
}

uint32_t Image::get_pixel_rgba32(int x, int y) const {
    // Repeats get_pixel()'s bounds test so that a point outside gives 0 without printing a line.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    Color c = get_pixel(x, y);
    // Red ends up in the top byte whatever the machine's byte order; opaque red is 0xFF0000FF.
    return uint32_t(to_u8(c.r)) << 24 | uint32_t(to_u8(c.g)) << 16 | uint32_t(to_u8(c.b)) << 8 | to_u8(c.a);
}

void Image::set_pixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        std::fprintf(stderr, "Image.set_pixel(): (%d, %d) outside %dx%d\n", x, y, width_, height_);
        return;
    }
    uint8_t* p = data_.data() + (size_t(y) * size_t(width_) + size_t(x)) * size_t(get_pixel_size(format_));
    // Channels outside 0..1 are clamped here, so callers may pass overbright or negative colours.
    uint8_t r = to_u8(c.r), g = to_u8(c.g), b = to_u8(c.b), a = to_u8(c.a);
    switch (format_) {
        // Weighted brightness in whole numbers. The weights add up to 1000, so a grey keeps its
        // value and white stays 255; pure red gives 255 * 299 / 1000 = 76. L8 and RGB8 drop the
        // alpha.
        case FORMAT_L8: p[0] = uint8_t((r * 299 + g * 587 + b * 114) / 1000); break;
        case FORMAT_LA8: p[0] = uint8_t((r * 299 + g * 587 + b * 114) / 1000); p[1] = a; break;
        case FORMAT_RGB8: p[0] = r; p[1] = g; p[2] = b; break;
        default: p[0] = r; p[1] = g; p[2] = b; p[3] = a; break;
    }
}

void Image::convert(int format) {
    if (!known_format(format)) {
        std::fprintf(stderr, "Image.convert(): unknown format %d\n", format);
        return;
    }
    // An empty image just takes the new format, since create() below would refuse a size of 0.
    if (format == format_ || is_empty()) {
        format_ = format;
        return;
    }
    // Source and result may differ in bytes per pixel, so the result needs its own buffer.
    Image out;
    out.create(width_, height_, false, format);
    // RGB(A) to RGB(A) is the common case; take the direct route for it.
    if ((format_ == FORMAT_RGBA8 || format_ == FORMAT_RGB8) && (format == FORMAT_RGBA8 || format == FORMAT_RGB8)) {
        int sp = get_pixel_size(format_), dp = get_pixel_size(format);
        size_t n = size_t(width_) * size_t(height_);
        const uint8_t* s = data_.data();
        uint8_t* d = out.data_.data();
        for (size_t i = 0; i < n; ++i, s += sp, d += dp) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            // Pixels gain full opacity when the source has no alpha. Going to RGB8 drops the alpha
            // without blending, so the colour under transparent pixels becomes visible.
            if (dp == 4) d[3] = sp == 4 ? s[3] : 255;
        }
    } else {
        // Conversions to or from a grey format go through Color; set_pixel() does the weighting to
        // grey.
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) out.set_pixel(x, y, get_pixel(x, y));
    }
    format_ = format;
    data_ = std::move(out.data_);
}

void Image::crop(int width, int height) {
    // The size may also be larger than the present one, which adds space on the right and at the
    // bottom.
    if (width < 1 || height < 1 || width > MAX_WIDTH || height > MAX_HEIGHT) {
        std::fprintf(stderr, "Image.crop(): %dx%d refused\n", width, height);
        return;
    }
    if (width == width_ && height == height_) return;
    int ps = get_pixel_size(format_);
    PackedByteArray out(size_t(width) * size_t(height) * size_t(ps), 0);
    // Only the part common to both sizes is copied; the rest stays zero. Going from 100x50 to
    // 60x80 copies 60 pixels from each of 50 rows and leaves 30 blank rows.
    int cw = std::min(width, width_), ch = std::min(height, height_);
    for (int y = 0; y < ch; ++y)
        std::memcpy(out.data() + size_t(y) * size_t(width) * size_t(ps),
                    data_.data() + size_t(y) * size_t(width_) * size_t(ps), size_t(cw) * size_t(ps));
    width_ = width;
    height_ = height;
    data_ = std::move(out);
}

Ref<Image> Image::get_rect(const Rect2& rect) const {
    // Both edges are cut to whole pixels, the far one after position and size are added: position
    // 1.5 with size 2 covers pixels 1 and 2, as int(3.5) = 3 is exclusive.
    int x0 = std::max(0, int(rect.position.x)), y0 = std::max(0, int(rect.position.y));
    int x1 = std::min(width_, int(rect.position.x + rect.size.x)), y1 = std::min(height_, int(rect.position.y + rect.size.y));
    auto out = std::make_shared<Image>();
    // No overlap gives an empty image rather than null, in the default format and not this one's.
    if (x1 <= x0 || y1 <= y0) return out;
    out->create(x1 - x0, y1 - y0, false, format_);
    int ps = get_pixel_size(format_);
    for (int y = y0; y < y1; ++y)
        std::memcpy(out->data_.data() + size_t(y - y0) * size_t(out->width_) * size_t(ps),
                    data_.data() + (size_t(y) * size_t(width_) + size_t(x0)) * size_t(ps), size_t(x1 - x0) * size_t(ps));
    return out;
}

void Image::fill(const Color& c) { fill_rect(Rect2(0, 0, width_, height_), c); }

void Image::fill_rect(const Rect2& rect, const Color& c) {
    if (is_empty()) return;
    int x0 = std::max(0, int(rect.position.x)), y0 = std::max(0, int(rect.position.y));
    int x1 = std::min(width_, int(rect.position.x + rect.size.x)), y1 = std::min(height_, int(rect.position.y + rect.size.y));
    if (x1 <= x0 || y1 <= y0) return;
    // The first pixel is encoded by set_pixel(), and its bytes are then repeated over the
    // rectangle, so the colour is converted to this format just once.
    set_pixel(x0, y0, c);
    int ps = get_pixel_size(format_);
    uint8_t px[4];
    std::memcpy(px, data_.data() + (size_t(y0) * size_t(width_) + size_t(x0)) * size_t(ps), size_t(ps));
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = data_.data() + size_t(y) * size_t(width_) * size_t(ps);
        for (int x = x0; x < x1; ++x) std::memcpy(row + size_t(x) * size_t(ps), px, size_t(ps));
    }
}

namespace {
// Clips a copy of src_rect (in src) to dst at `dst` inside both images.
bool clip_blit(int sw, int sh, int dw, int dh, Rect2 src_rect, Vector2 dst, int& sx, int& sy, int& dx, int& dy, int& w,
               int& h) {
    sx = int(src_rect.position.x);
    sy = int(src_rect.position.y);
    w = int(src_rect.size.x);
    h = int(src_rect.size.y);
    dx = int(dst.x);
    dy = int(dst.y);
    // A start before the source's edge shortens the copy and shifts the target by the same amount:
    // sx = -2, w = 10, dx = 5 becomes sx = 0, w = 8, dx = 7.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    // The same for the target's near edge. The step above can only raise dx and this one only
    // raises sx, so neither undoes the other and both starts end at 0 or more.
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    // The far edges come last because they depend on the corrected starts. A result of 0 or less
    // means there is no overlap.
    w = std::min({w, sw - sx, dw - dx});
    h = std::min({h, sh - sy, dh - dy});
    return w > 0 && h > 0;
}
}  // namespace

void Image::blit_rect(const Ref<Image>& src_in, const Rect2& src_rect, Vector2 dst) {
    if (!src_in || src_in->is_empty() || is_empty()) return;
    Ref<Image> src = src_in;
    // The source may be shared with other users, so a duplicate is converted and the caller's
    // image keeps its format. With equal formats the bytes, alpha included, replace the target's.
    if (src->format_ != format_) {
        src = src_in->duplicate_image();
        src->convert(format_);
    }
    int sx, sy, dx, dy, w, h;
    if (!clip_blit(src->width_, src->height_, width_, height_, src_rect, dst, sx, sy, dx, dy, w, h)) return;
    int ps = get_pixel_size(format_);
    for (int y = 0; y < h; ++y)
        std::memmove(data_.data() + (size_t(dy + y) * size_t(width_) + size_t(dx)) * size_t(ps),
                     src->data_.data() + (size_t(sy + y) * size_t(src->width_) + size_t(sx)) * size_t(ps),
                     size_t(w) * size_t(ps));
}

void Image::blend_rect(const Ref<Image>& src, const Rect2& src_rect, Vector2 dst) {
    if (!src || src->is_empty() || is_empty()) return;
    int sx, sy, dx, dy, w, h;
    // No format conversion is needed here, as both images are read as Color and set_pixel()
    // encodes for this one.
    if (!clip_blit(src->width_, src->height_, width_, height_, src_rect, dst, sx, sy, dx, dy, w, h)) return;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color s = src->get_pixel(sx + x, sy + y);
            if (s.a <= 0) continue;
            Color d = get_pixel(dx + x, dy + y);
            // Source-over blending. Source alpha 0.5 over target alpha 0.5 gives 0.5 + 0.5 * 0.5 =
            // 0.75.
            real_t a = s.a + d.a * (1 - s.a);
            // Pixels are stored with colour not multiplied by alpha, so the weighted sum is
            // divided by the new alpha. In the case above, red 1 over red 0 gives 0.5 / 0.75,
            // about 0.67.
            Color o = a > 0 ? Color((s.r * s.a + d.r * d.a * (1 - s.a)) / a, (s.g * s.a + d.g * d.a * (1 - s.a)) / a,
                                    (s.b * s.a + d.b * d.a * (1 - s.a)) / a, a)
                            : Color(0, 0, 0, 0);
            set_pixel(dx + x, dy + y, o);
        }
    }
}

void Image::resize(int width, int height, int interpolation) {
    if (width < 1 || height < 1 || width > MAX_WIDTH || height > MAX_HEIGHT) {
        std::fprintf(stderr, "Image.resize(): %dx%d refused\n", width, height);
        return;
    }
    if (is_empty() || (width == width_ && height == height_)) return;
    int ps = get_pixel_size(format_);
    PackedByteArray out(size_t(width) * size_t(height) * size_t(ps));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* d = out.data() + (size_t(y) * size_t(width) + size_t(x)) * size_t(ps);
            // Any other interpolation value is treated as bilinear.
            if (interpolation == INTERPOLATE_NEAREST) {
                // Samples at pixel centres: going from 4 columns to 2, the centres 0.5 and 1.5 map
                // to 1 and 3, so columns 1 and 3 are taken.
                int sx = std::min(width_ - 1, int((x + 0.5) * width_ / width));
                int sy = std::min(height_ - 1, int((y + 0.5) * height_ / height));
                std::memcpy(d, data_.data() + (size_t(sy) * size_t(width_) + size_t(sx)) * size_t(ps), size_t(ps));
                continue;
            }
            // Taking off 0.5 turns a centre position into a column index. From 2 columns to 4 this
            // gives -0.25, 0.25, 0.75 and 1.25, and the clamp brings the outer two to 0 and 1 so
            // that border pixels are not read past.
            real_t fx = std::clamp((x + 0.5) * width_ / width - 0.5, 0.0, real_t(width_ - 1));
            real_t fy = std::clamp((y + 0.5) * height_ / height - 0.5, 0.0, real_t(height_ - 1));
            int x0 = int(fx), y0 = int(fy);
            // On the last column or row the neighbour is the pixel itself, which keeps the reads
            // inside the buffer.
            int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
            real_t tx = fx - x0, ty = fy - y0;
            auto at = [&](int px, int py, int ch) {
                return real_t(data_[(size_t(py) * size_t(width_) + size_t(px)) * size_t(ps) + size_t(ch)]);
            };
            for (int ch = 0; ch < ps; ++ch) {
                real_t top = at(x0, y0, ch) * (1 - tx) + at(x1, y0, ch) * tx;
                real_t bot = at(x0, y1, ch) * (1 - tx) + at(x1, y1, ch) * tx;
                // The 0.5 rounds to nearest; a full 255 becomes 255.5, which the clamp brings back
                // before the cast.
                d[ch] = uint8_t(std::clamp(top * (1 - ty) + bot * ty + 0.5, 0.0, 255.0));
            }
        }
    }
    // The loops above read the old size, so it may change only now, together with the buffer.
    width_ = width;
    height_ = height;
    data_ = std::move(out);
}

void Image::flip_x() {
    int ps = get_pixel_size(format_);
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = data_.data() + size_t(y) * size_t(width_) * size_t(ps);
        // Stops at the middle, since going on would swap the pixels back. With 5 columns, 0 and 4
        // then 1 and 3 change places and 2 stays. Whole pixels are swapped, so the channel order
        // is kept.
        for (int x = 0; x < width_ / 2; ++x)
            std::swap_ranges(row + size_t(x) * size_t(ps), row + size_t(x + 1) * size_t(ps),
                             row + size_t(width_ - 1 - x) * size_t(ps));
    }
}

void Image::flip_y() {
    size_t stride = size_t(width_) * size_t(get_pixel_size(format_));
    // Half the rows are enough here too; a middle row stays where it is.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(data_.begin() + long(size_t(y) * stride), data_.begin() + long(size_t(y + 1) * stride),
                         data_.begin() + long(size_t(height_ - 1 - y) * stride));
}

Rect2 Image::get_used_rect() const {
    if (is_empty()) return Rect2();
    // Without an alpha channel the whole image counts as used, whatever its colours.
    if (!has_alpha()) return Rect2(0, 0, width_, height_);
    // The bounds start inside out, so the first visible pixel sets all four, and maxx still at -1
    // afterwards means none was found.
    int minx = width_, miny = height_, maxx = -1, maxy = -1;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (get_pixel(x, y).a > 0) {
                minx = std::min(minx, x);
                miny = std::min(miny, y);
                maxx = std::max(maxx, x);
                maxy = std::max(maxy, y);
            }
    if (maxx < 0) return Rect2();
    // The maxima are inclusive, hence the + 1: columns 3 to 5 give a width of 3.
    return Rect2(minx, miny, maxx - minx + 1, maxy - miny + 1);
}

// Carries over the size, format and pixels only; nothing set on the Resource base goes with them.
Ref<Image> Image::duplicate_image() const {
    auto out = std::make_shared<Image>();
    out->width_ = width_;
    out->height_ = height_;
    out->format_ = format_;
    out->data_ = data_;
    return out;
}

// Compares stored bytes, not appearance: the same picture in RGB8 and in RGBA8 is unequal, and so
// are two fully transparent pixels with different hidden colours.
bool Image::operator==(const Image& o) const {
    return width_ == o.width_ && height_ == o.height_ && format_ == o.format_ && data_ == o.data_;
}

}  // namespace mx
