// The recorded drawing of one canvas item: triangles in the item's own space, grouped in
// runs that share one texture, each with its bounds so the renderer can skip what is off view.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"

namespace mx {

class Texture;
class ImageTexture;

// Same layout as SDL_Vertex, so a frame's batch is handed to SDL without conversion.
struct CanvasVertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

struct DrawCommand {
    Rect2 bounds;                  // in item space, after draw_set_transform
    uint32_t first_vertex = 0, vertex_count = 0;
    uint32_t first_index = 0, index_count = 0;
    const ImageTexture* texture = nullptr;  // nullptr: flat colour; kept alive by DrawList::textures
    bool opaque_rect = false;      // an axis-aligned textured or flat quad (fast path)
};

struct DrawList {
    std::vector<CanvasVertex> vertices;
    std::vector<uint32_t> indices;  // relative to the command's first vertex
    std::vector<DrawCommand> commands;
    std::vector<std::shared_ptr<const Texture>> textures;  // what the commands point into
    Rect2 bounds;                   // union of the commands' bounds
    bool has_bounds = false;

    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
        textures.clear();
        has_bounds = false;
        bounds = Rect2();
    }
    bool empty() const { return commands.empty(); }
};

}  // namespace mx
