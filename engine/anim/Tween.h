// Tweens: a node that moves properties of objects from one value to another over time,
// linearly or along an easing curve, and calls methods after a delay.
//
// Each interpolation keeps its own clock, so one added after others finished starts from
// zero. They advance on the tree's per-frame step (or the fixed-rate step) by the frame's
// delta times the playback speed while the tween is active (after start()). Before its
// delay an interpolation leaves its property alone; from then on it sets the eased value
// each frame and, on reaching its end, the final value exactly, then "tween_completed"
// (object, key) where key is the property path or the method name. When every
// interpolation has completed, a repeating tween starts them all again; otherwise it stops
// and emits "tween_all_completed".
#pragma once

#include <vector>

#include "engine/anim/Interpolate.h"
#include "engine/scene/Node.h"

namespace mx {

class Tween : public Node {
    MX_CLASS(Tween, Node)
public:
    enum ProcessMode { TWEEN_PROCESS_PHYSICS = 0, TWEEN_PROCESS_IDLE = 1 };

    // False (and one line) when the object is missing, the duration negative or the
    // property unknown. `property` may name a component ("position:x").
    bool interpolate_property(Object* object, const String& property, const Variant& initial_val,
                              const Variant& final_val, double duration, int trans_type = TRANS_LINEAR,
                              int ease_type = EASE_IN_OUT, double delay = 0);
    // Calls object.method(value) each frame with the eased value.
    bool interpolate_method(Object* object, const String& method, const Variant& initial_val,
                            const Variant& final_val, double duration, int trans_type = TRANS_LINEAR,
                            int ease_type = EASE_IN_OUT, double delay = 0);
    // Calls object.callback(args...) once after `duration` seconds (up to five arguments).
    bool interpolate_callback(Object* object, double duration, const String& callback, const Array& args = {});
    bool interpolate_deferred_callback(Object* object, double duration, const String& callback,
                                       const Array& args = {});

    bool start();  // makes the tween active
    bool is_active() const { return active_; }
    void set_active(bool on);
    // Pauses the interpolations of `object` (those of `key` only when given).
    bool stop(Object* object, const String& key = "");
    bool stop_all();
    bool resume(Object* object, const String& key = "");
    bool resume_all();
    bool remove(Object* object, const String& key = "");
    bool remove_all();
    // Back to the start of the interpolation: clock 0, initial value set again.
    bool reset(Object* object, const String& key = "");
    bool reset_all();
    // Every interpolation's clock to `time` (its values set; no signals).
    bool seek(double time);
    double tell() const;         // the furthest clock
    double get_runtime() const;  // the longest delay + duration
    int get_pending_count() const;  // interpolations not completed yet

    bool is_repeat() const { return repeat_; }
    void set_repeat(bool on) { repeat_ = on; }
    double get_speed_scale() const { return speed_scale_; }
    void set_speed_scale(double s) { speed_scale_ = s; }
    int get_process_mode() const { return process_mode_; }
    void set_process_mode(int mode);

    // Advances by `delta` seconds as a frame would.
    void advance(double delta);

protected:
    void _notification(int what) override;

private:
    enum Kind { PROPERTY, METHOD, CALLBACK, DEFERRED_CALLBACK };
    struct Item {
        uint64_t id = 0;
        Kind kind = PROPERTY;
        ObjectID object = 0;
        String key;  // property path or method name
        Variant from, to;
        Array args;
        double duration = 0, delay = 0;
        int trans = TRANS_LINEAR, ease = EASE_IN_OUT;
        double elapsed = 0;
        bool started = false, finished = false, paused = false;
    };
    bool add(Item item);
    bool add_interpolation(Kind kind, Object* object, const String& key, const Variant& from, const Variant& to,
                           double duration, int trans, int ease, double delay);
    // Back to before its delay; `apply_start` also sets a property's or method's start value.
    void rewind(Item& it, bool apply_start);
    Item* find(uint64_t id);
    // Sets the value at `local` seconds after the delay and returns it.
    Variant apply(Item& it, double local);
    bool matches(const Item& it, Object* object, const String& key) const;
    void update_processing();

    std::vector<Item> items_;
    uint64_t next_id_ = 1;
    uint64_t generation_ = 0;  // bumped by remove and reset, which end a step's walk
    bool active_ = false;
    bool repeat_ = false;
    double speed_scale_ = 1.0;
    int process_mode_ = TWEEN_PROCESS_IDLE;
};

}  // namespace mx
