// Writes a node tree back as scene text that PackedScene reads to the same tree: the nodes
// the root owns (by class, or as instances of their sub-scenes), the properties that differ
// from what the class or the sub-scene gives, the persistent groups, the connections
// between nodes of the tree, and overrides of nodes inside sub-scenes or the base.
#pragma once

#include "engine/scene/PackedScene.h"

namespace mx {

class SceneWriter {
public:
    // `source`: the scene the tree was instanced from, when it has a base scene or its
    // root is a sub-scene's instance (kept as such); nullptr writes the root by class.
    static String write(Node* root, const PackedScene* source = nullptr);
    // The text written whole to `path` (atomically: the old file stays whole on failure).
    static Error save(Node* root, const String& path, const PackedScene* source = nullptr);
};

}  // namespace mx
