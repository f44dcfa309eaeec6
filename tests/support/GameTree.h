// Trees for the game's scenes in tests: global_var under the root, named as the scripts look
// it up, and scenes loaded from the repository. Header-only.
#pragma once

#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"

namespace mx::test {

inline global_var* add_global_var(SceneTree& tree) {
    auto* gv = new global_var();
    gv->set_name("global_var");
    tree.get_root()->add_child(gv);
    return gv;
}

// An instance of the scene file, not yet in a tree; nullptr when it does not load.
inline Node* instance_scene(const String& path) {
    auto packed = ResourceLoader::load_as<PackedScene>(path);
    return packed ? packed->instance() : nullptr;
}

// The scene added under the root; nullptr when it does not load.
inline Node* add_scene(SceneTree& tree, const String& path) {
    Node* scene = instance_scene(path);
    if (scene) tree.get_root()->add_child(scene);
    return scene;
}

}  // namespace mx::test
