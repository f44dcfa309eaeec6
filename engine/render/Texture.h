// Textures: pictures the canvas draws. An ImageTexture holds an Image (the renderer keeps
// its own copy on the device and refreshes it when the image changes); an AtlasTexture
// shows a rectangle of another texture without copying pixels.
#pragma once

#include "engine/io/Resource.h"
#include "engine/render/Image.h"

namespace mx {

class ImageTexture;

class Texture : public Resource {
    MX_CLASS(Texture, Resource)
public:
    enum Flags { FLAG_MIPMAPS = 1, FLAG_REPEAT = 2, FLAG_FILTER = 4, FLAGS_DEFAULT = 7 };

    virtual int get_width() const { return 0; }
    virtual int get_height() const { return 0; }
    Vector2 get_size() const { return Vector2(get_width(), get_height()); }
    virtual bool has_alpha() const { return true; }
    // The pixels as an image (a copy for atlas regions); nullptr when empty.
    virtual Ref<Image> get_data() const { return nullptr; }
    virtual int get_flags() const { return flags_; }
    virtual void set_flags(int f) { flags_ = f; }

    // Where the pixels live for drawing: the base image texture and the region of it
    // (in its pixels) this texture shows. nullptr when there is nothing to draw.
    virtual const ImageTexture* get_draw_source(Rect2& region) const { return nullptr; }
    // Maps a draw of `src` (pixels of this texture) into `dst` onto the base image texture:
    // r_src in base pixels, r_dst shrunk where `src` falls outside the pixels (atlas margins).
    virtual const ImageTexture* get_rect_region(Rect2 dst, Rect2 src, Rect2& r_dst, Rect2& r_src) const;

protected:
    int flags_ = FLAGS_DEFAULT;
};

class ImageTexture : public Texture {
    MX_CLASS(ImageTexture, Texture)
public:
    ImageTexture() = default;
    ~ImageTexture() override;
    static Ref<ImageTexture> from_image(const Ref<Image>& image, int flags = FLAGS_DEFAULT);

    void create(int width, int height, int format, int flags = FLAGS_DEFAULT);
    void create_from_image(const Ref<Image>& image, int flags = FLAGS_DEFAULT);
    // Replaces the pixels (same or other size); the renderer picks the change up.
    void set_data(const Ref<Image>& image);
    Ref<Image> get_data() const override { return image_; }
    const Image* get_image_ptr() const { return image_.get(); }
    // Loads a PNG file into this texture.
    Error load(const String& path);

    int get_width() const override;
    int get_height() const override;
    bool has_alpha() const override { return image_ && image_->has_alpha(); }
    // Draws at this size instead of the image's.
    void set_size_override(Vector2 size) { size_override_ = size; }
    Vector2 get_size_override() const { return size_override_; }

    const ImageTexture* get_draw_source(Rect2& region) const override;
    const ImageTexture* get_rect_region(Rect2 dst, Rect2 src, Rect2& r_dst, Rect2& r_src) const override;

    // Bumped on every change of the pixels, so device copies know to refresh.
    uint64_t get_version() const { return version_; }
    // For code that changed the image in place.
    void touch() { ++version_; }
    // Device-side copies are dropped through this when the texture goes away.
    using ReleaseHook = void (*)(const ImageTexture*);
    static void set_release_hook(ReleaseHook hook);

private:
    Ref<Image> image_;
    Vector2 size_override_;
    uint64_t version_ = 1;
};

class AtlasTexture : public Texture {
    MX_CLASS(AtlasTexture, Texture)
public:
    static Ref<AtlasTexture> make(const Ref<Texture>& atlas, Rect2 region);

    Ref<Texture> get_atlas() const { return atlas_; }
    void set_atlas(const Ref<Texture>& atlas) { atlas_ = atlas; }
    Rect2 get_region() const { return region_; }
    void set_region(Rect2 r) { region_ = r; }
    // Transparent space around the region (position: left/top, size: extra width/height).
    Rect2 get_margin() const { return margin_; }
    void set_margin(Rect2 m) { margin_ = m; }

    int get_width() const override { return int(region_.size.x + margin_.size.x); }
    int get_height() const override { return int(region_.size.y + margin_.size.y); }
    bool has_alpha() const override { return atlas_ && atlas_->has_alpha(); }
    Ref<Image> get_data() const override;
    const ImageTexture* get_draw_source(Rect2& region) const override;
    const ImageTexture* get_rect_region(Rect2 dst, Rect2 src, Rect2& r_dst, Rect2& r_src) const override;

private:
    Ref<Texture> atlas_;
    Rect2 region_;
    Rect2 margin_;
};

}  // namespace mx
