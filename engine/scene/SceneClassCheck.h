// A look over the scene files before the first scene runs: the classes their nodes name
// that no registered class answers to, so a missing script class shows at start-up with
// its scene, not only when that scene is first loaded.
#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace mx {

struct MissingSceneClass {
    String scene;       // "scenes/UI/Bar.scene"
    int line = 0;       // of the [node] section
    String class_name;
};

// Every ".scene" file below `folder` (a resource path such as "res://scenes"), in name
// order; nothing when the folder does not exist. With `index_file`, the classes each file
// names are kept there with the file's size and change time, and a file found unchanged
// is not read again: a start reads only the scene files that changed since the last.
std::vector<MissingSceneClass> find_missing_scene_classes(const String& folder, const String& index_file = "");

// The same, one line each: "<scene>:<line>: class '<name>' is not in this program".
// Gives how many it found.
int report_missing_scene_classes(const String& folder, const String& index_file = "");

}  // namespace mx
