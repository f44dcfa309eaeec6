// Image textures and atlas regions.
#include "engine/render/Texture.h"

#include <algorithm>

namespace mx {

MX_REGISTER_CLASS(Texture)
MX_REGISTER_CLASS(ImageTexture)
MX_REGISTER_CLASS(AtlasTexture)

namespace {
// One hook shared by all image textures; while it is null, textures are destroyed without a
// notice.
ImageTexture::ReleaseHook g_release_hook = nullptr;
}

void Texture::_bind(ClassBinder<Texture>& b) {
    b.method("get_width", &Texture::get_width);
    b.method("get_height", &Texture::get_height);
    b.method("get_size", &Texture::get_size);
    b.method("has_alpha", &Texture::has_alpha);
    b.method("get_data", &Texture::get_data);
    b.method("get_flags", &Texture::get_flags);
    b.method("set_flags", &Texture::set_flags);
    b.property("flags", &Texture::get_flags, &Texture::set_flags);
}

// Moves `src` from this texture's space into the image's by adding the region's origin: with a
// region at (32, 0), a `src` at (4, 4) becomes (36, 4). The size is kept and nothing is clipped to
// the region. The two results are written only when a texture is returned.
const ImageTexture* Texture::get_rect_region(Rect2 dst, Rect2 src, Rect2& r_dst, Rect2& r_src) const {
    Rect2 region;
    const ImageTexture* base = get_draw_source(region);
    if (!base) return nullptr;
    r_dst = dst;
    r_src = Rect2(region.position + src.position, src.size);
    return base;
}

// ---- ImageTexture ---------------------------------------------------------------------------

void ImageTexture::_bind(ClassBinder<ImageTexture>& b) {
    b.method("create", &ImageTexture::create, {int(FLAGS_DEFAULT)});
    b.method("create_from_image", &ImageTexture::create_from_image, {int(FLAGS_DEFAULT)});
    b.method("set_data", &ImageTexture::set_data);
    b.method("load", &ImageTexture::load);
    b.method("set_size_override", &ImageTexture::set_size_override);
}

// Tells the hook that this address is about to become invalid, so whatever is filed under the
// pointer can be dropped. The hook must not keep the pointer.
ImageTexture::~ImageTexture() {
    if (g_release_hook) g_release_hook(this);
}

void ImageTexture::set_release_hook(ReleaseHook hook) { g_release_hook = hook; }

Ref<ImageTexture> ImageTexture::from_image(const Ref<Image>& image, int flags) {
    auto t = std::make_shared<ImageTexture>();
    t->create_from_image(image, flags);
    return t;
}

void ImageTexture::create(int width, int height, int format, int flags) {
    auto img = std::make_shared<Image>();
    img->create(width, height, false, format);
    create_from_image(img, flags);
}

void ImageTexture::create_from_image(const Ref<Image>& image, int flags) {
    flags_ = flags;
    set_data(image);
}

// An empty image is stored as null, so the other methods need only one check. The version rises on
// every call, even when the image is cleared, which lets a holder of an older number notice the
// change.
void ImageTexture::set_data(const Ref<Image>& image) {
    image_ = image && !image->is_empty() ? image : nullptr;
    ++version_;
}

// Reads into a fresh image first, so a failed load leaves the current image, version and path as
// they were.
Error ImageTexture::load(const String& path) {
    auto img = std::make_shared<Image>();
    Error e = img->load(path);
    if (e != OK) return e;
    set_data(img);
    set_path(path);
    return OK;
}

int ImageTexture::get_width() const {
    // Each axis is overridden on its own here, and the fraction is cut off; 0 or less means the
    // image's own width.
    if (size_override_.x > 0) return int(size_override_.x);
    return image_ ? image_->get_width() : 0;
}

int ImageTexture::get_height() const {
    if (size_override_.y > 0) return int(size_override_.y);
    return image_ ? image_->get_height() : 0;
}

// The region is in real image pixels and ignores the size override.
const ImageTexture* ImageTexture::get_draw_source(Rect2& region) const {
    if (!image_) return nullptr;
    region = Rect2(Vector2(), image_->get_size());
    return this;
}

// Callers give `src` in the overridden size, so it is scaled to real pixels: a 64x64 image shown
// as 32x32 has k = 2, and `src` (8, 8, 16, 16) becomes (16, 16, 32, 32). `dst` passes through
// unchanged.
const ImageTexture* ImageTexture::get_rect_region(Rect2 dst, Rect2 src, Rect2& r_dst, Rect2& r_src) const {
    if (!image_) return nullptr;
    r_dst = dst;
    r_src = src;
    // Both axes must be set, because both are divisors below.
    if (size_override_.x > 0 && size_override_.y > 0) {
        Vector2 k = image_->get_size() / size_override_;
        r_src = Rect2(src.position * k, src.size * k);
    }
    return this;
}

// ---- AtlasTexture ---------------------------------------------------------------------------

void AtlasTexture::_bind(ClassBinder<AtlasTexture>& b) {
    b.property("atlas", &AtlasTexture::get_atlas, &AtlasTexture::set_atlas);
    b.property("region", &AtlasTexture::get_region, &AtlasTexture::set_region);
    b.property("margin", &AtlasTexture::get_margin, &AtlasTexture::set_margin);
    b.method("get_atlas", &AtlasTexture::get_atlas);
    b.method("set_atlas", &AtlasTexture::set_atlas);
    b.method("get_region", &AtlasTexture::get_region);
    b.method("set_region", &AtlasTexture::set_region);
}

Ref<AtlasTexture> AtlasTexture::make(const Ref<Texture>& atlas, Rect2 region) {
    auto t = std::make_shared<AtlasTexture>();
    t->set_atlas(atlas);
    t->set_region(region);
    return t;
}

// Cuts the region out of the atlas's image and, if there is a margin, places it on a larger image
// at the margin's offset. Null without an atlas or without image data.
Ref<Image> AtlasTexture::get_data() const {
    if (!atlas_) return nullptr;
    Ref<Image> src = atlas_->get_data();
    if (!src) return nullptr;
    Ref<Image> part = src->get_rect(region_);
    if (margin_.size == Vector2() && margin_.position == Vector2()) return part;
    auto out = Image::create_image(get_width(), get_height(), Image::Format(part->get_format()));
    out->blit_rect(part, Rect2(Vector2(), part->get_size()), margin_.position);
    return out;
}

// The region is passed as both rectangles because only the source result matters; `dst` is thrown
// away. The margin is left out, so `region` covers stored pixels only. Check the returned pointer
// before using `region`.
const ImageTexture* AtlasTexture::get_draw_source(Rect2& region) const {
    if (!atlas_) return nullptr;
    Rect2 dst, src;
    // The region within the atlas, resolved through nested atlases.
    const ImageTexture* base = atlas_->get_rect_region(region_, region_, dst, src);
    region = src;
    return base;
}

// Example: region (100, 50, 20, 20), margin offset (5, 5), `src` (0, 0, 30, 30) drawn to `dst` (0,
// 0, 60, 60). The pixels cover 5 to 25 on both axes and the scale is 2, so (10, 10, 40, 40) is
// drawn from (100, 50, 20, 20) in the atlas.
const ImageTexture* AtlasTexture::get_rect_region(Rect2 dst, Rect2 src, Rect2& r_dst, Rect2& r_src) const {
    // The size test also protects the divisions that give `k`.
    if (!atlas_ || src.size.x <= 0 || src.size.y <= 0) return nullptr;
    // `src` is in this texture's space (margin included); keep the part that holds pixels.
    Rect2 pixels(margin_.position, region_.size);
    real_t x0 = std::max(src.position.x, pixels.position.x), y0 = std::max(src.position.y, pixels.position.y);
    real_t x1 = std::min(src.end().x, pixels.end().x), y1 = std::min(src.end().y, pixels.end().y);
    // A request that lies wholly in the margin has no pixels, so null here means there is nothing
    // to draw.
    if (x1 <= x0 || y1 <= y0) return nullptr;
    Vector2 k(dst.size.x / src.size.x, dst.size.y / src.size.y);
    // The target shrinks by the same share as the source, so clipping does not stretch the
    // picture.
    Rect2 clipped_dst(dst.position.x + (x0 - src.position.x) * k.x, dst.position.y + (y0 - src.position.y) * k.y,
                      (x1 - x0) * k.x, (y1 - y0) * k.y);
    // The margin offset is taken off again because the atlas knows nothing of it.
    Rect2 in_atlas(region_.position.x + x0 - margin_.position.x, region_.position.y + y0 - margin_.position.y, x1 - x0,
                   y1 - y0);
    // The atlas may itself be an atlas: each level clips and shifts in its own space, until an
    // image texture applies its size override.
    return atlas_->get_rect_region(clipped_dst, in_atlas, r_dst, r_src);
}

}  // namespace mx
