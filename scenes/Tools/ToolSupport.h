// What the editor tools share: their own global_var and services outside the tree, the
// scene's well-known nodes bound relative to the scene root, and colour texts.
#pragma once

#include <cstdint>

#include "engine/scene/Node.h"
#include "src/global_var.h"

class Lib_io_load_save;
class Lib_io_xmlParser;
class Lib_AutomaticTextParser;
class Lib_java;

// The singletons a tool makes for itself (the application-wide ones do not run in the
// editor); freed with it.
struct ToolServices {
    global_var* gv = nullptr;
    Lib_io_load_save* loadSave = nullptr;
    Lib_io_xmlParser* xml = nullptr;
    Lib_AutomaticTextParser* text = nullptr;
    Lib_java* java = nullptr;

    ToolServices() = default;
    ToolServices(const ToolServices&) = delete;
    ToolServices& operator=(const ToolServices&) = delete;
    ~ToolServices() { release(); }
    bool made() const { return gv != nullptr; }
    // Makes them once; the title comes from the project's configured name.
    void make();
    void release();
};

namespace tool_support {

// The node two levels above the tool, or nullptr.
mx::Node* scene_root_of(const mx::Node* tool);
// The well-known nodes of a war scene, relative to its root, into `gv`.
void bind_war_nodes(global_var* gv, mx::Node* root);
// The "Label" child of each building gets the building's name.
void label_buildings(const global_var* gv);
// A colour text: "rrggbb" (opaque) or "aarrggbb", with or without "#", as 0xRRGGBBAA.
// False for anything else.
bool parse_colour(const mx::String& text, uint32_t& rgba);
// 0xRRGGBBAA as eight lowercase digits, alpha first.
mx::String colour_text(uint32_t rgba);

}  // namespace tool_support
