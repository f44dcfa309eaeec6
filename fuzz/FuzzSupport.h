// What several fuzz targets share: a per-user folder of their own with standard output
// silenced (the readers talk on every input), and the map scene in a tree with global_var.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/MapWorld.h"
#include "engine/io/Paths.h"

namespace mx::fuzz {

// Made once per process: "<temp>/motorix-<name>-<pid>", set as the per-user folder.
inline std::string quiet_user_dir(const char* name) {
    auto d = std::filesystem::temp_directory_path() / ("motorix-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    Paths::set_user_dir(d.string());
    std::freopen("/dev/null", "w", stdout);
    return d.string();
}

struct MapWorld {
    SceneTree* tree = new SceneTree();
    global_var* g = nullptr;
    Map* map = nullptr;
};

// The map scene with its containers, made on first use and kept for the process.
inline MapWorld& map_world() {
    static MapWorld* w = [] {
        std::freopen("/dev/null", "w", stdout);
        auto* made = new MapWorld();
        made->map = bench::add_map_world(made->tree, made->g);
        return made;
    }();
    return *w;
}

}  // namespace mx::fuzz
