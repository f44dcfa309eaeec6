/*
 * Turns the pixels of the scene's background picture into terrain tiles while the scene is open in
 * the editor. init_tool() finds the scene root, creates the tool's services and looks up the tile
 * ids that painting needs. Setting the run switch goes through run_tool(), which initialises again
 * if the scene root is gone and then calls import(). The import checks picture, layer and size
 * before it touches a cell, so a refused run leaves the map as it was.
 */
#include "scenes/Tools/Tool_Map_ImportPng.h"

#include <algorithm>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/EditorHost.h"
#include "engine/tilemap/TileMap.h"

using mx::EditorHost;
using mx::print_line;
using mx::String;

MX_REGISTER_CLASS(Tool_Map_ImportPng)
void Tool_Map_ImportPng::_bind(mx::ClassBinder<Tool_Map_ImportPng>& b) {
    // The setter is the tool itself: switching the property on in the editor starts the import.
    b.property("run", &Tool_Map_ImportPng::get_run, &Tool_Map_ImportPng::run_tool);
    b.property("mapGeoNode_Scale", &Tool_Map_ImportPng::mapGeoNode_Scale);
    b.property("COLOR_WATERDEEP", &Tool_Map_ImportPng::COLOR_WATERDEEP);
    b.property("COLOR_WATER", &Tool_Map_ImportPng::COLOR_WATER);
    b.property("COLOR_GRASS", &Tool_Map_ImportPng::COLOR_GRASS);
    b.property("COLOR_FOREST", &Tool_Map_ImportPng::COLOR_FOREST);
    b.property("COLOR_HILL", &Tool_Map_ImportPng::COLOR_HILL);
    b.property("COLOR_MOUNTAINS", &Tool_Map_ImportPng::COLOR_MOUNTAINS);
    b.property("COLOR_MOUNTAINSROCKS", &Tool_Map_ImportPng::COLOR_MOUNTAINSROCKS);
    b.property("COLOR_SAND", &Tool_Map_ImportPng::COLOR_SAND);
    b.method("init_tool", &Tool_Map_ImportPng::init_tool);
    b.method("run_tool", &Tool_Map_ImportPng::run_tool);
    b.ready(&Tool_Map_ImportPng::_ready);
}

namespace {
// The order matters. init_tool() stores the id of each name at the same index, and import() pairs
// the first seven with the colour settings after deep water.
const char* TILE_NAMES[8] = {"Water", "Grass", "Forest", "Hill", "Mountain", "MountainRocks", "Sand",
                             "GenericNotAccessible"};
constexpr int GENERIC = 7;

// 0xRRGGBBAA of a pixel, straight from the bytes for 8-bit RGB and RGBA.
uint32_t pixel(const mx::Image& img, int x, int y) {
    // Computed in size_t so that the product of row and width is not limited to the range of int.
    const size_t i = size_t(y) * size_t(img.get_width()) + size_t(x);
    if (img.get_format() == mx::Image::FORMAT_RGBA8) {
        const uint8_t* p = img.ptr() + i * 4;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
    }
    if (img.get_format() == mx::Image::FORMAT_RGB8) {
        const uint8_t* p = img.ptr() + i * 3;
        return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | 0xffu;
    }
    // Other formats go through the image's own pixel reader, which takes no shortcut over the raw
    // bytes.
    return img.get_pixel_rgba32(x, y);
}
}  // namespace

void Tool_Map_ImportPng::_ready() {
    if (EditorHost::is_in_editor() && !services_.made()) init_tool();
}

void Tool_Map_ImportPng::init_tool() {
    if (!EditorHost::is_in_editor()) return;
    print_line("init_tool");
    mx::Node* root = tool_support::scene_root_of(this);
    sceneRoot_ = root;
    if (!root) return;
    services_.make();
    tool_support::bind_war_nodes(services_.gv, root);
    // Ids from an earlier run are dropped first, so they cannot survive a changed tile set.
    // Without a tile map or tile set they all stay -1.
    std::fill(std::begin(tile_ids_), std::end(tile_ids_), -1);
    if (auto* geo = dynamic_cast<mx::TileMap*>(services_.gv->mapGeoNode.get()))
        if (auto ts = geo->get_tileset())
            for (int i = 0; i < 8; ++i) tile_ids_[i] = ts->find_tile_by_name(TILE_NAMES[i]);
    tool_support::label_buildings(services_.gv);
    print_line("Tool_Map_ImportPng correctly inited!");
}

mx::Node* Tool_Map_ImportPng::geo_editor_layer() const {
    mx::Node* geo = services_.gv ? services_.gv->mapGeoNode.get() : nullptr;
    return geo ? geo->get_node("TileMap_Editor") : nullptr;
}

void Tool_Map_ImportPng::run_tool(bool value) {
    if (!EditorHost::is_in_editor()) return;
    if (!sceneRoot_.get()) init_tool();
    if (value && sceneRoot_.get()) import();
    // import() hides the layer while it paints. It is shown again here, after the import has
    // returned, whether or not anything was painted.
    if (mx::Node* layer = geo_editor_layer(); layer && layer->has_property("visible")) layer->set("visible", true);
    // Clearing the flag makes the switch spring back, ready for the next run.
    run = false;
    print_line("Stop tool");
}

void Tool_Map_ImportPng::import() {
    run = true;
    mx::Node* background = services_.gv->mapBackground.get();
    auto* texture = background ? dynamic_cast<mx::Texture*>(background->get("texture").to_object()) : nullptr;
    auto* layer = dynamic_cast<mx::TileMap*>(geo_editor_layer());
    const int w = texture ? texture->get_width() : 0, h = texture ? texture->get_height() : 0;
    print_line("Run tool on background (" + std::to_string(w) + ", " + std::to_string(h) + ")");
    mx::Ref<mx::Image> image = texture ? texture->get_data() : nullptr;
    if (!image || image->is_empty()) {
        EditorHost::report_job_failed("Tool_Map_ImportPng: the background has no image to read; nothing painted");
        return;
    }
    if (!layer) {
        EditorHost::report_job_failed("Tool_Map_ImportPng: no editor layer under World/Map/TileMap_Geo; nothing painted");
        return;
    }
    const int64_t s = mapGeoNode_Scale;
    // The products are 64-bit, so a large picture cannot overflow them before the comparison. A
    // side of 1024 pixels at scale 4 gives 4096 cells and passes; 1025 gives 4100 and is refused.
    if (s > 0 && (int64_t(w) * s > MAX_MAP_SIDE || int64_t(h) * s > MAX_MAP_SIDE)) {
        EditorHost::report_job_failed("Tool_Map_ImportPng: " + std::to_string(w) + " x " + std::to_string(h) +
                                      " pixels at scale " + std::to_string(s) + " exceed the map's " +
                                      std::to_string(MAX_MAP_SIDE) + " x " + std::to_string(MAX_MAP_SIDE) +
                                      " cells; nothing painted");
        return;
    }
    layer->set("visible", false);
    unknown_.clear();
    const String* texts[8] = {&COLOR_WATERDEEP, &COLOR_WATER, &COLOR_GRASS, &COLOR_FOREST,
                              &COLOR_HILL, &COLOR_MOUNTAINS, &COLOR_MOUNTAINSROCKS, &COLOR_SAND};
    uint32_t colours[8];
    bool usable[8];
    for (int i = 0; i < 8; ++i) {
        // A text that does not parse leaves its entry in colours unset, so the matching loop must
        // look at usable first.
        usable[i] = tool_support::parse_colour(*texts[i], colours[i]);
        if (!usable[i]) print_line("Tool_Map_ImportPng: the colour setting " + *texts[i] + " is no colour; it matches nothing");
    }
    // The tile of each colour setting: deep water clears the cell.
    const int tiles[8] = {-1, tile_ids_[0], tile_ids_[1], tile_ids_[2], tile_ids_[3], tile_ids_[4], tile_ids_[5], tile_ids_[6]};
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const uint32_t c = pixel(*image, x, y);
            // Stays in force when no setting equals the pixel. The comparison is exact and
            // includes alpha, so a half-transparent pixel does not match an opaque "rrggbb"
            // setting. If two settings share a colour, the earlier one wins.
            int tile = tile_ids_[GENERIC];
            bool matched = false;
            for (int i = 0; i < 8 && !matched; ++i)
                if (usable[i] && colours[i] == c) {
                    tile = tiles[i];
                    matched = true;
                }
            // A scale of zero or less paints nothing, and unknown colours are not listed either.
            if (s <= 0) continue;
            // Each pixel fills a square block: at scale 3, pixel (2, 1) covers columns 6 to 8 and
            // rows 3 to 5.
            for (int64_t col = x * s; col < (x + 1) * s; ++col)
                for (int64_t row = y * s; row < (y + 1) * s; ++row) layer->set_cell(int(col), int(row), tile);
            // Each unknown colour is printed once per run, with the first pixel that showed it.
            // The scan goes down each column in turn, so that is the leftmost such pixel.
            if (!matched && std::find(unknown_.begin(), unknown_.end(), c) == unknown_.end()) {
                unknown_.push_back(c);
                print_line("UNKNOWN (" + std::to_string(x) + ", " + std::to_string(y) + ") " + tool_support::colour_text(c));
            }
        }
}
