// A repository scene in a tree of its own with global_var, for the demo and level tests
// that look at its cameras and actors beside the screenshot of a headless run.
#pragma once

#include <cmath>
#include <memory>

#include "engine/io/ResourceLoader.h"
#include "engine/render/Image.h"
#include "engine/scene/PackedScene.h"
#include "engine/scene/SceneTree.h"
#include "src/global_var.h"

namespace mx::test {

struct SceneLevel {
    std::unique_ptr<SceneTree> tree = std::make_unique<SceneTree>();
    Node* scene = nullptr;
    explicit SceneLevel(const char* path) {
        auto* gv = new global_var();
        gv->set_name("global_var");
        tree->get_root()->add_child(gv);
        auto packed = ResourceLoader::load_as<PackedScene>(path);
        if (packed) scene = packed->instance();
        if (scene) tree->get_root()->add_child(scene);
    }
    template <class T>
    T* at(const char* path) const { return dynamic_cast<T*>(scene->get_node(path)); }
};

// Colours equal within `tol` on each channel (3 of 255 by default).
inline bool colour_near(const Color& a, const Color& b, double tol = 3 / 255.0) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

}  // namespace mx::test
