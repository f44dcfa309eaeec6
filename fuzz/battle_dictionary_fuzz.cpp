// Fuzzes the map's build from the battle dictionary: any JSON text as "GAME_METADATA",
// built on the map scene in a tree with global_var; what cannot be placed is left out with
// a line, never a crash.
#include <cstdint>
#include <cstdio>

#include "engine/core/Json.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mx::fuzz::MapWorld& w = mx::fuzz::map_world();
    if (!w.map) return 0;
    mx::JSONParseResult parsed = mx::JSON::parse(mx::String(reinterpret_cast<const char*>(data), size));
    if (!parsed.result.is_dictionary()) return 0;
    // Sizes stay small here so each input builds quickly; the size limits have their tests.
    mx::Dictionary meta = parsed.result.to_dictionary();
    mx::Variant content = meta.get("Content");
    if (content.is_dictionary()) {
        mx::Dictionary c = content.to_dictionary();
        if (c.get("rows", 0).to_real() * c.get("cols", 0).to_real() > 256 * 256) return 0;
    }
    w.g->sharedMemoryDictionary["GAME_METADATA"] = meta;
    w.map->reset();
    w.map->build();
    w.tree->step_frames(1);
    return 0;
}
