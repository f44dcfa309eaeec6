// SpriteFrames (named frame-set animations) and AnimatedSprite2D, which plays them.
#include "engine/canvas/AnimatedSprite2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace mx {

// Stores named lists of textures and steps a sprite through one of them over time. The sprite
// keeps only a name, a frame index and the time spent on that frame; it looks up the speed, loop
// flag and frame count in its SpriteFrames on each step. The per-frame callback runs advance(),
// which moves the index and emits the signals, and drawing then fetches the texture for that
// index. A SpriteFrames can be shared and edited while sprites play it, so a name or index may
// stop matching; lookups then give null and nothing is drawn.
MX_REGISTER_CLASS(SpriteFrames)
MX_REGISTER_CLASS(AnimatedSprite2D)

void SpriteFrames::_bind(ClassBinder<SpriteFrames>& b) {
    b.property("animations", &SpriteFrames::get_animations, &SpriteFrames::set_animations);
    b.method("add_animation", &SpriteFrames::add_animation);
    b.method("has_animation", &SpriteFrames::has_animation);
    b.method("remove_animation", &SpriteFrames::remove_animation);
    b.method("rename_animation", &SpriteFrames::rename_animation);
    b.method("get_animation_names", &SpriteFrames::get_animation_names);
    b.method("set_animation_speed", &SpriteFrames::set_animation_speed);
    b.method("get_animation_speed", &SpriteFrames::get_animation_speed);
    b.method("set_animation_loop", &SpriteFrames::set_animation_loop);
    b.method("get_animation_loop", &SpriteFrames::get_animation_loop);
    b.method("get_frame_count", &SpriteFrames::get_frame_count);
    b.method("get_frame", &SpriteFrames::get_frame);
    b.method("add_frame", &SpriteFrames::add_frame, {-1});
    b.method("set_frame", &SpriteFrames::set_frame);
    b.method("remove_frame", &SpriteFrames::remove_frame);
    b.method("clear", &SpriteFrames::clear);
    b.method("clear_all", &SpriteFrames::clear_all);
}

// A new sprite also starts on the name "default", so a fresh pair matches without any setup.
SpriteFrames::SpriteFrames() { anims_["default"] = Anim(); }

// With `op` set, a miss prints one line naming that operation; a null `op` keeps the miss silent.
// The pointer leads into the map and is good only until that animation is erased.
const SpriteFrames::Anim* SpriteFrames::find(const String& anim, const char* op) const {
    auto it = anims_.find(anim);
    if (it != anims_.end()) return &it->second;
    if (op) std::fprintf(stderr, "SpriteFrames.%s(): no animation \"%s\"\n", op, anim.c_str());
    return nullptr;
}

SpriteFrames::Anim* SpriteFrames::find(const String& anim, const char* op) {
    // Casting const away is sound here because this overload runs on a non-const object, so the
    // animation it finds is not const either.
    return const_cast<Anim*>(static_cast<const SpriteFrames*>(this)->find(anim, op));
}

void SpriteFrames::add_animation(const String& anim) {
    if (anims_.count(anim)) {
        std::fprintf(stderr, "SpriteFrames.add_animation(): \"%s\" exists already\n", anim.c_str());
        return;
    }
    anims_[anim] = Anim();
    ++version_;
}

bool SpriteFrames::has_animation(const String& anim) const { return anims_.count(anim) != 0; }

void SpriteFrames::remove_animation(const String& anim) {
    anims_.erase(anim);
    ++version_;
}

void SpriteFrames::rename_animation(const String& anim, const String& new_name) {
    auto it = anims_.find(anim);
    // A taken new name is refused, so a rename cannot replace another animation; renaming one to
    // its own name is refused too.
    if (it == anims_.end() || anims_.count(new_name)) {
        std::fprintf(stderr, "SpriteFrames.rename_animation(): cannot rename \"%s\" to \"%s\"\n", anim.c_str(),
                     new_name.c_str());
        return;
    }
    // Move the frames out before erase() destroys the entry that holds them.
    Anim a = std::move(it->second);
    anims_.erase(it);
    anims_[new_name] = std::move(a);
    ++version_;
}

Array SpriteFrames::get_animation_names() const {
    Array out;
    for (const auto& [name, a] : anims_) out.push_back(name);
    return out;
}

void SpriteFrames::set_animation_speed(const String& anim, real_t fps) {
    if (Anim* a = find(anim, "set_animation_speed")) {
        // Speed 0 means the animation stands still: advance() returns before it would divide by
        // it.
        a->speed = fps < 0 ? 0 : fps;
        ++version_;
    }
}

real_t SpriteFrames::get_animation_speed(const String& anim) const {
    const Anim* a = find(anim, "get_animation_speed");
    return a ? a->speed : 0;
}

void SpriteFrames::set_animation_loop(const String& anim, bool loop) {
    if (Anim* a = find(anim, "set_animation_loop")) {
        a->loop = loop;
        ++version_;
    }
}

bool SpriteFrames::get_animation_loop(const String& anim) const {
    const Anim* a = find(anim, "get_animation_loop");
    return a ? a->loop : false;
}

int SpriteFrames::get_frame_count(const String& anim) const {
    // Silent on purpose of the null `op`: an unknown name simply counts as 0 frames, which the
    // sprite's clamping code relies on.
    const Anim* a = find(anim, nullptr);
    return a ? int(a->frames.size()) : 0;
}

Ref<Texture> SpriteFrames::get_frame(const String& anim, int index) const {
    const Anim* a = find(anim, "get_frame");
    // A bad index gives null without a printed line; only an unknown animation prints.
    if (!a || index < 0 || index >= int(a->frames.size())) return nullptr;
    return a->frames[size_t(index)];
}

void SpriteFrames::add_frame(const String& anim, const Ref<Texture>& frame, int at) {
    Anim* a = find(anim, "add_frame");
    if (!a) return;
    // With 3 frames, `at` = 1 inserts before the second frame, while -1, 3 or more appends.
    if (at < 0 || at >= int(a->frames.size())) a->frames.push_back(frame);
    else a->frames.insert(a->frames.begin() + at, frame);
    ++version_;
}

void SpriteFrames::set_frame(const String& anim, int index, const Ref<Texture>& frame) {
    Anim* a = find(anim, "set_frame");
    if (!a) return;
    // An index equal to the count is allowed and appends, so a list can be filled in order from 0.
    // With 3 frames, 3 adds a fourth and 4 is refused.
    if (index < 0 || index > int(a->frames.size())) {
        std::fprintf(stderr, "SpriteFrames.set_frame(): index %d out of range\n", index);
        return;
    }
    if (index == int(a->frames.size())) a->frames.push_back(frame);
    else a->frames[size_t(index)] = frame;
    ++version_;
}

void SpriteFrames::remove_frame(const String& anim, int index) {
    Anim* a = find(anim, "remove_frame");
    if (!a || index < 0 || index >= int(a->frames.size())) return;
    a->frames.erase(a->frames.begin() + index);
    ++version_;
}

void SpriteFrames::clear(const String& anim) {
    if (Anim* a = find(anim, "clear")) {
        a->frames.clear();
        ++version_;
    }
}

void SpriteFrames::clear_all() {
    anims_.clear();
    anims_["default"] = Anim();
    ++version_;
}

Array SpriteFrames::get_animations() const {
    Array out;
    for (const auto& [name, a] : anims_) {
        Array frames;
        for (const auto& f : a.frames) frames.push_back(Variant(std::static_pointer_cast<Object>(f)));
        // These are the keys set_animations() reads, so the result can be handed back to it.
        out.push_back(Dictionary{{"name", name}, {"speed", a.speed}, {"loop", a.loop}, {"frames", frames}});
    }
    return out;
}

void SpriteFrames::set_animations(const Array& animations) {
    anims_.clear();
    for (const Variant& v : animations) {
        Dictionary d = v.to_dictionary();
        // Missing keys fall back to "default", 5 fps, looping and no frames. A later record with
        // the same name replaces the earlier one.
        String name = d.get("name", "default").to_string();
        Anim a;
        a.speed = d.get("speed", 5.0).to_real();
        a.loop = d.get("loop", true).to_bool();
        for (const Variant& f : d.get("frames", Array()).to_array()) {
            auto tex = std::dynamic_pointer_cast<Texture>(f.to_shared_object());
            if (!tex) std::fprintf(stderr, "SpriteFrames.animations: a frame of \"%s\" is not a texture\n", name.c_str());
            // A frame that is not a texture stays in the list as null, so the frames after it keep
            // their index and timing; the sprite draws nothing while on it.
            a.frames.push_back(tex);
        }
        anims_[name] = std::move(a);
    }
    if (anims_.empty()) anims_["default"] = Anim();
    ++version_;
}

// ---- AnimatedSprite2D ---------------------------------------------------------------------

void AnimatedSprite2D::_bind(ClassBinder<AnimatedSprite2D>& b) {
    b.property("frames", &AnimatedSprite2D::get_sprite_frames, &AnimatedSprite2D::set_sprite_frames);
    b.property("animations", &AnimatedSprite2D::get_animations, &AnimatedSprite2D::set_animations);
    b.property("animation", &AnimatedSprite2D::get_animation, &AnimatedSprite2D::set_animation);
    b.property("frame", &AnimatedSprite2D::get_frame, &AnimatedSprite2D::set_frame);
    b.property("speed_scale", &AnimatedSprite2D::get_speed_scale, &AnimatedSprite2D::set_speed_scale);
    b.property("playing", &AnimatedSprite2D::is_playing, &AnimatedSprite2D::set_playing);
    b.property("centered", &AnimatedSprite2D::is_centered, &AnimatedSprite2D::set_centered);
    b.property("offset", &AnimatedSprite2D::get_offset, &AnimatedSprite2D::set_offset);
    b.property("flip_h", &AnimatedSprite2D::is_flipped_h, &AnimatedSprite2D::set_flip_h);
    b.property("flip_v", &AnimatedSprite2D::is_flipped_v, &AnimatedSprite2D::set_flip_v);
    b.method("play", &AnimatedSprite2D::play, {String(), false});
    b.method("stop", &AnimatedSprite2D::stop);
    b.method("is_playing", &AnimatedSprite2D::is_playing);
    b.method("get_sprite_frames", &AnimatedSprite2D::get_sprite_frames);
    b.method("set_sprite_frames", &AnimatedSprite2D::set_sprite_frames);
    b.method("get_animation", &AnimatedSprite2D::get_animation);
    b.method("set_animation", &AnimatedSprite2D::set_animation);
    b.method("get_frame", &AnimatedSprite2D::get_frame);
    b.method("set_frame", &AnimatedSprite2D::set_frame);
    b.method("get_rect", &AnimatedSprite2D::get_rect);
    b.signal("animation_finished");
    b.signal("frame_changed");
    b.process(&AnimatedSprite2D::_process_anim);
}

void AnimatedSprite2D::set_sprite_frames(const Ref<SpriteFrames>& frames) {
    frames_ = frames;
    // The animation name and playing state carry over to the new set; only the frame is fitted to
    // it. Frame 5 becomes 2 when the new animation has 3 frames, and 0 when it has none.
    int n = frames_ ? frames_->get_frame_count(animation_) : 0;
    if (frame_ >= n) frame_ = n > 0 ? n - 1 : 0;
    timeout_ = 0;
    update();
}

Array AnimatedSprite2D::get_animations() const { return frames_ ? frames_->get_animations() : Array(); }

void AnimatedSprite2D::set_animations(const Array& animations) {
    // Builds a new set instead of editing the current one, so other sprites that share the old set
    // keep it unchanged.
    auto f = std::make_shared<SpriteFrames>();
    f->set_animations(animations);
    set_sprite_frames(f);
}

void AnimatedSprite2D::set_animation(const String& anim) {
    // Setting the current name again must not restart it: frame and elapsed time stay as they are.
    if (anim == animation_) return;
    animation_ = anim;
    frame_ = 0;
    timeout_ = 0;
    update();
}

void AnimatedSprite2D::set_frame(int f) {
    int n = frames_ ? frames_->get_frame_count(animation_) : 0;
    if (f < 0) f = 0;
    if (n > 0 && f >= n) f = n - 1;
    if (n == 0) f = 0;
    // Reset before the early return, so even setting the same frame again holds it for a full
    // period from now.
    timeout_ = 0;
    if (f == frame_) return;
    frame_ = f;
    update();
    // Emitted last, so a handler already reads the new frame.
    emit_signal("frame_changed");
}

void AnimatedSprite2D::set_playing(bool on) {
    playing_ = on;
    // Unlike play() and stop(), this drops the time already spent on the frame.
    timeout_ = 0;
}

void AnimatedSprite2D::play(const String& anim, bool backwards) {
    // Stored even when the name does not change, so play() can turn the current animation round
    // from the frame it is on.
    backwards_ = backwards;
    if (!anim.empty() && anim != animation_) {
        if (frames_ && !frames_->has_animation(anim))
            std::fprintf(stderr, "AnimatedSprite2D.play(): no animation \"%s\"\n", anim.c_str());
        // An unknown name is still taken over; advance() then does nothing until the frames hold
        // an animation of that name.
        set_animation(anim);
        if (backwards) {
            int n = frames_ ? frames_->get_frame_count(animation_) : 0;
            // set_animation() has just gone to frame 0, where the first backward step would
            // already be the end. With 4 frames, start at 3.
            if (n > 0) frame_ = n - 1;
        }
    }
    playing_ = true;
}

// Frame and elapsed time are kept, so play() without a name resumes part-way through the frame.
void AnimatedSprite2D::stop() { playing_ = false; }

void AnimatedSprite2D::_process_anim(double delta) { advance(delta); }

void AnimatedSprite2D::advance(double delta) {
    // has_animation() is asked first because get_animation_speed() would print a line on every
    // frame for an unknown name.
    if (!playing_ || !frames_ || !frames_->has_animation(animation_)) return;
    real_t speed = frames_->get_animation_speed(animation_) * speed_scale_;
    int n = frames_->get_frame_count(animation_);
    // Also keeps the division below away from zero. A negative speed scale lands here too and
    // holds the frame.
    if (speed <= 0 || n == 0) return;
    bool loop = frames_->get_animation_loop(animation_);
    // One long step can cross several frames, each with its own signals. At 10 fps a delta of 0.25
    // s makes two steps of 0.1 s and leaves 0.05 s. The loop tests playing_ again each time, so a
    // handler that calls stop() ends it.
    timeout_ += delta;
    double period = 1.0 / speed;
    // Whole frame periods only; the rest carries over so timing does not drift.
    // A small tolerance: six 1/60 s steps must make one 10 fps frame despite rounding.
    while (timeout_ + 1e-9 >= period && playing_) {
        // The tolerance can let in a time just short of the period, so the difference is kept from
        // going below zero.
        timeout_ = std::max(0.0, timeout_ - period);
        int next = backwards_ ? frame_ - 1 : frame_ + 1;
        // With 3 frames, playing forwards leaves the range at 3 and backwards at -1; a loop then
        // goes on at 0 or 2.
        if (next >= n || next < 0) {
            if (loop) {
                frame_ = backwards_ ? n - 1 : 0;
                update();
                emit_signal("frame_changed");
                emit_signal("animation_finished");
            } else {
                // A one-shot keeps frame_ on the last one shown, so no "frame_changed" is sent.
                // playing_ is cleared before the signal; done after it, it would undo a play()
                // called by a handler.
                playing_ = false;
                timeout_ = 0;
                emit_signal("animation_finished");
            }
            continue;
        }
        frame_ = next;
        update();
        emit_signal("frame_changed");
    }
}

Ref<Texture> AnimatedSprite2D::current_texture() const {
    if (!frames_ || !frames_->has_animation(animation_)) return nullptr;
    // When a shared set has lost frames, frame_ can lie past the end; get_frame() then returns
    // null.
    return frames_->get_frame(animation_, frame_);
}

Rect2 AnimatedSprite2D::get_rect() const {
    Ref<Texture> t = current_texture();
    if (!t) return Rect2();
    Vector2 s = t->get_size();
    Vector2 ofs = offset_;
    // Rounding half the size down keeps the corner on whole pixels: a 15 x 9 texture moves by 7
    // and 4, not 7.5 and 4.5.
    if (centered_) ofs -= (s * 0.5).floor();
    return Rect2(ofs, s);
}

void AnimatedSprite2D::_draw_self() {
    Ref<Texture> t = current_texture();
    if (!t) return;
    Vector2 s = t->get_size();
    Rect2 src(Vector2(), s);
    // A flip is passed on as a negative source size; the target rectangle stays the same, so
    // get_rect() does not depend on flipping.
    if (flip_h_) src.size.x = -src.size.x;
    if (flip_v_) src.size.y = -src.size.y;
    draw_texture_rect_region(t, get_rect(), src);
}

}  // namespace mx
