// The tool runner: opens a scene as the editor would (the in-editor switch on, nothing
// entering a tree), turns on one switch of a tool node so its setter runs the job, and
// saves the scene when the job went well.
#pragma once

#include "engine/core/Object.h"

namespace mx {

struct ToolOptions {
    String scene;        // a scene path ("scenes/Tools/MapImportPng") or a .scene file
    String node;         // the tool node, a path from the scene root ("." for the root)
    String switch_name;  // the tool's switch property
    String save;         // where the scene goes; "" for the scene's own file
    String res_dir, user_dir;
};

// 0 when the job ran and the scene was saved, 1 when the job or the save failed (the
// scene file stays as it was), 2 for an unknown scene, node or switch (nothing saved).
int run_tool(const ToolOptions& options);

}  // namespace mx
