// Frame-set animation: SpriteFrames holds named animations (frames, speed in frames per
// second, loop); AnimatedSprite2D plays one of them.
#pragma once

#include <map>

#include "engine/canvas/Node2D.h"
#include "engine/render/Texture.h"

namespace mx {

class SpriteFrames : public Resource {
    MX_CLASS(SpriteFrames, Resource)
public:
    SpriteFrames();  // holds the animation "default" (5 fps, looping, no frames)

    void add_animation(const String& anim);
    bool has_animation(const String& anim) const;
    void remove_animation(const String& anim);
    void rename_animation(const String& anim, const String& new_name);
    Array get_animation_names() const;  // sorted
    void set_animation_speed(const String& anim, real_t fps);
    real_t get_animation_speed(const String& anim) const;
    void set_animation_loop(const String& anim, bool loop);
    bool get_animation_loop(const String& anim) const;

    int get_frame_count(const String& anim) const;
    Ref<Texture> get_frame(const String& anim, int index) const;  // nullptr out of range
    void add_frame(const String& anim, const Ref<Texture>& frame, int at_position = -1);
    void set_frame(const String& anim, int index, const Ref<Texture>& frame);
    void remove_frame(const String& anim, int index);
    void clear(const String& anim);
    void clear_all();  // back to an empty "default"

    // All animations as [{ "name", "speed", "loop", "frames": [textures] }, ...], so a
    // scene file can describe them in place.
    Array get_animations() const;
    void set_animations(const Array& animations);

    // Changes of animations or frames (AnimatedSprite2D redraws).
    uint64_t get_version() const { return version_; }

private:
    struct Anim {
        real_t speed = 5.0;
        bool loop = true;
        std::vector<Ref<Texture>> frames;
    };
    const Anim* find(const String& anim, const char* op) const;
    Anim* find(const String& anim, const char* op);
    std::map<String, Anim> anims_;
    uint64_t version_ = 0;
};

class AnimatedSprite2D : public Node2D {
    MX_CLASS(AnimatedSprite2D, Node2D)
public:
    Ref<SpriteFrames> get_sprite_frames() const { return frames_; }
    void set_sprite_frames(const Ref<SpriteFrames>& frames);
    // In-place description (see SpriteFrames::set_animations); makes new frames.
    Array get_animations() const;
    void set_animations(const Array& animations);

    const String& get_animation() const { return animation_; }
    void set_animation(const String& anim);  // frame goes back to 0
    int get_frame() const { return frame_; }
    void set_frame(int f);  // clamped to the animation; emits "frame_changed" on change
    real_t get_speed_scale() const { return speed_scale_; }
    void set_speed_scale(real_t s) { speed_scale_ = s; }
    bool is_playing() const { return playing_; }
    void set_playing(bool on);

    // Plays `anim` (or the current one when empty) from its current frame; backwards from
    // the end. At the end: a looping animation wraps and emits "animation_finished" each
    // time round; a one-shot stops on its last frame, emits "animation_finished" once and
    // stops playing.
    void play(const String& anim = "", bool backwards = false);
    void stop();

    bool is_centered() const { return centered_; }
    void set_centered(bool on) { centered_ = on; update(); }
    Vector2 get_offset() const { return offset_; }
    void set_offset(Vector2 o) { offset_ = o; update(); }
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool on) { flip_h_ = on; update(); }
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool on) { flip_v_ = on; update(); }

    Rect2 get_rect() const;

    // Advances the animation by `delta` seconds (the per-frame step does this).
    void advance(double delta);

protected:
    void _draw_self() override;

private:
    void _process_anim(double delta);
    Ref<Texture> current_texture() const;

    Ref<SpriteFrames> frames_;
    String animation_ = "default";
    int frame_ = 0;
    real_t speed_scale_ = 1.0;
    bool playing_ = false;
    bool backwards_ = false;
    double timeout_ = 0;
    bool centered_ = true;
    Vector2 offset_;
    bool flip_h_ = false, flip_v_ = false;
};

}  // namespace mx
