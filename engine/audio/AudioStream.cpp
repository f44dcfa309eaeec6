// Sound streams: WAV and Ogg headers read for the length, the mixer's copy made on demand,
// and the loader for ".wav" and ".ogg" files.
#include "engine/audio/AudioStream.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>

#include "engine/io/FileAccess.h"
#include "engine/io/OS.h"
#include "engine/io/ResourceLoader.h"

namespace mx {

// Turns the bytes of a sound file into a stream of known length without decoding them. load()
// reads the file and set_data() picks a parser by content; the parser fills an Info, which is
// copied into the stream only when the headers are accepted. Decoding waits for _get_chunk(),
// which asks audio_server for the device and keeps the result for later plays. The device is tried
// at most once per run, and failure there leaves the length and the other header values usable.
MX_REGISTER_CLASS(AudioStream)

void AudioStream::_bind(ClassBinder<AudioStream>& b) {
    b.method("get_length", &AudioStream::get_length);
    b.property("loop", &AudioStream::has_loop, &AudioStream::set_loop);
}

namespace {

// Each byte is widened before its shift, so a high top byte does not overflow a signed int. The
// bytes 44 AC 00 00 (hex) give 44100.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Built from the top byte down. Eight FF bytes come out as -1, which Ogg uses for a page on which
// no packet ends.
int64_t le64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    return int64_t(v);
}

struct Info {
    int format = AudioStream::FORMAT_UNKNOWN;
    double length = 0;
    int rate = 0, channels = 0;
};

// RIFF chunks: "fmt " gives the byte rate, "data" the size. Sizes that run past the end of
// the file are cut to what is there (a truncated file plays what it holds).
bool read_wav(const PackedByteArray& d, Info& out, String& error) {
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    size_t pos = 12;
    uint32_t byte_rate = 0;
    bool have_fmt = false;
    for (;;) {
        // A chunk header is 8 bytes. This check also keeps the subtraction for `avail` below from
        // wrapping.
        if (pos + 8 > d.size()) {
            error = have_fmt ? "no data chunk" : "no fmt chunk";
            return false;
        }
        const uint8_t* c = d.data() + pos;
        uint64_t size = le32(c + 4);
        size_t body = pos + 8;
        uint64_t avail = d.size() - body;
        if (std::memcmp(c, "fmt ", 4) == 0) {
            // Both tests are needed: `size` is what the chunk claims, `avail` what the file really
            // holds, and the reads below reach 16 bytes into the body.
            if (size < 16 || avail < 16) {
                error = "short fmt chunk";
                return false;
            }
            uint16_t tag = le16(c + 8);
            out.channels = le16(c + 10);
            out.rate = int(le32(c + 12));
            byte_rate = le32(c + 16);
            // 1 PCM, 3 IEEE float, 0xFFFE extensible.
            if ((tag != 1 && tag != 3 && tag != 0xFFFE) || out.channels == 0 || out.rate == 0 || byte_rate == 0) {
                error = "unsupported sample format";
                return false;
            }
            have_fmt = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (!have_fmt) {
                error = "data chunk before fmt chunk";
                return false;
            }
            // The data size is cut here, before the general overrun check below, which would
            // refuse the file. As an example, 352800 bytes at 176400 bytes per second give 2
            // seconds.
            uint64_t bytes = size < avail ? size : avail;
            out.length = double(bytes) / double(byte_rate);
            out.format = AudioStream::FORMAT_WAV;
            return true;
        }
        if (size > avail) {
            error = "chunk runs past the end of the file";
            return false;
        }
        // `size` is known to fit in the file by now, so the sum stays close to the file's size. A
        // chunk of 3 bytes moves on by 4.
        pos = body + size_t(size) + (size & 1);  // chunks are padded to even sizes
    }
}

// Ogg: the first page carries the codec's identification header (its sample rate); the
// granule position of the last page is the stream's length in samples.
bool read_ogg(const PackedByteArray& d, Info& out, String& error) {
    // 27 bytes is the fixed part of a page header; the byte after the "OggS" mark is the version,
    // which must be 0.
    auto page_ok = [&](size_t at) { return at + 27 <= d.size() && std::memcmp(d.data() + at, "OggS", 4) == 0 && d[at + 4] == 0; };
    if (!page_ok(0)) {
        error = "not an Ogg file";
        return false;
    }
    // Byte 26 counts the entries of the segment table, which sits between the fixed header and the
    // payload.
    size_t segs = d[26];
    size_t payload = 27 + segs;
    // 19 bytes cover an OpusHead header and every field read from a Vorbis one.
    if (payload + 19 > d.size()) {
        error = "short first page";
        return false;
    }
    const uint8_t* p = d.data() + payload;
    int64_t pre_skip = 0;
    if (p[0] == 1 && std::memcmp(p + 1, "vorbis", 6) == 0) {
        out.channels = p[11];
        out.rate = int(le32(p + 12));
    } else if (std::memcmp(p, "OpusHead", 8) == 0) {
        out.channels = p[9];
        pre_skip = le16(p + 10);
        out.rate = 48000;  // Opus granules always count 48 kHz samples
    } else {
        error = "unknown Ogg codec";
        return false;
    }
    // A Vorbis rate too large for int turns negative in the cast and is refused here along with 0,
    // which protects the division below.
    if (out.rate <= 0 || out.channels == 0) {
        error = "bad identification header";
        return false;
    }
    // The last page with a granule position.
    for (size_t at = d.size() >= 27 ? d.size() - 27 : 0;; --at) {
        if (page_ok(at)) {
            int64_t granule = le64(d.data() + at + 6);
            if (granule >= 0) {
                // Opus pre-skip samples are decoded but not heard, so they are taken off: granule
                // 96312 with pre-skip 312 gives 96000 / 48000 = 2 seconds.
                out.length = double(granule > pre_skip ? granule - pre_skip : 0) / out.rate;
                out.format = AudioStream::FORMAT_OGG;
                return true;
            }
        }
        if (at == 0) break;
    }
    error = "no page with a position";
    return false;
}

bool g_open = false, g_tried = false;

}  // namespace

namespace audio_server {

bool ensure_open() {
    if (g_open) return true;
    // A failed attempt is remembered, so later plays do not retry the device or print the message
    // again.
    if (g_tried || OS::is_headless()) return false;
    g_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::printf("Audio: no sound device (%s); sounds stay silent.\n", Mix_GetError());
        return false;
    }
    // The mixer starts with 8 channels; 32 lets that many sounds overlap.
    Mix_AllocateChannels(32);
    g_open = true;
    return true;
}

bool is_open() { return g_open; }

}  // namespace audio_server

AudioStream::~AudioStream() {
    if (chunk_ && audio_server::is_open()) Mix_FreeChunk(chunk_);
}

Error AudioStream::set_data(PackedByteArray bytes, String* error) {
    Info info;
    String why;
    // The content decides, not the file name. Whatever lacks the "OggS" mark goes to read_wav(),
    // so its error is the one reported for unknown formats.
    bool ok = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0 ? read_ogg(bytes, info, why)
                                                                              : read_wav(bytes, info, why);
    if (!ok) {
        if (error) *error = why;
        return ERR_FILE_CORRUPT;
    }
    // Reached only after a good parse, so a refused file leaves the old sound in place. The old
    // decoded copy goes, and clearing chunk_failed_ gives the new bytes their own attempt at
    // decoding.
    if (chunk_ && audio_server::is_open()) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
    chunk_failed_ = false;
    data_ = std::move(bytes);
    format_ = info.format;
    length_ = info.length;
    mix_rate_ = info.rate;
    channels_ = info.channels;
    return OK;
}

Ref<AudioStream> AudioStream::load(const String& path) {
    Error err = OK;
    PackedByteArray bytes = FileAccess::get_file_as_bytes(path, &err);
    if (err != OK) {
        std::printf("AudioStream: cannot read %s\n", path.c_str());
        return nullptr;
    }
    auto s = std::make_shared<AudioStream>();
    String why;
    if (s->set_data(std::move(bytes), &why) != OK) {
        std::printf("AudioStream: %s: %s\n", path.c_str(), why.c_str());
        return nullptr;
    }
    s->set_path(path);
    return s;
}

Mix_Chunk* AudioStream::_get_chunk() {
    // ensure_open() is tested last, so a cached, failed or empty stream never opens the device. A
    // missing device does not set chunk_failed_.
    if (chunk_ || chunk_failed_ || data_.empty() || !audio_server::ensure_open()) return chunk_;
    // The final 1 makes the mixer close the memory reader itself. The result is a full copy in the
    // device's format, independent of data_.
    chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(data_.data(), int(data_.size())), 1);
    if (!chunk_) {
        chunk_failed_ = true;
        std::printf("AudioStream: %s does not decode: %s\n", get_path().c_str(), Mix_GetError());
    }
    return chunk_;
}

namespace {
// The constant exists for its initialiser, which registers the loaders during static
// initialisation. One function serves both extensions because set_data() looks at the content.
const bool loaders_added = [] {
    auto fn = [](const String& path) -> Ref<Resource> { return AudioStream::load(path); };
    ResourceLoader::add_loader("wav", fn);
    ResourceLoader::add_loader("ogg", fn);
    return true;
}();
}  // namespace

}  // namespace mx
