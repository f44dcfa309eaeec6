// Fuzzes the scene reader: any bytes as a scene file, read into a template and, when it
// reads, instanced and freed (a refused file says so in one line and makes nothing).
// The scene reader reports on the error output, beside libFuzzer.
#include <cstdint>
#include <cstdio>

#include "engine/io/Paths.h"
#include "engine/scene/PackedScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        mx::Paths::set_resource_root(MOTORIX_SOURCE_DIR);
        std::freopen("/dev/null", "w", stdout);
        return true;
    }();
    (void)quiet;
    mx::String text(reinterpret_cast<const char*>(data), size);
    mx::Ref<mx::PackedScene> scene = mx::PackedScene::parse(text, "res://fuzz/Fuzz.scene");
    if (!scene) return 0;
    if (mx::Node* node = scene->instance()) node->free();
    return 0;
}
