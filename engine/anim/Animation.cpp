// Animations: tracks of keys, blending between keys, and the scene-file form.
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Interpolate.h"

namespace mx {

// Holds an animation as tracks of time-sorted keys, edits them by index, and works out a value
// track's value at a given time. Methods that take an index go through track_at() or key_at(),
// which print a line and return null for a bad one, and the caller then gives back a neutral
// result. Sampling runs from track_find_key() to value_track_interpolate(), and both rely on the
// order that track_insert_key() and set_tracks() keep. Edits to tracks and keys bump one counter
// shared by every animation, by which AnimationPlayer knows that its cached key bounds are stale.
MX_REGISTER_CLASS(Animation)

void Animation::_bind(ClassBinder<Animation>& b) {
    b.property("length", &Animation::get_length, &Animation::set_length);
    b.property("loop", &Animation::has_loop, &Animation::set_loop);
    b.property("step", &Animation::get_step, &Animation::set_step);
    b.property("tracks", &Animation::get_tracks, &Animation::set_tracks);
    b.method("get_length", &Animation::get_length);
    b.method("set_length", &Animation::set_length);
    b.method("has_loop", &Animation::has_loop);
    b.method("set_loop", &Animation::set_loop);
    // The braced values here and below repeat the default arguments in the header, such as -1 for
    // `at`, which appends. Keep the two in step.
    b.method("add_track", &Animation::add_track, {-1});
    b.method("remove_track", &Animation::remove_track);
    b.method("get_track_count", &Animation::get_track_count);
    b.method("track_get_type", &Animation::track_get_type);
    b.method("track_get_path", &Animation::track_get_path);
    b.method("track_set_path", &Animation::track_set_path);
    b.method("find_track", &Animation::find_track);
    b.method("track_get_interpolation_type", &Animation::track_get_interpolation_type);
    b.method("track_set_interpolation_type", &Animation::track_set_interpolation_type);
    b.method("track_is_enabled", &Animation::track_is_enabled);
    b.method("track_set_enabled", &Animation::track_set_enabled);
    b.method("track_insert_key", &Animation::track_insert_key, {1.0});
    b.method("track_remove_key", &Animation::track_remove_key);
    b.method("track_remove_key_at_position", &Animation::track_remove_key_at_position);
    b.method("track_get_key_count", &Animation::track_get_key_count);
    b.method("track_get_key_value", &Animation::track_get_key_value);
    b.method("track_set_key_value", &Animation::track_set_key_value);
    b.method("track_get_key_time", &Animation::track_get_key_time);
    b.method("track_find_key", &Animation::track_find_key, {false});
    b.method("value_track_interpolate", &Animation::value_track_interpolate);
    b.method("method_track_get_name", &Animation::method_track_get_name);
    b.method("method_track_get_params", &Animation::method_track_get_params);
    b.method("clear", &Animation::clear);
}

void Animation::set_length(double seconds) {
    // Written as a negated test so that NaN, for which every comparison is false, is refused along
    // with negative numbers.
    if (!(seconds >= 0)) {
        print_error("Animation.set_length(): the length cannot be negative");
        return;
    }
    length_ = seconds;
    edited();
}

// Shares the bounds check and message of the const overload. The object is not const here, so the
// cast only takes off what the static_cast put on.
Animation::Track* Animation::track_at(int track, const char* op) {
    return const_cast<Track*>(static_cast<const Animation*>(this)->track_at(track, op));
}

// `op` is the calling method's name, used in the message. The pointer leads into tracks_, so
// adding or removing a track can leave it dangling.
const Animation::Track* Animation::track_at(int track, const char* op) const {
    if (track >= 0 && track < int(tracks_.size())) return &tracks_[size_t(track)];
    print_error(String("Animation.") + op + "(): no track " + std::to_string(track));
    return nullptr;
}

// A bad track is reported by track_at() and a bad key here, so one failed call prints one line.
const Animation::Key* Animation::key_at(int track, int key, const char* op) const {
    const Track* t = track_at(track, op);
    if (!t) return nullptr;
    if (key >= 0 && key < int(t->keys.size())) return &t->keys[size_t(key)];
    print_error(String("Animation.") + op + "(): track " + std::to_string(track) + " has no key " +
                std::to_string(key));
    return nullptr;
}

int Animation::add_track(int type, int at) {
    if (type != TYPE_VALUE && type != TYPE_METHOD) {
        print_error("Animation.add_track(): unknown track type " + std::to_string(type));
        return -1;
    }
    Track t;
    t.type = type;
    // Any position outside the list means append: with three tracks, both -1 and 7 become 3. The
    // index returned is the corrected one, and tracks from there on move up by one.
    if (at < 0 || at > int(tracks_.size())) at = int(tracks_.size());
    tracks_.insert(tracks_.begin() + at, std::move(t));
    edited();
    return at;
}

// Tracks after the removed one move down by one, so indices held by a caller have to be looked up
// again.
void Animation::remove_track(int track) {
    if (track_at(track, "remove_track")) {
        tracks_.erase(tracks_.begin() + track);
        edited();
    }
}

int Animation::track_get_type(int track) const {
    const Track* t = track_at(track, "track_get_type");
    return t ? t->type : -1;
}

String Animation::track_get_path(int track) const {
    const Track* t = track_at(track, "track_get_path");
    return t ? t->path : String();
}

void Animation::track_set_path(int track, const String& path) {
    if (Track* t = track_at(track, "track_set_path")) {
        t->path = path;
        edited();
    }
}

// Compares the whole path, property part included, and gives the first match when several tracks
// share a path.
int Animation::find_track(const String& path) const {
    for (size_t i = 0; i < tracks_.size(); ++i)
        if (tracks_[i].path == path) return int(i);
    return -1;
}

int Animation::track_get_interpolation_type(int track) const {
    const Track* t = track_at(track, "track_get_interpolation_type");
    return t ? t->interpolation : INTERPOLATION_LINEAR;
}

void Animation::track_set_interpolation_type(int track, int type) {
    if (Track* t = track_at(track, "track_set_interpolation_type")) {
        // Anything other than nearest is stored as linear, so the field holds one of the two known
        // values.
        t->interpolation = type == INTERPOLATION_NEAREST ? INTERPOLATION_NEAREST : INTERPOLATION_LINEAR;
        edited();
    }
}

bool Animation::track_is_enabled(int track) const {
    const Track* t = track_at(track, "track_is_enabled");
    return t && t->enabled;
}

void Animation::track_set_enabled(int track, bool on) {
    if (Track* t = track_at(track, "track_set_enabled")) {
        t->enabled = on;
        edited();
    }
}

// Returns the index where the key ended up. With keys at 0, 1 and 2, inserting at 1.5 returns 2
// and moves the last key to 3, while inserting at 1 overwrites key 1 and the count stays at three.
int Animation::track_insert_key(int track, double time, const Variant& key, double transition) {
    Track* t = track_at(track, "track_insert_key");
    if (!t) return -1;
    if (!(time >= 0)) {
        print_error("Animation.track_insert_key(): a key time cannot be negative");
        return -1;
    }
    Variant value = key;
    if (t->type == TYPE_METHOD) {
        Dictionary d = key.to_dictionary();
        // The type is tested as well as the "method" entry, so a value that is not a dictionary is
        // refused whatever its conversion yields.
        if (key.get_type() != Variant::DICTIONARY || !d.get("method").is_string()) {
            print_error("Animation.track_insert_key(): a method key is {\"method\": name, \"args\": [...]}");
            return -1;
        }
        // Filling in an empty list gives stored method keys the same two entries that set_tracks()
        // builds.
        if (!d.has("args")) d["args"] = Array();
        value = d;
    }
    // Finds the first key whose time is not below the new one, which is both the candidate for
    // replacement and the place to insert before.
    auto it = std::lower_bound(t->keys.begin(), t->keys.end(), time,
                               [](const Key& k, double tm) { return k.time < tm; });
    edited();
    if (it != t->keys.end() && std::fabs(it->time - time) < 1e-9) {
        it->value = value;
        it->transition = transition;
        return int(it - t->keys.begin());
    }
    it = t->keys.insert(it, Key{time, value, transition});
    return int(it - t->keys.begin());
}

// key_at() hands out a const pointer and serves here only as the bounds check; the change itself
// goes through tracks_.
void Animation::track_remove_key(int track, int key) {
    if (key_at(track, key, "track_remove_key")) {
        tracks_[size_t(track)].keys.erase(tracks_[size_t(track)].keys.begin() + key);
        edited();
    }
}

// Does nothing when no key lies at that time. For a bad track the lookup has already printed its
// line and returned -1, so removal is not tried.
void Animation::track_remove_key_at_position(int track, double time) {
    int k = track_find_key(track, time, true);
    if (k >= 0) track_remove_key(track, k);
}

int Animation::track_get_key_count(int track) const {
    const Track* t = track_at(track, "track_get_key_count");
    return t ? int(t->keys.size()) : 0;
}

Variant Animation::track_get_key_value(int track, int key) const {
    const Key* k = key_at(track, key, "track_get_key_value");
    return k ? k->value : Variant();
}

// The time is left alone, so the sort order cannot be upset and no key changes its index.
void Animation::track_set_key_value(int track, int key, const Variant& value) {
    if (key_at(track, key, "track_set_key_value")) {
        tracks_[size_t(track)].keys[size_t(key)].value = value;
        edited();
    }
}

double Animation::track_get_key_time(int track, int key) const {
    const Key* k = key_at(track, key, "track_get_key_time");
    // Key times are 0 or more, so -1 cannot be mistaken for a real one.
    return k ? k->time : -1.0;
}

int Animation::track_find_key(int track, double time, bool exact) const {
    const Track* t = track_at(track, "track_find_key");
    if (!t) return -1;
    // Finds the first key later than the time, with 1e-9 of slack, and steps back one. With keys
    // at 0, 1 and 2, time 1 stops at index 2 and gives 1, time 0.5 gives 0, and a time before the
    // first key gives -1. AnimationPlayer compares its cached bounds in the same way, so a change
    // to the slack has to be made in both.
    auto it = std::upper_bound(t->keys.begin(), t->keys.end(), time + 1e-9,
                               [](double tm, const Key& k) { return tm < k.time; });
    int k = int(it - t->keys.begin()) - 1;
    // For an exact search at 0.5 with keys at 0 and 1, k is 0 but lies 0.5 away, so the answer is
    // -1.
    if (exact && k >= 0 && std::fabs(t->keys[size_t(k)].time - time) >= 1e-9) return -1;
    return k;
}

// Outside the keys the nearest end key's value holds. Between two keys the weight is the share of
// the gap already covered: keys at 1 and 3 sampled at 1.5 give 0.5 / 2 = 0.25.
Variant Animation::value_track_interpolate(int track, double time) const {
    const Track* t = track_at(track, "value_track_interpolate");
    if (!t || t->keys.empty()) return Variant();
    int k = track_find_key(track, time);
    if (k < 0) return t->keys.front().value;
    if (k + 1 >= int(t->keys.size())) return t->keys[size_t(k)].value;
    const Key& a = t->keys[size_t(k)];
    const Key& b = t->keys[size_t(k) + 1];
    // A pair that cannot be blended behaves like a nearest track and keeps the earlier value until
    // the next key is reached.
    if (t->interpolation == INTERPOLATION_NEAREST || !can_interpolate(a.value, b.value)) return a.value;
    double span = b.time - a.time;
    double w = span > 0 ? (time - a.time) / span : 1.0;
    // The lookup accepts a key up to 1e-9 ahead of `time`, which makes the weight slightly
    // negative; the clamp brings it back to 0.
    return interpolate_variant(a.value, b.value, std::clamp(w, 0.0, 1.0));
}

String Animation::method_track_get_name(int track, int key) const {
    const Key* k = key_at(track, key, "method_track_get_name");
    return k ? k->value.to_dictionary().get("method").to_string() : String();
}

Array Animation::method_track_get_params(int track, int key) const {
    const Key* k = key_at(track, key, "method_track_get_params");
    return k ? k->value.to_dictionary().get("args", Array()).to_array() : Array();
}

// Drops the tracks only; length, loop and step stay as they were.
void Animation::clear() {
    tracks_.clear();
    edited();
}

// Cuts at the first colon, so "Label:rect_position:x" gives "Label" and "rect_position:x". `path`
// is read again after `node` is written, so the two must not be the same string.
void Animation::split_path(const String& path, String& node, String& property) {
    size_t colon = path.find(':');
    if (colon == String::npos) {
        node = path;
        property.clear();
        return;
    }
    node = path.substr(0, colon);
    property = path.substr(colon + 1);
}

// ---- scene-file form ----------------------------------------------------------------------

Array Animation::get_tracks() const {
    Array out;
    for (const Track& t : tracks_) {
        Array keys;
        for (const Key& k : t.keys) {
            if (t.type == TYPE_METHOD) {
                Dictionary d = k.value.to_dictionary();
                // The argument list is written even when empty, so a method key saves as three
                // elements.
                keys.push_back(Array{k.time, d.get("method"), d.get("args", Array())});
            } else {
                keys.push_back(Array{k.time, k.value});
            }
        }
        Dictionary d{{"type", t.type == TYPE_METHOD ? "method" : "value"}, {"path", t.path}};
        if (t.type == TYPE_VALUE) d["interp"] = t.interpolation == INTERPOLATION_NEAREST ? "nearest" : "linear";
        // Written only when off, because set_tracks() takes a missing "enabled" as true.
        if (!t.enabled) d["enabled"] = false;
        d["keys"] = keys;
        out.push_back(d);
    }
    return out;
}

// Builds the new tracks in `made` and moves them in only after the last entry has passed, so a
// failure at any point leaves the old tracks and the edit counter untouched.
bool Animation::set_tracks(const Array& tracks) {
    std::vector<Track> made;
    // Returns false so that each check can report and leave in one statement.
    auto fail = [](int i, const String& why) {
        print_error("Animation.tracks: track " + std::to_string(i) + ": " + why);
        return false;
    };
    for (int i = 0; i < tracks.size(); ++i) {
        if (tracks[i].get_type() != Variant::DICTIONARY) return fail(i, "not a dictionary");
        Dictionary d = tracks[i].to_dictionary();
        Track t;
        String type = d.get("type", "value").to_string();
        if (type == "value") t.type = TYPE_VALUE;
        else if (type == "method") t.type = TYPE_METHOD;
        else return fail(i, "unknown type \"" + type + "\"");
        if (!d.get("path").is_string()) return fail(i, "no \"path\"");
        t.path = d.get("path").to_string();
        String interp = d.get("interp", "linear").to_string();
        if (interp == "nearest") t.interpolation = INTERPOLATION_NEAREST;
        else if (interp != "linear") return fail(i, "unknown interp \"" + interp + "\"");
        t.enabled = d.get("enabled", true).to_bool();
        Variant keys = d.get("keys", Array());
        if (keys.get_type() != Variant::ARRAY) return fail(i, "\"keys\" is not a list");
        for (const Variant& kv : keys.to_array()) {
            Array k = kv.to_array();
            // The order matters: type and size are tested before k[0] is read.
            if (kv.get_type() != Variant::ARRAY || k.size() < 2 || !k[0].is_num() || k[0].to_real() < 0)
                return fail(i, "a key is [ time, value ] with a time of 0 or more");
            Key key;
            key.time = k[0].to_real();
            if (t.type == TYPE_METHOD) {
                if (!k[1].is_string() || k.size() > 3 || (k.size() == 3 && k[2].get_type() != Variant::ARRAY))
                    return fail(i, "a method key is [ time, \"method\", [ args ] ]");
                // Turns the list form into the dictionary that track_insert_key() stores, so the
                // readers of method keys meet one shape.
                key.value = Dictionary{{"method", k[1]}, {"args", k.size() == 3 ? k[2] : Variant(Array())}};
            } else {
                if (k.size() != 2) return fail(i, "a value key is [ time, value ]");
                key.value = k[1];
            }
            // Keys may be listed in any order. The times 1, 0, 1 end up as two keys, 0 and 1, with
            // the second entry for 1 replacing the first.
            auto it = std::lower_bound(t.keys.begin(), t.keys.end(), key.time,
                                       [](const Key& a, double tm) { return a.time < tm; });
            if (it != t.keys.end() && std::fabs(it->time - key.time) < 1e-9) *it = key;
            else t.keys.insert(it, key);
        }
        made.push_back(std::move(t));
    }
    tracks_ = std::move(made);
    edited();
    return true;
}

Dictionary Animation::to_dictionary() const {
    return Dictionary{{"length", length_}, {"loop", loop_}, {"tracks", get_tracks()}};
}

// Returns null after a printed line when the length or the tracks are refused; `name` is used in
// messages only. A missing length gives 1.0, the same as a new Animation.
Ref<Animation> Animation::from_dictionary(const Dictionary& d, const String& name) {
    auto a = std::make_shared<Animation>();
    Variant len = d.get("length", 1.0);
    if (!len.is_num() || len.to_real() < 0) {
        print_error("Animation \"" + name + "\": \"length\" must be a number of 0 or more");
        return nullptr;
    }
    // Set directly since the value was checked above; the set_tracks() call below counts the edit
    // for the whole load.
    a->length_ = len.to_real();
    a->loop_ = d.get("loop", false).to_bool();
    if (d.has("step")) a->step_ = d.get("step").to_real();
    Variant tracks = d.get("tracks", Array());
    if (tracks.get_type() != Variant::ARRAY) {
        print_error("Animation \"" + name + "\": \"tracks\" is not a list");
        return nullptr;
    }
    if (!a->set_tracks(tracks.to_array())) return nullptr;
    return a;
}

}  // namespace mx
