// Sound players on the engine clock, with the mixer's channel when a sound device is open.
#include "engine/audio/AudioStreamPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/canvas/Viewport.h"
#include "engine/core/Clock.h"

namespace mx {

// Times sounds by the engine clock and lets the mixer follow when it can. AudioVoice keeps a start
// position and a start time, from which position and end are computed, plus a mixer channel whose
// absence does not change the timing. AudioPlayerBase puts a voice in a node: a successful play()
// turns on the internal process step, which polls for the end, stops the voice and emits
// "finished". The 2D player also uses that step to refresh volume and pan from where it stands in
// the view.
MX_REGISTER_CLASS(AudioStreamPlayer)
MX_REGISTER_CLASS(AudioStreamPlayer2D)

namespace {
constexpr double EPS = 1e-9;
// 0 dB gives 1 and -20 dB gives 0.1. The clamp means positive values sound no louder than 0 dB.
double db_to_gain(double db) { return std::clamp(std::pow(10.0, db / 20.0), 0.0, 1.0); }
}  // namespace

// ---- AudioVoice -------------------------------------------------------------------------------

AudioVoice::~AudioVoice() { release_channel(); }

void AudioVoice::release_channel() {
    if (channel_ >= 0 && audio_server::is_open()) {
        // The channel may have ended and gone to another sound since.
        if (Mix_Playing(channel_) && Mix_GetChunk(channel_) == chunk_) Mix_HaltChannel(channel_);
    }
    channel_ = -1;
    chunk_ = nullptr;
    // Freed only after the channel was halted above. tail_ borrows its samples from the stream's
    // decoded chunk, so this releases the small wrapper and not the sound.
    if (tail_ && audio_server::is_open()) Mix_FreeChunk(tail_);
    tail_ = nullptr;
}

// Returns false only without a stream. Every silent outcome still returns true, because the clock
// has started and the sound will reach its end on time.
bool AudioVoice::play(const Ref<AudioStream>& stream, double from, double gain) {
    stop();
    if (!stream) return false;
    // Keeping this reference also keeps alive the decoded samples that the channel and tail_ point
    // into.
    stream_ = stream;
    double len = stream->get_length();
    base_pos_ = std::clamp(from, 0.0, len);
    base_usec_ = Clock::ticks_usec();
    playing_ = true;
    paused_ = false;
    Mix_Chunk* full = stream->_get_chunk();  // nullptr when silent (headless, no device)
    if (!full) return true;
    Mix_Chunk* c = full;
    if (base_pos_ > 0 && len > 0) {
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        Uint32 frame = Uint32(SDL_AUDIO_BITSIZE(format) / 8 * channels);
        Uint32 frames = frame ? full->alen / frame : 0;
        // The position is turned into a share of the length because the decoded sound is in the
        // device's format, not the file's. Rounding to whole frames keeps left and right in place:
        // for 1 second in 176400 bytes with 4-byte frames, starting at 0.25 skips 11025 frames, or
        // 44100 bytes.
        Uint32 skip = Uint32(double(frames) * (base_pos_ / len)) * frame;
        if (skip >= full->alen) return true;  // at the end: nothing left to hear
        tail_ = Mix_QuickLoad_RAW(full->abuf + skip, full->alen - skip);
        c = tail_;
    }
    if (!c) return true;
    chunk_ = c;
    channel_ = Mix_PlayChannel(-1, c, stream->has_loop() && c == full ? -1 : 0);
    if (channel_ < 0) {
        chunk_ = nullptr;
        return true;  // no free channel: timed, silent
    }
    // A mixer channel keeps the volume of whatever used it last, so it must be set for each new
    // sound.
    set_gain(gain);
    return true;
}

void AudioVoice::stop() {
    release_channel();
    playing_ = false;
    paused_ = false;
}

// While paused, base_pos_ already holds the whole position. For a looping stream the clock runs on
// past the length and is folded back: 7.5 seconds into a 3 second loop reads 1.5.
double AudioVoice::position() const {
    if (!stream_ || !playing_) return 0;
    double pos = base_pos_;
    if (!paused_) pos += double(Clock::ticks_usec() - base_usec_) / 1e6;
    double len = stream_->get_length();
    if (stream_->has_loop() && len > 0) return std::fmod(pos, len);
    return std::min(pos, len);
}

// A looping or stopped voice never reports an end. A stream of length 0 reports it at the first
// check.
bool AudioVoice::reached_end() const {
    if (!playing_ || !stream_ || stream_->has_loop()) return false;
    double pos = base_pos_ + (paused_ ? 0.0 : double(Clock::ticks_usec() - base_usec_) / 1e6);
    return pos + EPS >= stream_->get_length();
}

void AudioVoice::set_paused(bool on) {
    // Ignored while nothing plays, so a pause cannot be set ahead of play(), which clears the flag
    // anyway.
    if (on == paused_ || !playing_) return;
    if (on) {
        // The time played so far is banked in base_pos_, and resuming restarts base_usec_. Paused
        // after 2 seconds and resumed 5 seconds later, the voice goes on from 2, not 7.
        base_pos_ += double(Clock::ticks_usec() - base_usec_) / 1e6;
        if (channel_ >= 0 && Mix_GetChunk(channel_) == chunk_) Mix_Pause(channel_);
    } else {
        base_usec_ = Clock::ticks_usec();
        if (channel_ >= 0 && Mix_GetChunk(channel_) == chunk_) Mix_Resume(channel_);
    }
    paused_ = on;
}

void AudioVoice::set_gain(double gain) {
    if (channel_ >= 0 && audio_server::is_open())
        Mix_Volume(channel_, int(std::lround(MIX_MAX_VOLUME * std::clamp(gain, 0.0, 1.0))));
}

void AudioVoice::set_pan(double left, double right) {
    if (channel_ >= 0 && audio_server::is_open())
        Mix_SetPanning(channel_, Uint8(std::lround(255 * std::clamp(left, 0.0, 1.0))),
                       Uint8(std::lround(255 * std::clamp(right, 0.0, 1.0))));
}

// ---- AudioStreamPlayer --------------------------------------------------------------------------

namespace {

// One template binds both players, so their shared names and defaults cannot drift apart.
template <class P>
void bind_player(ClassBinder<P>& b) {
    b.property("stream", &P::get_stream, &P::set_stream);
    b.property("volume_db", &P::get_volume_db, &P::set_volume_db);
    b.property("pitch_scale", &P::get_pitch_scale, &P::set_pitch_scale);
    // Read-only by name, so a duplicated node does not start a second sound.
    b.property("playing", &P::is_playing);
    b.method("set_playing", &P::set_playing);
    b.property("autoplay", &P::is_autoplay_enabled, &P::set_autoplay);
    b.property("stream_paused", &P::get_stream_paused, &P::set_stream_paused);
    b.property("bus", &P::get_bus, &P::set_bus);
    b.method("play", &P::play, {0.0});
    b.method("stop", &P::stop);
    b.method("seek", &P::seek);
    b.method("is_playing", &P::is_playing);
    b.method("get_playback_position", &P::get_playback_position);
    b.method("get_stream", &P::get_stream);
    b.method("set_stream", &P::set_stream);
    b.method("get_volume_db", &P::get_volume_db);
    b.method("set_volume_db", &P::set_volume_db);
    b.method("set_stream_paused", &P::set_stream_paused);
    b.method("get_stream_paused", &P::get_stream_paused);
    b.signal("finished");
}

}  // namespace

template <class Self, class Base>
void AudioPlayerBase<Self, Base>::set_stream(const Ref<AudioStream>& stream) {
    // The old sound is stopped without "finished"; the new stream waits for a play().
    voice_.stop();
    this->set_process_internal(false);
    stream_ = stream;
}

template <class Self, class Base>
bool AudioPlayerBase<Self, Base>::start_voice(const char* class_name, double from, double gain) {
    if (!stream_) {
        print_error(String(class_name) + " '" + this->get_name() + "'.play(): no stream");
        return false;
    }
    voice_.play(stream_, from, gain);
    return true;
}

template <class Self, class Base>
void AudioPlayerBase<Self, Base>::stop() {
    voice_.stop();
    this->set_process_internal(false);
}

template <class Self, class Base>
void AudioPlayerBase<Self, Base>::seek(double to) {
    // Seeking restarts the voice through the player's own play(), so the 2D gain and pan are
    // worked out again. A stopped player ignores it.
    if (voice_.is_playing()) static_cast<Self*>(this)->play(to);
}

template <class Self, class Base>
void AudioPlayerBase<Self, Base>::set_playing(bool on) {
    if (on == is_playing()) return;
    if (on) static_cast<Self*>(this)->play();
    else stop();
}

template <class Self, class Base>
bool AudioPlayerBase<Self, Base>::player_notification(int what) {
    switch (what) {
        case Node::NOTIFICATION_ENTER_TREE:
            // Runs on each entry to the tree, so a player taken out and put back starts again from
            // the beginning.
            if (autoplay_ && stream_) static_cast<Self*>(this)->play();
            break;
        case Node::NOTIFICATION_EXIT_TREE: stop(); break;
        case Node::NOTIFICATION_INTERNAL_PROCESS:
            if (!voice_.reached_end()) return true;
            // Stopped before the signal, so a handler can call play() without that new sound being
            // cut off here.
            stop();
            this->emit_signal("finished");
            break;
        default: break;
    }
    return false;
}

// The template bodies live in this source file, so each player class needs its instantiation here
// to link.
template class AudioPlayerBase<AudioStreamPlayer, Node>;
template class AudioPlayerBase<AudioStreamPlayer2D, Node2D>;

void AudioStreamPlayer::_bind(ClassBinder<AudioStreamPlayer>& b) { bind_player(b); }

void AudioStreamPlayer::play(double from) {
    // The process step is needed even for a silent voice, since it is what notices the end.
    if (start_voice("AudioStreamPlayer", from, db_to_gain(volume_db_))) set_process_internal(true);
}

void AudioStreamPlayer::set_volume_db(double db) {
    volume_db_ = db;
    voice_.set_gain(db_to_gain(db));
}

void AudioStreamPlayer::_notification(int what) { player_notification(what); }

// ---- AudioStreamPlayer2D ------------------------------------------------------------------------

void AudioStreamPlayer2D::_bind(ClassBinder<AudioStreamPlayer2D>& b) {
    bind_player(b);
    b.property("max_distance", &AudioStreamPlayer2D::get_max_distance, &AudioStreamPlayer2D::set_max_distance);
    b.property("attenuation", &AudioStreamPlayer2D::get_attenuation, &AudioStreamPlayer2D::set_attenuation);
}

void AudioStreamPlayer2D::play(double from) {
    if (!start_voice("AudioStreamPlayer2D", from, db_to_gain(volume_db_) * get_distance_gain())) return;
    // Pan can be set only once the voice has its channel, so this follows start_voice().
    place();
    set_process_internal(true);
}

void AudioStreamPlayer2D::set_volume_db(double db) {
    volume_db_ = db;
    place();
}

// Distance is measured in world units from the centre of the view. With max_distance 2000, a sound
// 500 away has a share of 0.75; attenuation 2 turns that into 0.5625. From max_distance outwards
// the result is 0.
double AudioStreamPlayer2D::get_distance_gain() const {
    Viewport* vp = Viewport::get_singleton();
    Vector2 centre = vp->get_canvas_transform().affine_inverse().xform(vp->get_size() * 0.5);
    double d = (get_global_position() - centre).length();
    double share = std::max(0.0, 1.0 - d / max_distance_);
    return attenuation_ == 1.0 ? share : std::pow(share, attenuation_);
}

void AudioStreamPlayer2D::place() {
    if (!voice_.has_channel()) return;
    voice_.set_gain(db_to_gain(volume_db_) * get_distance_gain());
    Viewport* vp = Viewport::get_singleton();
    Vector2 screen = get_global_transform_with_canvas().get_origin();
    double half = vp->get_size().x * 0.5;
    double x = half > 0 ? std::clamp((screen.x - half) / half, -1.0, 1.0) : 0.0;  // -1 left .. 1 right
    // Only the side facing away is lowered. In a view 1000 wide, a sound at 750 gives x = 0.5, so
    // left is 0.5 and right stays 1.
    voice_.set_pan(x > 0 ? 1.0 - x : 1.0, x < 0 ? 1.0 + x : 1.0);
}

void AudioStreamPlayer2D::_notification(int what) {
    Node2D::_notification(what);
    // No member is touched here after "finished" has been emitted, because player_notification()
    // then returns false.
    if (player_notification(what)) place();
}

}  // namespace mx
