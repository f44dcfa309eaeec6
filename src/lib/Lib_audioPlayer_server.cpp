// The event-sound queue of a scene.
#include "src/lib/Lib_audioPlayer_server.h"

#include "engine/core/Print.h"
#include "engine/io/OS.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;

namespace {

using mx::print_line;

// Plays a scene's event sounds in turn from one bounded queue. A request is built from a sound
// name or stream, queued, and started by process_queue, which leaves it at the head of the queue
// while it sounds. The player's "finished" signal then marks the head as done, removes it and
// starts the next. The `processing` flag ties these steps together: while it is set nothing new
// starts, so whatever stops a sound must also clear it.
String sound_label(const Variant& v) {
    if (v.is_string()) return v.to_string();
    if (auto* s = dynamic_cast<mx::Resource*>(v.to_object())) return s->get_path();
    return v.to_string();
}

}  // namespace

MX_REGISTER_CLASS(Lib_audioPlayer_server)
void Lib_audioPlayer_server::_bind(mx::ClassBinder<Lib_audioPlayer_server>& b) {
    b.property("maxQueueLen", &Lib_audioPlayer_server::maxQueueLen);
    b.property("queue", &Lib_audioPlayer_server::queue);
    b.property("processing", &Lib_audioPlayer_server::processing);
    b.property("DEBUG", &Lib_audioPlayer_server::DEBUG);
    // The four defaults let a caller pass just the sound.
    b.method("execute", &Lib_audioPlayer_server::execute, {Variant(), Variant(), Variant(), Variant()});
    b.method("executeFast", &Lib_audioPlayer_server::executeFast, {Variant(), Variant(), Variant(), Variant()});
    b.method("cancel", &Lib_audioPlayer_server::cancel);
    b.method("test", &Lib_audioPlayer_server::test);
    b.method("_on_request_completed", &Lib_audioPlayer_server::_on_request_completed);
    b.ready(&Lib_audioPlayer_server::_ready);
}

void Lib_audioPlayer_server::_ready() {
    print_line("Lib_audioPlayer_server:_ready() maxQueueLen=" + std::to_string(maxQueueLen));
    if (global_var* g = get_global_var()) {
        g->audioPlayer = this;
        // Named sounds are looked up in this node, so until this has run, and when the scene has
        // no such node, only sounds given as values can be found.
        g->resourcePreloader = get_tree() ? get_tree()->get_root()->get_node("Scene/ResourcePreloader") : nullptr;
    }
    // The check keeps a second run from connecting twice; with two connections one ending sound
    // would remove two requests.
    if (!is_connected("finished", this, "_on_request_completed")) connect("finished", this, "_on_request_completed");
}

// ---- the queue -----------------------------------------------------------------------------

void Lib_audioPlayer_server::debug_line(const String& line) const {
    if (DEBUG) print_line(line);
}

Variant Lib_audioPlayer_server::find_sound(const Variant& soundName) const {
    // A value that is not a string passes through unchecked; whether it is a playable stream is
    // tested later, in process_queue.
    if (!soundName.is_string()) return soundName;
    global_var* g = get_global_var();
    mx::Node* store = g ? g->resourcePreloader.get() : nullptr;
    Variant sound;
    if (store && store->has_method("get_resource")) sound = store->call("get_resource", soundName);
    if (sound.is_nil()) print_line("global_var.resourcePreloader.get_resource(" + soundName.to_string() + ") FAILED!!!");
    return sound;
}

Dictionary Lib_audioPlayer_server::make_request(const Variant& sound, const Variant& soundName, const Variant& data,
                                                mx::Object* object) const {
    Dictionary r;
    r["id"] = std::to_string(mx::OS::get_system_time_msecs());
    r["soundId"] = sound;
    r["file"] = soundName;
    r["data"] = data;
    r["result_code"] = Variant();
    r["response_body"] = Variant();
    r["object"] = Variant(static_cast<const mx::Object*>(object));
    return r;
}

bool Lib_audioPlayer_server::same_request(const Dictionary& a, const Variant& sound, const Variant& data) {
    // Two requests are the same when both sound and data match, so one sound with different data
    // can be queued twice. The requesting object plays no part.
    return a.get("soundId") == sound && a.get("data") == data;
}

Variant Lib_audioPlayer_server::execute(const Variant& soundName, const Variant& data, mx::Object* object,
                                        const Variant&, const Variant&) {
    Variant sound = find_sound(soundName);
    if (sound.is_nil()) return Variant();
    Dictionary request = make_request(sound, soundName, data, object);
    bool queued = false;
    // The scan includes the head, so a sound that is playing now also blocks its own repeat.
    for (int i = 0; i < queue.size(); ++i)
        if (same_request(queue[i].to_dictionary(), sound, data)) queued = true;
    if (queued) {
        debug_line("Lib_audioPlayer:execute skip " + sound_label(soundName) + " already in queue");
    } else if (queue.size() < maxQueueLen) {
        queue.push_back(request);
    } else {
        debug_line("Lib_audioPlayer:execute skip " + sound_label(soundName) +
                   " queue is full at the moment size=" + std::to_string(queue.size()));
    }
    process_queue();
    // The request is returned even if it was skipped. In that case it is not in the queue and its
    // result_code stays nil.
    return request;
}

Variant Lib_audioPlayer_server::executeFast(const Variant& soundName, const Variant& data, mx::Object* object,
                                            const Variant&, const Variant&) {
    Variant sound = find_sound(soundName);
    if (sound.is_nil()) return Variant();
    Dictionary request = make_request(sound, soundName, data, object);
    // If the head is already this sound with this data, it plays on without a restart, and the
    // requests behind it stay queued.
    if (queue.size() > 0 && same_request(queue[0].to_dictionary(), sound, data)) {
        debug_line("Lib_audioPlayer:executeFast skip " + sound_label(soundName) + " already in queue");
        return request;
    }
    cancel();
    queue.push_back(request);
    process_queue();
    return request;
}

void Lib_audioPlayer_server::cancel() {
    queue = Array();
    // Without this, process_queue would return at once and the sound pushed by executeFast would
    // not start.
    processing = false;
    stop();
}

void Lib_audioPlayer_server::process_queue() {
    if (processing) return;
    // Requests without a playable stream are marked as errors and removed until one can start, so
    // a bad entry does not hold up those behind it.
    while (queue.size() > 0) {
        Dictionary r = queue[0].to_dictionary();
        auto stream = std::dynamic_pointer_cast<mx::AudioStream>(r.get("soundId").to_shared_object());
        if (!stream) {
            r["result_code"] = RESULT_ERROR;
            queue.remove(0);
            debug_line("Lib_audioPlayer(" + r.get("id").to_string() +
                       "):Cannot execute request ERROR_CODE=" + std::to_string(RESULT_ERROR));
            continue;
        }
        set_stream(stream);
        play();
        processing = true;
        if (DEBUG)
            if (global_var* g = get_global_var())
                g->printDebug("Lib_audioPlayer(" + r.get("id").to_string() + "):Playing " + sound_label(r.get("file")));
        return;
    }
}

void Lib_audioPlayer_server::_on_request_completed() {
    processing = false;
    // The queue may be empty here, since this handler can also be called by name.
    if (queue.size() > 0) {
        Dictionary r = queue[0].to_dictionary();
        r["result_code"] = RESULT_SUCCESS;
        queue.remove(0);
        debug_line("Lib_audioPlayer(" + r.get("id").to_string() + ")_on_request_completed");
    }
    process_queue();
}

void Lib_audioPlayer_server::test() {
    print_line("************ Lib_audioPlayer_server:test() ************");
    execute("on_click", Variant(), this, Variant(), Variant());
    // If both names are found and playable and the queue starts empty, on_click plays, the first
    // on_hit waits and the other two are skipped as repeats.
    for (int i = 0; i < 3; ++i) execute("on_hit", Variant(), this, Variant(), Variant());
}
