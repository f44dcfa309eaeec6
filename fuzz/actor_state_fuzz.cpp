// Fuzzes an actor's state dictionary: any JSON object handed to set_state of a walker on
// the map, then its state read back; a value of the wrong kind is refused per key.
#include <cstdint>
#include <cstdio>

#include "engine/core/Json.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mx::fuzz::MapWorld& w = [] () -> mx::fuzz::MapWorld& {
        mx::Clock::set_virtual(true);
        mx::fuzz::MapWorld& made = mx::fuzz::map_world();
        if (made.map) {
            made.g->sharedMemoryDictionary["GAME_METADATA"] =
                mx::bench::square_battle(16, "Fuzz", [](int, int) { return "Grass"; });
            made.map->build();
        }
        return made;
    }();
    static mx::WeakRef<mx::Node> actor;
    mx::Node* units = w.map ? w.g->unitArmyNodeContainer.get() : nullptr;
    if (!units) return 0;
    if (!actor.get()) {  // a state may end the actor's life: a fresh one
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/SpriteWalker");
        mx::Node* a = packed ? packed->instance() : nullptr;
        if (!a) return 0;
        units->add_child(a);
        actor = a;
    }
    mx::JSONParseResult parsed = mx::JSON::parse(mx::String(reinterpret_cast<const char*>(data), size));
    if (!parsed.result.is_dictionary()) return 0;
    actor.get()->call("set_state", parsed.result);
    if (mx::Node* a = actor.get()) a->call("get_state");
    w.tree->step_frames(1);
    return 0;
}
