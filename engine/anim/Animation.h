// An animation: a length, a loop switch and tracks of keys. A value track sets a property
// of a node ("Sprite:modulate", "Label:rect_position:x", ".:visible") at key times,
// blending between keys (numbers, vectors, rectangles, colours) or switching at each key
// (other values, or a track set to nearest). A method track calls a method of a node at
// each key time with the key's arguments.
#pragma once

#include <vector>

#include "engine/io/Resource.h"

namespace mx {

class Animation : public Resource {
    MX_CLASS(Animation, Resource)
public:
    enum TrackType { TYPE_VALUE = 0, TYPE_METHOD = 2 };
    enum InterpolationType { INTERPOLATION_NEAREST = 0, INTERPOLATION_LINEAR = 1 };

    double get_length() const { return length_; }
    void set_length(double seconds);  // negative is refused
    bool has_loop() const { return loop_; }
    void set_loop(bool on) {
        loop_ = on;
        edited();
    }
    double get_step() const { return step_; }
    void set_step(double s) { step_ = s; }

    // Returns the new track's index; `at` -1 appends.
    int add_track(int type, int at = -1);
    void remove_track(int track);
    int get_track_count() const { return int(tracks_.size()); }
    int track_get_type(int track) const;
    String track_get_path(int track) const;
    void track_set_path(int track, const String& path);
    int find_track(const String& path) const;  // -1 when absent
    int track_get_interpolation_type(int track) const;
    void track_set_interpolation_type(int track, int type);
    bool track_is_enabled(int track) const;
    void track_set_enabled(int track, bool on);

    // Keys stay sorted by time; a key at the time of another replaces it. A method key's
    // value is {"method": name, "args": [ ... ]}. Returns the key's index (-1 refused).
    int track_insert_key(int track, double time, const Variant& key, double transition = 1.0);
    void track_remove_key(int track, int key);
    void track_remove_key_at_position(int track, double time);
    int track_get_key_count(int track) const;
    Variant track_get_key_value(int track, int key) const;
    void track_set_key_value(int track, int key, const Variant& value);
    double track_get_key_time(int track, int key) const;
    // The last key at or before `time` (-1 before the first); `exact`: only a key at `time`.
    int track_find_key(int track, double time, bool exact = false) const;
    // The value of a value track at `time`: the first key's before it, the last key's after.
    Variant value_track_interpolate(int track, double time) const;
    String method_track_get_name(int track, int key) const;
    Array method_track_get_params(int track, int key) const;

    void clear();

    // All tracks in the scene-file form:
    //   [ { "type": "value", "path": "Sprite:modulate", "interp": "linear",
    //       "keys": [ [ 0.0, Color( 1, 1, 1, 0 ) ], [ 1.0, Color( 1, 1, 1, 1 ) ] ] },
    //     { "type": "method", "path": ".", "keys": [ [ 0.5, "on_half", [ 1, 2 ] ] ] } ]
    // "interp" is "linear" (default) or "nearest"; a method key's argument list is optional.
    Array get_tracks() const;
    // Refused (false, one line, animation unchanged) when an entry does not hold together.
    bool set_tracks(const Array& tracks);
    // {"length", "loop", "tracks"} as above; used for AnimationPlayer's "animations".
    Dictionary to_dictionary() const;
    static Ref<Animation> from_dictionary(const Dictionary& d, const String& name);

    // Engine side.
    struct Key {
        double time = 0;
        Variant value;
        double transition = 1.0;
    };
    struct Track {
        int type = TYPE_VALUE;
        String path;
        int interpolation = INTERPOLATION_LINEAR;
        bool enabled = true;
        std::vector<Key> keys;
    };
    const std::vector<Track>& _tracks() const { return tracks_; }
    // Counts every change to any animation's length, loop, tracks or keys (players keep
    // what they worked out from them by it).
    static uint64_t _track_edits() { return track_edits_; }
    // Splits "Node/Path:property:sub" into the node path and the property part ("" for none).
    static void split_path(const String& path, String& node, String& property);

private:
    Track* track_at(int track, const char* op);
    const Track* track_at(int track, const char* op) const;
    const Key* key_at(int track, int key, const char* op) const;

    static void edited() { ++track_edits_; }
    static inline uint64_t track_edits_ = 0;

    double length_ = 1.0;
    bool loop_ = false;
    double step_ = 0.1;
    std::vector<Track> tracks_;
};

}  // namespace mx
