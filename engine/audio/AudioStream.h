// Sound streams: a WAV or Ogg file's bytes with its length read from the headers, so
// players are timed on the engine clock whether or not the mixer plays them (headless runs
// never open the sound device). The mixer's decoded copy is made on the first play.
#pragma once

#include "engine/io/Resource.h"

struct Mix_Chunk;

namespace mx {

class AudioStream : public Resource {
    MX_CLASS(AudioStream, Resource)
public:
    enum Format { FORMAT_UNKNOWN = 0, FORMAT_WAV = 1, FORMAT_OGG = 2 };

    AudioStream() = default;
    ~AudioStream() override;

    // Reads the bytes of a WAV (PCM or IEEE float) or Ogg Vorbis/Opus file; OK, or
    // ERR_FILE_CORRUPT (and `error` says why) when the headers do not hold together.
    Error set_data(PackedByteArray bytes, String* error = nullptr);
    static Ref<AudioStream> load(const String& path);  // nullptr and one line on failure

    int get_format() const { return format_; }
    double get_length() const { return length_; }  // seconds
    int get_mix_rate() const { return mix_rate_; }
    int get_channels() const { return channels_; }
    const PackedByteArray& get_data() const { return data_; }

    // Played again from the start when it ends (music).
    bool has_loop() const { return loop_; }
    void set_loop(bool on) { loop_ = on; }

    // Engine side: the decoded sound for the mixer (nullptr when it does not decode).
    Mix_Chunk* _get_chunk();

private:
    PackedByteArray data_;
    int format_ = FORMAT_UNKNOWN;
    double length_ = 0;
    int mix_rate_ = 0, channels_ = 0;
    bool loop_ = false;
    Mix_Chunk* chunk_ = nullptr;
    bool chunk_failed_ = false;
};

// The sound device, opened on the first play outside headless runs; false when there is
// none (the run then stays silent, still timed).
namespace audio_server {
bool ensure_open();
bool is_open();
}  // namespace audio_server

}  // namespace mx
