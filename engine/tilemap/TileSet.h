// A set of tiles for tile maps: each tile has an id, a name, a texture and the region of it
// that the tile shows. An autotile's region is a sheet of subtiles, each with a bit mask of
// the neighbours it is drawn for. Tiles can be added at run time; a set can be read from a
// ".tileset" file (one section per tile, named after the tile):
//
//   [Grass]
//   id = 0
//   texture = "assets/images/demo/tiles.png"
//   region = Rect2( 0, 0, 32, 32 )
//
//   [Shore]
//   texture = "assets/images/demo/shore.png"
//   mode = "autotile"
//   subtile_size = Vector2( 32, 32 )
//   bitmask_mode = "3x3_minimal"
//   bitmasks = [ [ 0, 0, 432 ], [ 1, 0, 438 ] ]   ; subtile column, row, mask
//
// Keys: id (default: the next unused id), texture, region (default: the whole texture),
// offset (texture offset), modulate, mode ("single", "autotile", "atlas"), subtile_size,
// spacing, bitmask_mode ("2x2", "3x3_minimal", "3x3"), bitmasks, icon.
#pragma once

#include <map>
#include <vector>

#include "engine/io/Resource.h"
#include "engine/render/Texture.h"

namespace mx {

class TileSet : public Resource {
    MX_CLASS(TileSet, Resource)
public:
    enum TileMode { SINGLE_TILE = 0, AUTO_TILE = 1, ATLAS_TILE = 2 };
    enum BitmaskMode { BITMASK_2X2 = 0, BITMASK_3X3_MINIMAL = 1, BITMASK_3X3 = 2 };
    // Neighbour bits of an autotile mask (3x3; 2x2 uses the four corners).
    enum Bit {
        BIND_TOPLEFT = 1,
        BIND_TOP = 2,
        BIND_TOPRIGHT = 4,
        BIND_LEFT = 8,
        BIND_CENTER = 16,
        BIND_RIGHT = 32,
        BIND_BOTTOMLEFT = 64,
        BIND_BOTTOM = 128,
        BIND_BOTTOMRIGHT = 256
    };

    // Adds a tile with this id (a blank one; a tile already there is left alone).
    // Ids below 0 are refused.
    void create_tile(int id);
    void remove_tile(int id);
    bool has_tile(int id) const { return tiles_.count(id) != 0; }
    void clear();
    // One more than the highest id in use (0 for an empty set).
    int get_last_unused_tile_id() const;
    // Ids in ascending order.
    Array get_tiles_ids() const;
    std::vector<int> tile_ids() const;
    // The id of the first tile (by id) with this name; -1 when none has it.
    int find_tile_by_name(const String& name) const;

    // Per-tile values. Getters of a missing tile give the empty value (and print a line);
    // setters of a missing tile print a line and do nothing.
    void tile_set_name(int id, const String& name);
    String tile_get_name(int id) const;
    void tile_set_texture(int id, const Ref<Texture>& texture);
    Ref<Texture> tile_get_texture(int id) const;
    // The shown part of the texture in its pixels; an empty rect means the whole texture.
    void tile_set_region(int id, Rect2 region);
    Rect2 tile_get_region(int id) const;
    void tile_set_texture_offset(int id, Vector2 offset);
    Vector2 tile_get_texture_offset(int id) const;
    void tile_set_modulate(int id, const Color& color);
    Color tile_get_modulate(int id) const;
    void tile_set_tile_mode(int id, int mode);
    int tile_get_tile_mode(int id) const;

    // Autotile and atlas sheets: subtiles of `size` pixels with `spacing` between them,
    // laid over the tile's region.
    void autotile_set_size(int id, Vector2 size);
    Vector2 autotile_get_size(int id) const;
    void autotile_set_spacing(int id, int spacing);
    int autotile_get_spacing(int id) const;
    void autotile_set_bitmask_mode(int id, int mode);
    int autotile_get_bitmask_mode(int id) const;
    void autotile_set_bitmask(int id, Vector2 coord, int mask);
    int autotile_get_bitmask(int id, Vector2 coord) const;
    void autotile_clear_bitmask_map(int id);
    // The subtile drawn when no mask fits.
    void autotile_set_icon_coordinate(int id, Vector2 coord);
    Vector2 autotile_get_icon_coordinate(int id) const;
    // The subtile for a neighbour mask: the one with exactly that mask, else the one that
    // asks for the most of the present neighbours and none that are absent, else the icon.
    Vector2 autotile_get_subtile_for_bitmask(int id, int mask) const;

    // The pixels of a subtile (autotile and atlas) or of the whole tile, in texture pixels.
    Rect2 tile_get_draw_region(int id, Vector2 subtile) const;

    // Reads a ".tileset" file (see above); nullptr and one line per fault on failure.
    static Ref<TileSet> load_file(const String& path);
    // The same from text; `where` names the source in messages.
    static Ref<TileSet> parse(const String& text, const String& where);

    struct Tile {
        String name;
        Ref<Texture> texture;
        Rect2 region;
        Vector2 texture_offset;
        Color modulate{1, 1, 1, 1};
        int mode = SINGLE_TILE;
        Vector2 subtile_size{64, 64};
        int spacing = 0;
        int bitmask_mode = BITMASK_2X2;
        std::vector<std::pair<Vector2, int>> bitmasks;  // in the order they were set
        Vector2 icon;
    };
    // nullptr for a missing tile.
    const Tile* get_tile(int id) const;

private:
    Tile* tile_or_report(int id, const char* what);
    const Tile* tile_or_report(int id, const char* what) const;

    std::map<int, Tile> tiles_;
};

}  // namespace mx
