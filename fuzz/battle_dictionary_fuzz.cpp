// Fuzzes the map's build from the battle dictionary: any JSON text as "GAME_METADATA",
// built on the map scene in a tree with global_var; what cannot be placed is left out with
// a line, never a crash.
#include <cstdint>
#include <cstdio>

#include "bench/MapWorld.h"
#include "engine/core/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static mx::SceneTree* tree = nullptr;
    static global_var* g = nullptr;
    static Map* map = [] {
        std::freopen("/dev/null", "w", stdout);
        tree = new mx::SceneTree();
        return mx::bench::add_map_world(tree, g);
    }();
    if (!map) return 0;
    mx::JSONParseResult parsed = mx::JSON::parse(mx::String(reinterpret_cast<const char*>(data), size));
    if (!parsed.result.is_dictionary()) return 0;
    // Sizes stay small here so each input builds quickly; the size limits have their tests.
    mx::Dictionary meta = parsed.result.to_dictionary();
    mx::Variant content = meta.get("Content");
    if (content.is_dictionary()) {
        mx::Dictionary c = content.to_dictionary();
        if (c.get("rows", 0).to_real() * c.get("cols", 0).to_real() > 256 * 256) return 0;
    }
    g->sharedMemoryDictionary["GAME_METADATA"] = meta;
    map->reset();
    map->build();
    tree->step_frames(1);
    return 0;
}
