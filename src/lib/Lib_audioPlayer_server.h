// `Lib_audioPlayer_server`: the scene's event-sound player "Scene/AudioStreamPlayer". It
// plays short sounds one after another from a bounded queue, or cuts in at once; sounds are
// named by the scene's resource store or given as streams.
#pragma once

#include "engine/audio/AudioStreamPlayer.h"

class Lib_audioPlayer_server : public mx::AudioStreamPlayer {
    MX_CLASS(Lib_audioPlayer_server, mx::AudioStreamPlayer)
public:
    static constexpr int RESULT_SUCCESS = 1;
    static constexpr int RESULT_ERROR = 2;

    int maxQueueLen = 5;
    mx::Array queue;  // requests in playing order; the first plays while `processing`
    bool processing = false;
    bool DEBUG = false;

    // Queues a sound; the request, or nil when the resource store lacks the named sound.
    // `method` and `args` have no effect: no callback is made.
    mx::Variant execute(const mx::Variant& soundName, const mx::Variant& data, mx::Object* object,
                        const mx::Variant& method, const mx::Variant& args);
    // Plays a sound at once, cancelling what plays and everything queued.
    mx::Variant executeFast(const mx::Variant& soundName, const mx::Variant& data, mx::Object* object,
                            const mx::Variant& method, const mx::Variant& args);
    // Empties the queue and stops the sound that plays (no end-of-sound event).
    void cancel();
    void test();

    // End of a sound: the next request plays.
    void _on_request_completed();

private:
    void _ready();
    // The stream for a name in the resource store, or the value itself when it is a stream;
    // nil (and the failure line) for a name the store lacks.
    mx::Variant find_sound(const mx::Variant& soundName) const;
    mx::Dictionary make_request(const mx::Variant& sound, const mx::Variant& soundName, const mx::Variant& data,
                                mx::Object* object) const;
    static bool same_request(const mx::Dictionary& a, const mx::Variant& sound, const mx::Variant& data);
    void process_queue();
    void debug_line(const mx::String& line) const;
};
