// Tweens: eased interpolations of properties and methods, delayed callbacks, repeat.
#include "engine/anim/Tween.h"

#include <algorithm>

namespace mx {

// Runs a list of timed items, each easing a value into a property or method, or waiting to make
// one call. The interpolate calls check their input and append an Item through add(); nothing
// moves until set_active(true) turns on the node's internal step, which _notification() passes to
// advance(). That walk goes by id, because the signals it emits and the methods it calls may add,
// remove or reset items, or free the tween itself. A change of generation_ tells it to stop early.
// Finished items stay listed until removed, so reset, seek and repeat can run them again.
MX_REGISTER_CLASS(Tween)

namespace {
// Slack for clocks built by adding up frame deltas: ten steps of 0.1 sum to 0.9999999999999999,
// which must still count as having reached 1.
constexpr double EPS = 1e-9;
}

void Tween::_bind(ClassBinder<Tween>& b) {
    b.property("repeat", &Tween::is_repeat, &Tween::set_repeat);
    b.property("playback_speed", &Tween::get_speed_scale, &Tween::set_speed_scale);
    b.property("speed_scale", &Tween::get_speed_scale, &Tween::set_speed_scale);
    b.property("playback_process_mode", &Tween::get_process_mode, &Tween::set_process_mode);
    b.method("interpolate_property", &Tween::interpolate_property,
             {int(TRANS_LINEAR), int(EASE_IN_OUT), 0.0});
    b.method("interpolate_method", &Tween::interpolate_method, {int(TRANS_LINEAR), int(EASE_IN_OUT), 0.0});
    // interpolate_callback(object, duration, callback, arg1, ... arg5)
    auto callback = [](bool deferred) {
        // `deferred` is captured by value because this inner function outlives the call that makes
        // it.
        return [deferred](Tween& t, const Array& a) -> Variant {
            // Three fixed arguments plus at most five for the callback give the range 3 to 8. A
            // null object passes here and is refused in interpolate_callback().
            if (a.size() < 3 || a.size() > 8 || !a[1].is_num() || !a[2].is_string()) {
                print_error("Tween.interpolate_callback(): expects (object, duration, callback, up to five arguments)");
                return false;
            }
            Array args;
            for (int i = 3; i < a.size(); ++i) args.push_back(a[i]);
            Object* o = a[0].to_object();
            return deferred ? t.interpolate_deferred_callback(o, a[1].to_real(), a[2].to_string(), args)
                            : t.interpolate_callback(o, a[1].to_real(), a[2].to_string(), args);
        };
    };
    b.method_v("interpolate_callback", callback(false));
    b.method_v("interpolate_deferred_callback", callback(true));
    b.method("start", &Tween::start);
    b.method("is_active", &Tween::is_active);
    b.method("set_active", &Tween::set_active);
    b.method("stop", &Tween::stop, {String()});
    b.method("stop_all", &Tween::stop_all);
    b.method("resume", &Tween::resume, {String()});
    b.method("resume_all", &Tween::resume_all);
    b.method("remove", &Tween::remove, {String()});
    b.method("remove_all", &Tween::remove_all);
    b.method("reset", &Tween::reset, {String()});
    b.method("reset_all", &Tween::reset_all);
    b.method("seek", &Tween::seek);
    b.method("tell", &Tween::tell);
    b.method("get_runtime", &Tween::get_runtime);
    b.method("get_pending_count", &Tween::get_pending_count);
    b.method("set_repeat", &Tween::set_repeat);
    b.method("is_repeat", &Tween::is_repeat);
    b.method("set_speed_scale", &Tween::set_speed_scale);
    b.method("get_speed_scale", &Tween::get_speed_scale);
    b.method("advance", &Tween::advance);
    b.signal("tween_started", {"object", "key"});
    b.signal("tween_step", {"object", "key", "elapsed", "value"});
    b.signal("tween_completed", {"object", "key"});
    b.signal("tween_all_completed");
}

bool Tween::add(Item item) {
    // Written as !(x >= 0) rather than x < 0 so that NaN is refused too.
    if (!(item.duration >= 0) || !(item.delay >= 0)) {
        print_error("Tween: the duration and the delay cannot be negative");
        return false;
    }
    // Ids count up and are not reused, so an id held by advance() cannot come to mean another item
    // after a removal.
    item.id = next_id_++;
    items_.push_back(std::move(item));
    return true;
}

bool Tween::add_interpolation(Kind kind, Object* object, const String& key, const Variant& from, const Variant& to,
                              double duration, int trans, int ease, double delay) {
    Item it;
    it.kind = kind;
    // The id is kept instead of the pointer, so an object freed while the tween runs is found
    // missing through ObjectDB rather than reached through a dangling pointer.
    it.object = object->get_instance_id();
    it.key = key;
    it.from = from;
    it.to = to;
    it.duration = duration;
    it.delay = delay;
    it.trans = trans;
    it.ease = ease;
    return add(std::move(it));
}

bool Tween::interpolate_property(Object* object, const String& property, const Variant& initial_val,
                                 const Variant& final_val, double duration, int trans_type, int ease_type,
                                 double delay) {
    // ":position" (a path relative to the object) means "position".
    String path = !property.empty() && property[0] == ':' ? property.substr(1) : property;
    if (!object) {
        print_error("Tween.interpolate_property(): no object");
        return false;
    }
    // Only the part before the first colon is looked up: ":position:x" becomes the path
    // "position:x" with the base "position". The stripped path is the item's key, so stop, resume,
    // remove and reset must be given "position:x".
    String base = path.substr(0, path.find(':'));
    if (!object->has_property(base)) {
        print_error("Tween.interpolate_property(): " + object->get_class() + " has no property \"" + base + "\"");
        return false;
    }
    // A nil start means "from the value it has when the tween reaches it".
    return add_interpolation(PROPERTY, object, path, initial_val, final_val, duration, trans_type, ease_type, delay);
}

bool Tween::interpolate_method(Object* object, const String& method, const Variant& initial_val,
                               const Variant& final_val, double duration, int trans_type, int ease_type,
                               double delay) {
    if (!object || !object->has_method(method)) {
        print_error("Tween.interpolate_method(): " + String(object ? object->get_class() + " has no method \"" + method + "\"" : "no object"));
        return false;
    }
    return add_interpolation(METHOD, object, method, initial_val, final_val, duration, trans_type, ease_type, delay);
}

bool Tween::interpolate_callback(Object* object, double duration, const String& callback, const Array& args) {
    if (!object) {
        print_error("Tween.interpolate_callback(): no object");
        return false;
    }
    Item it;
    it.kind = CALLBACK;
    it.object = object->get_instance_id();
    it.key = callback;
    it.args = args;
    // The wait is stored as the delay and the duration stays 0, so the item starts and finishes in
    // one step. With a wait of 0.5 and steps of 0.2 the clock reads 0.2, 0.4, 0.6, and the call is
    // made on the third step.
    it.delay = duration;
    return add(std::move(it));
}

bool Tween::interpolate_deferred_callback(Object* object, double duration, const String& callback,
                                          const Array& args) {
    if (!interpolate_callback(object, duration, callback, args)) return false;
    // add() appends, so back() is the item just made, but only after the success checked above.
    items_.back().kind = DEFERRED_CALLBACK;
    return true;
}

bool Tween::start() {
    set_active(true);
    return true;
}

void Tween::set_active(bool on) {
    active_ = on;
    update_processing();
}

void Tween::set_process_mode(int mode) {
    // Any value other than the physics mode falls back to idle.
    process_mode_ = mode == TWEEN_PROCESS_PHYSICS ? TWEEN_PROCESS_PHYSICS : TWEEN_PROCESS_IDLE;
    update_processing();
}

void Tween::update_processing() {
    set_process_internal(active_ && process_mode_ == TWEEN_PROCESS_IDLE);
    set_physics_process_internal(active_ && process_mode_ == TWEEN_PROCESS_PHYSICS);
}

// A null object matches nothing; an empty key matches every item of the object.
bool Tween::matches(const Item& it, Object* object, const String& key) const {
    return object && it.object == object->get_instance_id() && (key.empty() || it.key == key);
}

// The pointer holds only until items_ next grows or shrinks, which is why advance() looks the item
// up again after running outside code.
Tween::Item* Tween::find(uint64_t id) {
    for (Item& it : items_)
        if (it.id == id) return &it;
    return nullptr;
}

bool Tween::stop(Object* object, const String& key) {
    for (Item& it : items_)
        if (matches(it, object, key)) it.paused = true;
    return true;
}

bool Tween::stop_all() {
    set_active(false);
    // The paused flags are separate from active_: start() alone does not bring these items back,
    // while resume_all() sets both.
    for (Item& it : items_) it.paused = true;
    return true;
}

bool Tween::resume(Object* object, const String& key) {
    // The whole tween becomes active even if nothing matches below; items of other objects keep
    // their own paused flag.
    set_active(true);
    for (Item& it : items_)
        if (matches(it, object, key)) it.paused = false;
    return true;
}

bool Tween::resume_all() {
    set_active(true);
    for (Item& it : items_) it.paused = false;
    return true;
}

bool Tween::remove(Object* object, const String& key) {
    // Bumped even when nothing matches, so calling this from a handler ends the step in progress.
    ++generation_;
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const Item& it) { return matches(it, object, key); }),
                 items_.end());
    return true;
}

bool Tween::remove_all() {
    ++generation_;
    items_.clear();
    set_active(false);
    return true;
}

// The paused flag is left alone, so a stopped item stays stopped after a reset. Callbacks have no
// start value to apply.
void Tween::rewind(Item& it, bool apply_start) {
    it.elapsed = 0;
    it.started = it.finished = false;
    if (apply_start && (it.kind == PROPERTY || it.kind == METHOD)) apply(it, 0);
}

bool Tween::reset(Object* object, const String& key) {
    ++generation_;
    for (Item& it : items_)
        if (matches(it, object, key)) rewind(it, true);
    return true;
}

bool Tween::reset_all() {
    ++generation_;
    for (Item& it : items_) rewind(it, true);
    return true;
}

bool Tween::seek(double time) {
    ++generation_;
    for (Item& it : items_) {
        // `time` includes the delay. With delay 1 and duration 2, seek(2) applies the value at
        // local time 1, halfway, while seek(0.5) leaves the property alone. A callback whose time
        // is passed is marked finished without being called.
        it.elapsed = std::max(0.0, time);
        it.finished = it.elapsed + EPS >= it.delay + it.duration;
        it.started = it.elapsed + EPS >= it.delay;
        if ((it.kind == PROPERTY || it.kind == METHOD) && it.started)
            apply(it, std::min(it.elapsed - it.delay, it.duration));
    }
    return true;
}

double Tween::tell() const {
    double t = 0;
    for (const Item& it : items_) t = std::max(t, it.elapsed);
    return t;
}

double Tween::get_runtime() const {
    double t = 0;
    // Measured on the items' clocks, not in real time: delay 1 plus duration 2 gives 3 even at
    // speed 2, where the run takes 1.5 seconds.
    for (const Item& it : items_) t = std::max(t, it.delay + it.duration);
    return t;
}

int Tween::get_pending_count() const {
    int n = 0;
    for (const Item& it : items_) n += it.finished ? 0 : 1;
    return n;
}

Variant Tween::apply(Item& it, double local) {
    Object* o = ObjectDB::get_instance(it.object);
    if (!o) return Variant();
    // A nil start is filled in once and kept, so a reset or a repeat goes back to this same value
    // instead of reading the property again. A method has no current value to read, so its start
    // is taken to be the final value.
    if (it.from.is_nil()) it.from = it.kind == PROPERTY ? get_indexed(o, it.key) : it.to;
    // A zero duration goes straight to full weight, which also avoids dividing by zero.
    double w = it.duration > 0 ? ease_value(it.trans, it.ease, std::clamp(local / it.duration, 0.0, 1.0)) : 1.0;
    if (local + EPS >= it.duration) w = 1.0;
    Variant v = interpolate_variant(it.from, it.to, w);
    if (it.kind == PROPERTY) set_indexed(o, it.key, v);
    else o->callv(it.key, Array{v});
    return v;
}

void Tween::_notification(int what) {
    if (what == NOTIFICATION_INTERNAL_PROCESS && process_mode_ == TWEEN_PROCESS_IDLE)
        advance(get_process_delta_time());
    else if (what == NOTIFICATION_INTERNAL_PHYSICS_PROCESS && process_mode_ == TWEEN_PROCESS_PHYSICS)
        advance(get_physics_process_delta_time());
}

void Tween::advance(double delta) {
    if (!active_) return;
    const double d = delta * speed_scale_;
    const ObjectID self = get_instance_id();
    std::vector<uint64_t> ids;
    // Ids are collected before anything runs, so items added by a handler wait for the next step,
    // and ids of removed items simply fail in find().
    for (const Item& it : items_)
        if (!it.finished && !it.paused) ids.push_back(it.id);
    const uint64_t gen = generation_;
    for (uint64_t id : ids) {
        Item* it = find(id);
        if (!it || it->finished || it->paused) continue;
        Object* o = ObjectDB::get_instance(it->object);
        if (!o) {  // its object is gone: the interpolation goes too
            // Erasing here does not disturb the walk, which follows the separate id list;
            // generation_ is not bumped, so the remaining items still advance.
            items_.erase(items_.begin() + (it - items_.data()));
            continue;
        }
        it->elapsed += d;
        if (it->elapsed + EPS < it->delay) continue;
        Variant obj(o);
        // Copied because a handler may erase the item before the later signals need its key.
        String key = it->key;
        if (!it->started) {
            it->started = true;
            emit_signal("tween_started", obj, key);
            // This test must come before any member is read, since the handler may have freed the
            // tween. Only then can generation_ show a remove, reset or seek, and find() replace a
            // pointer that an added item may have made stale.
            if (!ObjectDB::get_instance(self)) return;
            if (generation_ != gen) break;
            if (!(it = find(id))) continue;
        }
        double local = it->elapsed - it->delay;
        bool done = local + EPS >= it->duration;
        // Marked before the value is sent, so get_pending_count() called from the method or a
        // handler no longer counts this item.
        if (done) it->finished = true;
        if (it->kind == PROPERTY || it->kind == METHOD) {
            // The last step usually overshoots: with duration 1 and a local time of 1.016, the
            // value is taken at 1.
            Variant value = apply(*it, std::min(local, it->duration));
            if (!ObjectDB::get_instance(self)) return;
            if (generation_ != gen) break;
            if (!(it = find(id))) continue;
            emit_signal("tween_step", obj, key, it->elapsed, value);
        } else if (done) {
            Array args = it->args;
            if (it->kind == DEFERRED_CALLBACK) o->call_deferred_v(key, args);
            else o->callv(key, args);
        }
        if (!ObjectDB::get_instance(self)) return;
        if (generation_ != gen) break;
        if (done) {
            emit_signal("tween_completed", obj, key);
            if (!ObjectDB::get_instance(self)) return;
            if (generation_ != gen) break;
        }
    }
    if (!active_ || items_.empty()) {
        // A list emptied by removals or freed objects switches the tween off without
        // "tween_all_completed".
        if (items_.empty() && active_) set_active(false);
        return;
    }
    // Paused items count as unfinished here, so one of them keeps the tween active and holds back
    // both the repeat and the final signal.
    for (const Item& it : items_)
        if (!it.finished) return;
    if (repeat_) {
        // Start values are not set here; the next step that passes an item's delay writes its
        // value. Clocks return to 0, so any overshoot is dropped.
        for (Item& it : items_) rewind(it, false);
        return;
    }
    // Switched off before the signal, so a handler that calls start() is not undone afterwards.
    set_active(false);
    emit_signal("tween_all_completed");
}

}  // namespace mx
