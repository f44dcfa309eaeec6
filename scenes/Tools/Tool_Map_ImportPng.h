// `Tool_Map_ImportPng`: an editor tool that paints the geographic layer's editor layer from
// the scene's background picture, one terrain tile per pixel colour (a block of
// `mapGeoNode_Scale` cells a side per pixel). Placed two levels below the scene root; the
// switch `run` starts the import.
#pragma once

#include <vector>

#include "scenes/Tools/ToolSupport.h"

class Tool_Map_ImportPng : public mx::Node {
    MX_CLASS(Tool_Map_ImportPng, mx::Node)
public:
    // A map has at most this many cells a side.
    static constexpr int64_t MAX_MAP_SIDE = 4096;

    bool run = false;
    int64_t mapGeoNode_Scale = 1;
    mx::String COLOR_WATERDEEP = "#98b3ca";
    mx::String COLOR_WATER = "b3c2ba";
    mx::String COLOR_GRASS = "dddeb4";
    mx::String COLOR_FOREST = "bdc79c";
    mx::String COLOR_HILL = "9aab81";
    mx::String COLOR_MOUNTAINS = "7e8e6a";
    mx::String COLOR_MOUNTAINSROCKS = "ff647154";
    mx::String COLOR_SAND = "e8e7c9";

    void init_tool();
    void run_tool(bool value);
    bool get_run() const { return run; }

    global_var* tool_global_var() const { return services_.gv; }

private:
    void _ready();
    void import();
    mx::Node* geo_editor_layer() const;
    ToolServices services_;
    mx::WeakRef<mx::Node> sceneRoot_;
    // Tile ids of the seven terrain tiles and "GenericNotAccessible", -1 when missing.
    int tile_ids_[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<uint32_t> unknown_;
};
