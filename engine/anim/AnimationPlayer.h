// Plays named animations on the nodes below its root node (by default its parent).
//
// Timing: the player advances on the tree's per-frame step (or the fixed-rate step) by the
// frame's delta times the playback speed (and play()'s custom speed; negative plays
// backwards). Each frame it first sets the value tracks at the new position, then calls
// every method key the play head passed, in time order, each exactly once, also when one
// frame jumps over several keys or round a loop. A key passes when the head moves from
// before it to at or beyond it; a fresh start (play from the beginning) includes a key at
// the start. seek() jumps without calling method keys.
// At the end of a one-shot animation the head stays on the end, playing stops and
// "animation_finished" (name) is emitted; a looping animation wraps and never finishes.
#pragma once

#include <deque>
#include <map>

#include "engine/anim/Animation.h"
#include "engine/scene/Node.h"

namespace mx {

class AnimationPlayer : public Node {
    MX_CLASS(AnimationPlayer, Node)
public:
    enum ProcessMode { ANIMATION_PROCESS_PHYSICS = 0, ANIMATION_PROCESS_IDLE = 1, ANIMATION_PROCESS_MANUAL = 2 };
    enum MethodCallMode { ANIMATION_METHOD_CALL_DEFERRED = 0, ANIMATION_METHOD_CALL_IMMEDIATE = 1 };

    Error add_animation(const String& name, const Ref<Animation>& animation);
    void remove_animation(const String& name);
    void rename_animation(const String& name, const String& new_name);
    bool has_animation(const String& name) const;
    Ref<Animation> get_animation(const String& name) const;
    Array get_animation_list() const;  // sorted
    bool has_animations() const { return !animations_.empty(); }
    void clear_animations();
    // Scene-file form: { "name": { "length": 1.0, "loop": false, "tracks": [ ... ] }, ... }
    // (see Animation::get_tracks), or a name mapped to a loaded Animation resource.
    Dictionary get_animations() const;
    void set_animations(const Dictionary& animations);

    // Plays `name` (the assigned one when empty). Playing the animation that plays already
    // goes on; the assigned one after stop(false) resumes; a finished one starts again.
    // `custom_speed` multiplies the playback speed; `from_end` starts at the end.
    void play(const String& name = "", double custom_blend = -1, double custom_speed = 1.0, bool from_end = false);
    void play_backwards(const String& name = "", double custom_blend = -1);
    // Stops; `reset` puts the head back to the start.
    void stop(bool reset = true);
    bool is_playing() const { return playing_; }
    // Plays `name` when the current animation finishes.
    void queue(const String& name);
    void clear_queue() { queue_.clear(); }
    Array get_queue() const;

    // "" while nothing plays; setting it plays that animation ("" stops).
    String get_current_animation() const { return playing_ ? assigned_ : String(); }
    void set_current_animation(const String& name);
    String get_assigned_animation() const { return assigned_; }
    void set_assigned_animation(const String& name);
    double get_current_animation_position() const { return position_; }
    double get_current_animation_length() const;

    // Moves the head; with `update` the value tracks take the values at once.
    void seek(double seconds, bool update = true);
    // Advances by `delta` seconds as a frame would (also while the process mode is manual).
    void advance(double delta);

    double get_speed_scale() const { return speed_scale_; }
    void set_speed_scale(double s) { speed_scale_ = s; }
    String get_autoplay() const { return autoplay_; }
    void set_autoplay(const String& name) { autoplay_ = name; }
    String get_root() const { return root_; }
    void set_root(const String& path) { root_ = path; }
    int get_process_mode() const { return process_mode_; }
    void set_process_mode(int mode);
    bool is_active() const { return active_; }
    void set_active(bool on) { active_ = on; }
    // Method keys call at once (default) or at the end of the frame.
    int get_method_call_mode() const { return method_call_mode_; }
    void set_method_call_mode(int mode) { method_call_mode_ = mode == ANIMATION_METHOD_CALL_DEFERRED ? mode : ANIMATION_METHOD_CALL_IMMEDIATE; }

protected:
    void _notification(int what) override;

private:
    Node* root_node() const;
    void start(const String& name, double custom_speed, bool from_end);
    void apply_values(bool force);
    // Calls the method keys in the range; false when a call changed the playback.
    bool fire_keys(double lo, double hi, bool lo_incl, bool hi_incl, bool descending);
    void update_processing();
    void finish();
    // After a step: the stretch of the timeline over which the next steps set and call
    // nothing (every value track keeps the key it applied last, no method keys).
    void note_quiet();
    bool quiet_known() const;

    // What a frame's step reads comes first, close together.
    Ref<Animation> current_;
    double position_ = 0;
    double custom_speed_ = 1.0;
    double speed_scale_ = 1.0;
    bool playing_ = false;
    bool include_start_ = false;  // the next step includes a key exactly at the head
    bool active_ = true;
    int process_mode_ = ANIMATION_PROCESS_IDLE;
    uint64_t generation_ = 0;     // bumped by every play, stop and seek
    struct Quiet {
        bool valid = false;
        bool loop = false;
        uint64_t generation = 0, edits = 0;
        const Animation* anim = nullptr;
        double lo = 0, hi = 0;  // head + EPS in [lo, hi)
        double length = 0;      // the animation's, so a quiet step need not read it
    } quiet_;
    std::vector<int> last_key_;   // per track: the key applied last (nearest and switching tracks)
    std::vector<char> warned_;    // per track: a missing node or property was reported
    std::map<String, Ref<Animation>> animations_;
    String assigned_;
    std::deque<String> queue_;
    String autoplay_;
    String root_ = "..";
    int method_call_mode_ = ANIMATION_METHOD_CALL_IMMEDIATE;
};

}  // namespace mx
