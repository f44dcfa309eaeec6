// Sound players: play a stream from a position, stop, pause, volume, and "finished" when
// a stream that does not loop reaches its end.
//
// Timing follows the engine clock, not the sound device: the play head is the start
// position plus the clock's time since play(), and "finished" is emitted on the first
// frame at or past the stream's length. So a headless run (no device, silent) and a
// window run (through SDL2_mixer) finish at the same time, and tests time players on the
// virtual clock with step_frames(). A player that leaves the tree stops without
// "finished"; `autoplay` plays on entering the tree.
#pragma once

#include "engine/audio/AudioStream.h"
#include "engine/canvas/Node2D.h"

struct Mix_Chunk;

namespace mx {

// The play-back state both players share.
class AudioVoice {
public:
    ~AudioVoice();
    bool play(const Ref<AudioStream>& stream, double from, double gain);
    void stop();
    bool is_playing() const { return playing_; }
    double position() const;  // seconds into the stream (wrapped for looping streams)
    bool reached_end() const;
    void set_paused(bool on);
    bool is_paused() const { return paused_; }
    void set_gain(double gain);          // 0..1
    void set_pan(double left, double right);  // 0..1 each
    bool has_channel() const { return channel_ >= 0; }

private:
    void release_channel();
    Ref<AudioStream> stream_;
    bool playing_ = false;
    bool paused_ = false;
    double base_pos_ = 0;      // head at base_usec_
    uint64_t base_usec_ = 0;
    int channel_ = -1;
    Mix_Chunk* chunk_ = nullptr;  // what plays on the channel
    Mix_Chunk* tail_ = nullptr;   // a start part-way in: our own view into the stream's chunk
};

// What both players share: the stream and its play-back on the engine clock, volume,
// pause, autoplay and bus. `Self` is the player (for its own play()), `Base` the node
// class it extends.
template <class Self, class Base>
class AudioPlayerBase : public Base {
public:
    ~AudioPlayerBase() override { voice_.stop(); }
    Ref<AudioStream> get_stream() const { return stream_; }
    void set_stream(const Ref<AudioStream>& stream);  // stops what plays
    void stop();
    void seek(double to);
    bool is_playing() const { return voice_.is_playing(); }
    void set_playing(bool on);
    double get_playback_position() const { return voice_.position(); }
    double get_volume_db() const { return volume_db_; }
    // Kept for scripts; the mixer plays every stream at its own speed and the timing follows.
    double get_pitch_scale() const { return pitch_scale_; }
    void set_pitch_scale(double p) { pitch_scale_ = p; }
    bool get_stream_paused() const { return voice_.is_paused(); }
    void set_stream_paused(bool on) { voice_.set_paused(on); }
    bool is_autoplay_enabled() const { return autoplay_; }
    void set_autoplay(bool on) { autoplay_ = on; }
    String get_bus() const { return bus_; }
    void set_bus(const String& bus) { bus_ = bus; }

protected:
    // Plays on entering the tree with autoplay, stops on leaving it, and emits "finished"
    // on the frame the stream ends; true on a frame on which it still plays.
    bool player_notification(int what);
    // Starts the voice at `from` with `gain`; false (and one printed line) without a stream.
    bool start_voice(const char* class_name, double from, double gain);

    AudioVoice voice_;
    Ref<AudioStream> stream_;
    double volume_db_ = 0;
    double pitch_scale_ = 1.0;
    bool autoplay_ = false;
    String bus_ = "Master";
};

class AudioStreamPlayer : public AudioPlayerBase<AudioStreamPlayer, Node> {
    MX_CLASS(AudioStreamPlayer, Node)
public:
    // Plays from `from` seconds (0..length); a player without a stream prints one line.
    void play(double from = 0.0);
    void set_volume_db(double db);

protected:
    void _notification(int what) override;
};

// A player placed on the canvas: quieter with distance from the screen centre (none
// beyond `max_distance`, the fall-off shaped by `attenuation`) and panned left or right.
class AudioStreamPlayer2D : public AudioPlayerBase<AudioStreamPlayer2D, Node2D> {
    MX_CLASS(AudioStreamPlayer2D, Node2D)
public:
    void play(double from = 0.0);
    void set_volume_db(double db);
    double get_max_distance() const { return max_distance_; }
    void set_max_distance(double d) { max_distance_ = d > 1 ? d : 1; }
    double get_attenuation() const { return attenuation_; }
    void set_attenuation(double a) { attenuation_ = a > 0 ? a : 0; }
    // The share of the volume that distance leaves (1 at the screen centre).
    double get_distance_gain() const;

protected:
    void _notification(int what) override;

private:
    void place();  // gain and pan from the position
    double max_distance_ = 2000;
    double attenuation_ = 1.0;
};

}  // namespace mx
