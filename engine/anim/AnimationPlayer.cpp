// The animation player: playback, value tracks, method keys passed exactly once, loops,
// seeking, queues and autoplay.
#include "engine/anim/AnimationPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/anim/Interpolate.h"

namespace mx {

// Plays animations from a named library: play() leads to start(), and each advance() then moves
// position_, writes the value tracks, calls the method keys that were passed, and wraps or
// finishes at an end. start(), stop(), seek() and finish() change generation_, and code that has
// just run setters, methods or signal handlers compares it to notice that playback was redirected
// meanwhile. last_key_ and warned_ run parallel to the current animation's tracks. quiet_
// remembers a stretch of time in which no track has anything to do, so most steps of a held
// animation return early.
MX_REGISTER_CLASS(AnimationPlayer)

namespace {
// Times closer than this count as equal. It has to match the slack in Animation::track_find_key(),
// since advance() predicts that method's result.
constexpr double EPS = 1e-9;
// Must differ from every key index and also from -1, which last_key_ stores as a real result for a
// position before the first key.
constexpr int NOT_APPLIED = INT_MIN;
}  // namespace

void AnimationPlayer::_bind(ClassBinder<AnimationPlayer>& b) {
    b.property("animations", &AnimationPlayer::get_animations, &AnimationPlayer::set_animations);
    b.property("autoplay", &AnimationPlayer::get_autoplay, &AnimationPlayer::set_autoplay);
    // Read-only by name, so a duplicated player does not start playing.
    b.property("current_animation", &AnimationPlayer::get_current_animation);
    b.property("assigned_animation", &AnimationPlayer::get_assigned_animation, &AnimationPlayer::set_assigned_animation);
    // Two property names for one value, so setting either changes both.
    b.property("playback_speed", &AnimationPlayer::get_speed_scale, &AnimationPlayer::set_speed_scale);
    b.property("speed_scale", &AnimationPlayer::get_speed_scale, &AnimationPlayer::set_speed_scale);
    b.property("playback_process_mode", &AnimationPlayer::get_process_mode, &AnimationPlayer::set_process_mode);
    b.property("playback_active", &AnimationPlayer::is_active, &AnimationPlayer::set_active);
    b.property("root_node", &AnimationPlayer::get_root, &AnimationPlayer::set_root);
    b.property("method_call_mode", &AnimationPlayer::get_method_call_mode, &AnimationPlayer::set_method_call_mode);
    b.property("current_animation_position", &AnimationPlayer::get_current_animation_position);
    b.property("current_animation_length", &AnimationPlayer::get_current_animation_length);
    b.method("play", &AnimationPlayer::play, {String(), -1.0, 1.0, false});
    b.method("play_backwards", &AnimationPlayer::play_backwards, {String(), -1.0});
    b.method("stop", &AnimationPlayer::stop, {true});
    b.method("is_playing", &AnimationPlayer::is_playing);
    b.method("seek", &AnimationPlayer::seek, {true});
    b.method("advance", &AnimationPlayer::advance);
    b.method("queue", &AnimationPlayer::queue);
    b.method("clear_queue", &AnimationPlayer::clear_queue);
    b.method("get_queue", &AnimationPlayer::get_queue);
    b.method("add_animation", &AnimationPlayer::add_animation);
    b.method("remove_animation", &AnimationPlayer::remove_animation);
    b.method("rename_animation", &AnimationPlayer::rename_animation);
    b.method("has_animation", &AnimationPlayer::has_animation);
    b.method("get_animation", &AnimationPlayer::get_animation);
    b.method("get_animation_list", &AnimationPlayer::get_animation_list);
    b.method("get_current_animation", &AnimationPlayer::get_current_animation);
    b.method("set_current_animation", &AnimationPlayer::set_current_animation);
    b.method("get_assigned_animation", &AnimationPlayer::get_assigned_animation);
    b.method("set_assigned_animation", &AnimationPlayer::set_assigned_animation);
    b.method("get_current_animation_position", &AnimationPlayer::get_current_animation_position);
    b.method("get_current_animation_length", &AnimationPlayer::get_current_animation_length);
    b.method("get_speed_scale", &AnimationPlayer::get_speed_scale);
    b.method("set_speed_scale", &AnimationPlayer::set_speed_scale);
    b.method("get_autoplay", &AnimationPlayer::get_autoplay);
    b.method("set_autoplay", &AnimationPlayer::set_autoplay);
    b.signal("animation_finished", {"anim_name"});
    b.signal("animation_started", {"anim_name"});
    b.signal("animation_changed", {"old_name", "new_name"});
}

// ---- the library ----------------------------------------------------------------------------

Error AnimationPlayer::add_animation(const String& name, const Ref<Animation>& animation) {
    if (name.empty() || !animation) {
        print_error("AnimationPlayer.add_animation(): needs a name and an animation");
        return ERR_INVALID_PARAMETER;
    }
    // A new name gets an empty entry here, and the test for null keeps it from matching a current_
    // that is null as well.
    auto& slot = animations_[name];
    if (slot && slot == current_) {
        // Replacing the animation in use swaps it under the running playback, which keeps its
        // position. The remembered keys belong to the old tracks and are dropped so that the new
        // values get applied.
        current_ = animation;
        last_key_.clear();
        quiet_.valid = false;
    }
    slot = animation;
    return OK;
}

void AnimationPlayer::remove_animation(const String& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) return;
    // Playback ends before the reference is let go, and the assigned name is cleared so that a
    // later play() without a name does not look for it.
    if (it->second == current_) {
        stop();
        current_ = nullptr;
        assigned_.clear();
    }
    animations_.erase(it);
}

void AnimationPlayer::rename_animation(const String& name, const String& new_name) {
    auto it = animations_.find(name);
    // A name already in use is refused, which covers renaming an animation to itself.
    if (it == animations_.end() || new_name.empty() || animations_.count(new_name)) {
        print_error("AnimationPlayer.rename_animation(): cannot rename \"" + name + "\" to \"" + new_name + "\"");
        return;
    }
    // Takes a reference before the erase, which destroys the entry and makes `it` unusable.
    // Playback is not disturbed, as current_ stays the same object.
    Ref<Animation> a = it->second;
    animations_.erase(it);
    animations_[new_name] = a;
    if (assigned_ == name) assigned_ = new_name;
}

bool AnimationPlayer::has_animation(const String& name) const { return animations_.count(name) != 0; }

Ref<Animation> AnimationPlayer::get_animation(const String& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second;
}

Array AnimationPlayer::get_animation_list() const {
    Array out;
    for (const auto& [name, a] : animations_) out.push_back(name);
    return out;
}

void AnimationPlayer::clear_animations() {
    stop();
    animations_.clear();
    current_ = nullptr;
    assigned_.clear();
}

Dictionary AnimationPlayer::get_animations() const {
    Dictionary out;
    for (const auto& [name, a] : animations_) out[name] = a->to_dictionary();
    return out;
}

// Replaces the whole library and stops playback first. An entry that cannot be used prints a line
// and is skipped, and the others are still added.
void AnimationPlayer::set_animations(const Dictionary& animations) {
    clear_animations();
    for (int i = 0; i < animations.size(); ++i) {
        const auto& [key, value] = animations.entry_at(i);
        String name = key.to_string();
        // The cast gives null for anything but an Animation object, and the value is then tried as
        // the dictionary form.
        if (auto a = std::dynamic_pointer_cast<Animation>(value.to_shared_object())) {
            add_animation(name, a);
        } else if (value.get_type() == Variant::DICTIONARY) {
            if (Ref<Animation> made = Animation::from_dictionary(value.to_dictionary(), name)) add_animation(name, made);
        } else {
            print_error("AnimationPlayer.animations: \"" + name + "\" is neither a dictionary nor an Animation");
        }
    }
}

// ---- playback -------------------------------------------------------------------------------

void AnimationPlayer::play(const String& name, double, double custom_speed, bool from_end) {
    // An empty name means the assigned animation, so play() after stop() picks up the same one.
    String n = name.empty() ? assigned_ : name;
    if (n.empty()) {
        print_error("AnimationPlayer.play(): no animation given and none assigned");
        return;
    }
    auto it = animations_.find(n);
    if (it == animations_.end()) {
        print_error("AnimationPlayer.play(): no animation \"" + n + "\"");
        return;
    }
    // Stored ahead of the early return below, so play() on the animation already running changes
    // its speed without restarting it.
    custom_speed_ = custom_speed;
    bool same = n == assigned_ && current_ == it->second;
    if (same && playing_) return;  // goes on
    start(n, custom_speed, from_end);
}

// The end position is used only when the animation changes; one stopped midway runs backwards from
// where it stands.
void AnimationPlayer::play_backwards(const String& name, double custom_blend) { play(name, custom_blend, -1.0, true); }

// The caller has checked that `name` is in the library. A different animation starts at 0 or at
// its end, while the same one goes on from its position unless it already stands at the end it is
// heading for.
void AnimationPlayer::start(const String& name, double custom_speed, bool from_end) {
    Ref<Animation> anim = animations_[name];
    bool same = name == assigned_ && current_ == anim;
    String old = assigned_;
    current_ = anim;
    assigned_ = name;
    double len = anim->get_length();
    // The sign of the product decides: a custom speed of -1 with a scale of -2 plays forward.
    bool forward = custom_speed * speed_scale_ >= 0;
    if (!same) {
        position_ = from_end ? len : 0;
    } else if ((forward && position_ >= len - EPS) || (!forward && position_ <= EPS)) {
        position_ = forward ? 0 : len;  // finished: again from its start
    }
    // A step normally leaves out its starting time, because the step before has covered it. At the
    // very start no step has, so a method key at 0 would otherwise be missed.
    include_start_ = forward ? position_ <= EPS : position_ >= len - EPS;
    ++generation_;
    // Forgetting the applied keys makes the first step write each value track, and clearing the
    // warnings gives failed tracks another try.
    last_key_.assign(anim->_tracks().size(), NOT_APPLIED);
    warned_.assign(anim->_tracks().size(), 0);
    playing_ = true;
    update_processing();
    // Signals come last, when all state is set, so that a handler may itself call play() or
    // stop().
    if (!old.empty() && old != name) emit_signal("animation_changed", old, name);
    emit_signal("animation_started", name);
}

// Nodes keep the values they were last given. With `reset` false the position stays, and playing
// the same animation again resumes there.
void AnimationPlayer::stop(bool reset) {
    playing_ = false;
    if (reset) position_ = 0;
    ++generation_;
    update_processing();
}

void AnimationPlayer::queue(const String& name) {
    if (!has_animation(name)) {
        print_error("AnimationPlayer.queue(): no animation \"" + name + "\"");
        return;
    }
    // With nothing playing the name starts at once; otherwise it waits until finish() takes it
    // from the front.
    if (!playing_) play(name);
    else queue_.push_back(name);
}

Array AnimationPlayer::get_queue() const {
    Array out;
    for (const String& q : queue_) out.push_back(q);
    return out;
}

void AnimationPlayer::set_current_animation(const String& name) {
    if (name.empty()) stop();
    else play(name);
}

void AnimationPlayer::set_assigned_animation(const String& name) {
    auto it = animations_.find(name);
    if (it == animations_.end()) {
        print_error("AnimationPlayer.assigned_animation: no animation \"" + name + "\"");
        return;
    }
    // While playing, a new assignment switches playback over. Otherwise it only selects the
    // animation, going back to 0 if the name differs, and applies no values.
    if (playing_) {
        play(name);
        return;
    }
    if (name != assigned_) position_ = 0;
    assigned_ = name;
    current_ = it->second;
    quiet_.valid = false;
}

double AnimationPlayer::get_current_animation_length() const { return current_ ? current_->get_length() : 0.0; }

// Moves the position without calling method keys, including those in between. Raising generation_
// makes an advance() that is under way give up its remaining keys when a method it called seeks.
void AnimationPlayer::seek(double seconds, bool update) {
    if (!current_) {
        auto it = animations_.find(assigned_);
        if (it == animations_.end()) {
            print_error("AnimationPlayer.seek(): no animation assigned");
            return;
        }
        current_ = it->second;
    }
    position_ = std::clamp(seconds, 0.0, current_->get_length());
    // A method key exactly at the new position is left out of the next step too.
    include_start_ = false;
    ++generation_;
    // Even without `update`, the next step then writes the held values again for the new position.
    last_key_.assign(current_->_tracks().size(), NOT_APPLIED);
    warned_.resize(current_->_tracks().size(), 0);
    if (update) apply_values(true);
}

void AnimationPlayer::set_process_mode(int mode) {
    process_mode_ = std::clamp(mode, 0, 2);
    update_processing();
}

// Asks for at most one of the two callbacks, and for neither when stopped or in the remaining
// mode, where advance() has to be called from outside.
void AnimationPlayer::update_processing() {
    set_process_internal(playing_ && process_mode_ == ANIMATION_PROCESS_IDLE);
    set_physics_process_internal(playing_ && process_mode_ == ANIMATION_PROCESS_PHYSICS);
}

void AnimationPlayer::_notification(int what) {
    switch (what) {
        case NOTIFICATION_READY:
            if (!autoplay_.empty()) {
                if (has_animation(autoplay_)) play(autoplay_);
                else print_error("AnimationPlayer: no animation \"" + autoplay_ + "\" to autoplay");
            }
            break;
        case NOTIFICATION_INTERNAL_PROCESS:
            if (process_mode_ == ANIMATION_PROCESS_IDLE) advance(get_process_delta_time());
            break;
        case NOTIFICATION_INTERNAL_PHYSICS_PROCESS:
            if (process_mode_ == ANIMATION_PROCESS_PHYSICS) advance(get_physics_process_delta_time());
            break;
        default: break;
    }
}

// Moves the position first, then applies values, then calls method keys, so a called method sees
// both the new position and the new values. A negative total speed runs the same steps towards 0.
void AnimationPlayer::advance(double delta) {
    if (!playing_ || !current_ || !active_) return;
    double d = delta * speed_scale_ * custom_speed_;
    // Leaves before include_start_ is used up, so a step at speed 0 does not lose a key at the
    // starting time.
    if (d == 0) return;
    // Nothing runs before apply_values, which keeps the animation alive itself.
    const bool known = quiet_known();
    const double len = known ? quiet_.length : current_->get_length();
    // An animation of length 0 does not loop, since the wrapping below adds or subtracts the
    // length and would never end.
    const bool loop = known ? quiet_.loop : current_->has_loop() && len > 0;
    const bool incl = include_start_;
    include_start_ = false;
    const double from = position_;
    struct Seg {
        double lo, hi;
        bool lo_incl, hi_incl;
    };
    // The stretches of the timeline this step crosses; most steps cross at most one loop
    // end, so the first few stay out of the heap.
    struct Segs {
        Seg first[4];
        std::vector<Seg> more;
        size_t n = 0;
        void push_back(const Seg& s) {
            if (n < 4) first[n] = s;
            else more.push_back(s);
            ++n;
        }
        const Seg& operator[](size_t i) const { return i < 4 ? first[i] : more[i - 4]; }
    } segs;
    bool finished = false;
    if (d > 0) {
        double to = from + d;
        // Ending within EPS of the length counts as reaching it, so rounding cannot leave one more
        // tiny step to do.
        if (to + EPS < len) {
            segs.push_back({from, to, incl, true});
            position_ = to;
        } else if (!loop) {
            segs.push_back({from, len, incl, true});
            position_ = len;
            finished = true;
        } else {
            // With length 1, going from 0.5 by 1.75 gives 2.25: the stretches are 0.5 to 1, 0 to 1
            // and 0 to 0.25, and the position becomes 0.25. Both ends of a wrapped stretch are
            // included, so keys at 0 and at the length are each called once per pass.
            segs.push_back({from, len, incl, true});
            double rest = to - len;
            // Past a thousand loops the whole passes are dropped and only the remainder is played,
            // which bounds the stretches and the calls of one step.
            if (rest > len * 1000) rest = std::fmod(rest, len);
            for (; rest + EPS >= len; rest -= len) segs.push_back({0, len, true, true});
            rest = std::max(0.0, rest);
            segs.push_back({0, rest, true, true});
            position_ = rest;
        }
    } else {
        double to = from + d;
        if (to - EPS > 0) {
            segs.push_back({to, from, true, incl});
            position_ = to;
        } else if (!loop) {
            segs.push_back({0, from, true, incl});
            position_ = 0;
            finished = true;
        } else {
            // The mirror of the forward case: with length 1, going from 0.25 by -1.5 gives -1.25,
            // so the stretches are 0 to 0.25, 0 to 1 and 0.75 to 1, and the position becomes 0.75.
            segs.push_back({0, from, true, incl});
            double rest = len + to;
            if (rest < -len * 1000) rest = len - std::fmod(-rest, len);
            for (; rest - EPS <= 0; rest += len) segs.push_back({0, len, true, true});
            rest = std::min(len, rest);
            segs.push_back({rest, len, true, true});
            position_ = rest;
        }
    }
    const double head = position_ + EPS;  // as track_find_key compares
    // Inside the quiet stretch each track would find the key it has already applied and there are
    // no method keys, so only a possible finish remains.
    if (known && !(head < quiet_.lo) && head < quiet_.hi) {
        if (finished) finish();
        return;
    }
    const uint64_t gen = generation_;
    const ObjectID self = get_instance_id();
    apply_values(false);
    // A setter may have freed this player or started something else. The ID is tested first,
    // because generation_ cannot be read once the object is gone.
    if (!ObjectDB::get_instance(self) || generation_ != gen) return;
    for (size_t i = 0; i < segs.n; ++i) {
        const Seg& s = segs[i];
        // False means that a called method ended this playback or freed the player, so neither the
        // other stretches nor the finish may follow.
        if (!fire_keys(s.lo, s.hi, s.lo_incl, s.hi_incl, d < 0)) return;
    }
    if (finished) finish();
    else note_quiet();
}

// Exactly where apply_values finds each track's last applied key again (the bounds are the
// neighbouring key times, compared as track_find_key compares) and no method key exists.
void AnimationPlayer::note_quiet() {
    quiet_.valid = false;
    if (!current_) return;
    const auto& tracks = current_->_tracks();
    // Both lists are indexed by track below, so their sizes have to agree with the animation as it
    // is now.
    if (last_key_.size() != tracks.size() || warned_.size() != tracks.size()) return;
    double lo = -INFINITY, hi = INFINITY;
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Animation::Track& t = tracks[i];
        if (!t.enabled) continue;
        if (t.type == Animation::TYPE_METHOD) {
            // A single key on an enabled method track rules out the shortcut, as passing it has to
            // trigger a call.
            if (!t.keys.empty()) return;
            continue;
        }
        if (t.type != Animation::TYPE_VALUE || t.keys.empty() || warned_[i]) continue;
        const int k = last_key_[i];
        // The track is blending or has not been written yet, so the next step has work to do.
        if (k == NOT_APPLIED) return;
        const bool switching = t.interpolation == Animation::INTERPOLATION_NEAREST || k < 0 ||
                               k + 1 >= int(t.keys.size()) ||
                               !can_interpolate(t.keys[size_t(k)].value, t.keys[size_t(k) + 1].value);
        // A blending track changes with every step, so no stretch is quiet.
        if (!switching) return;
        if (k >= 0) {
            if (std::isnan(t.keys[size_t(k)].time)) return;
            // The stretch is the overlap of all tracks' holds: one holding from 1 to 2 and another
            // from 0.5 to 3 leave 1 to 2.
            lo = std::max(lo, t.keys[size_t(k)].time);
        }
        if (k + 1 < int(t.keys.size())) {
            if (std::isnan(t.keys[size_t(k) + 1].time)) return;
            hi = std::min(hi, t.keys[size_t(k) + 1].time);
        }
    }
    const double len = current_->get_length();
    // Stores what the bounds depend on, so that quiet_known() can tell when they no longer apply.
    quiet_ = Quiet{true, current_->has_loop() && len > 0, generation_, Animation::_track_edits(), current_.get(), lo, hi,
                   len};
}

// The edit counter covers all animations, so a change to an unrelated one also discards the
// bounds; that costs one full step, after which they are worked out again.
bool AnimationPlayer::quiet_known() const {
    return quiet_.valid && quiet_.generation == generation_ && quiet_.anim == current_.get() &&
           quiet_.edits == Animation::_track_edits();
}

// Playback is marked as stopped before the signal, so a handler that calls play() gets a real
// start. The position stays at the end reached.
void AnimationPlayer::finish() {
    playing_ = false;
    update_processing();
    const uint64_t gen = ++generation_;
    const ObjectID self = get_instance_id();
    String name = assigned_;
    emit_signal("animation_finished", name);
    // If the handler freed the player or started, stopped or moved playback, its choice stands and
    // the queue is left waiting.
    if (!ObjectDB::get_instance(self) || generation_ != gen || playing_) return;
    while (!queue_.empty()) {
        String next = queue_.front();
        queue_.pop_front();
        // Names removed from the library since they were queued are dropped without a message.
        if (has_animation(next)) {
            play(next);
            return;
        }
    }
}

Node* AnimationPlayer::root_node() const { return root_.empty() ? nullptr : get_node(root_); }

// Writes the value tracks at position_; `force`, used by seek(), writes held keys again too.
// Tracks marked in warned_ are passed over until start() clears the marks.
void AnimationPlayer::apply_values(bool force) {
    if (!current_) return;
    Animation* anim = current_.get();
    Ref<Animation> keep;  // held from the first set on: a setter may replace the animation
    const auto& tracks = anim->_tracks();
    last_key_.resize(tracks.size(), NOT_APPLIED);
    warned_.resize(tracks.size(), 0);
    Node* root = nullptr;
    bool root_found = false;  // looked up when a track first needs it
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Animation::Track& t = tracks[i];
        if (t.type != Animation::TYPE_VALUE || !t.enabled || t.keys.empty() || warned_[i]) continue;
        int k = anim->track_find_key(int(i), position_);
        // True when the value stays put until the next key: a nearest track, a position before the
        // first key or from the last one on, or a pair that cannot be blended.
        bool switching = t.interpolation == Animation::INTERPOLATION_NEAREST || k < 0 ||
                         k + 1 >= int(t.keys.size()) ||
                         !can_interpolate(t.keys[size_t(k)].value, t.keys[size_t(k) + 1].value);
        // A key that holds since it was applied needs no target: most frames stop here.
        if (switching && !force && last_key_[i] == k) continue;
        if (!keep) keep = current_;
        String node_path, prop;
        Animation::split_path(t.path, node_path, prop);
        if (!root_found) {
            root = root_node();
            root_found = true;
        }
        Node* target = !root ? nullptr : node_path.empty() ? root : root->get_node(node_path);
        if (!target || prop.empty()) {
            {
                warned_[i] = 1;  // reported once per start; the track is skipped until then
                print_error("AnimationPlayer '" + get_name() + "': track \"" + t.path + "\" of \"" + assigned_ +
                            "\" " + (prop.empty() ? "names no property" : "names no node"));
            }
            continue;
        }
        // A blending track is marked as not applied, so the key it comes to rest on is written at
        // least once.
        last_key_[i] = switching ? k : NOT_APPLIED;
        Variant v = anim->value_track_interpolate(int(i), position_);
        // A property that could not be set is not tried again on every frame.
        if (!set_indexed(target, prop, v)) warned_[i] = 1;
    }
}

// Calls the method keys between `lo` and `hi` in playing order, and returns false once a call has
// freed the player or changed generation_. A missing node is reported and the other calls go on.
bool AnimationPlayer::fire_keys(double lo, double hi, bool lo_incl, bool hi_incl, bool descending) {
    if (!current_) return true;
    struct Call {
        double time;
        size_t track;
        String node, method;
        Array args;
    };
    // All calls are collected before the first one runs, so a method that edits or replaces the
    // animation cannot upset the loop over its keys.
    std::vector<Call> calls;
    const auto& tracks = current_->_tracks();
    for (size_t i = 0; i < tracks.size(); ++i) {
        const Animation::Track& t = tracks[i];
        if (t.type != Animation::TYPE_METHOD || !t.enabled) continue;
        for (const Animation::Key& k : t.keys) {
            // EPS widens an included end and narrows an excluded one, so a key on the border of
            // two steps belongs to one of them: steps 0 to 0.5 and 0.5 to 1 call a key at 0.5 in
            // the first only.
            bool above = lo_incl ? k.time >= lo - EPS : k.time > lo + EPS;
            bool below = hi_incl ? k.time <= hi + EPS : k.time < hi - EPS;
            if (!above || !below) continue;
            Dictionary d = k.value.to_dictionary();
            String node_path, prop;
            Animation::split_path(t.path, node_path, prop);
            calls.push_back({k.time, i, node_path, d.get("method").to_string(), d.get("args", Array()).to_array()});
        }
    }
    if (calls.empty()) return true;
    // The stable sort keeps track order for keys at the same time, in both directions.
    std::stable_sort(calls.begin(), calls.end(), [descending](const Call& a, const Call& b) {
        return descending ? a.time > b.time : a.time < b.time;
    });
    const uint64_t gen = generation_;
    const ObjectID self = get_instance_id();
    for (const Call& c : calls) {
        // Looked up anew for each call, since an earlier call may have removed or moved nodes.
        Node* root = root_node();
        Node* target = !root ? nullptr : (c.node.empty() || c.node == ".") ? root : root->get_node(c.node);
        if (!target) {
            print_error("AnimationPlayer '" + get_name() + "': no node \"" + c.node + "\" for the method key \"" +
                        c.method + "\"");
            continue;
        }
        if (method_call_mode_ == ANIMATION_METHOD_CALL_DEFERRED) {
            // Only queued here, so it cannot change playback during this loop and needs no check
            // afterwards.
            target->call_deferred_v(c.method, c.args);
            continue;
        }
        target->callv(c.method, c.args);
        if (!ObjectDB::get_instance(self) || generation_ != gen) return false;
    }
    return true;
}

}  // namespace mx
