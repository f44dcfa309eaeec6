// A tile-map layer: a grid of cells, each holding a tile id of its tile set (-1: blank),
// in square or isometric cells, drawn through the canvas.
//
// Cells are (x = column, y = row). Square mode: cell (x, y) covers
// [x * w, (x + 1) * w) x [y * h, (y + 1) * h) and its origin is its top-left corner.
// Isometric mode: cell (x, y) is a diamond whose top corner, its origin, lies at
// ((x - y) * w / 2, (x + y) * h / 2); the tile's picture is drawn with its top-left at the
// top-left of the diamond's bounding box. Positions are in the map's own (local) space.
//
// Cells are kept in square chunks (CellStore below), so neighbouring cells share memory.
// Drawing records every cell once, grouped by quadrant (cell_quadrant_size cells a side)
// and texture, so the renderer culls whole quadrants; a change of cells redraws the map
// on the next frame, not at once. Used cells are listed row by row (y, then x).
//
// Scene files give the cells as `tile_data = [ x, y, id, x, y, id, ... ]`.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/canvas/Node2D.h"
#include "engine/tilemap/TileSet.h"

namespace mx {

class TileMap : public Node2D {
    MX_CLASS(TileMap, Node2D)
public:
    enum Mode { MODE_SQUARE = 0, MODE_ISOMETRIC = 1 };
    static constexpr int INVALID_CELL = -1;

    TileMap();
    ~TileMap() override;

    Ref<TileSet> get_tileset() const { return tile_set_; }
    void set_tileset(const Ref<TileSet>& set);
    Vector2 get_cell_size() const { return cell_size_; }
    void set_cell_size(Vector2 size);  // both sides at least 1
    int get_mode() const { return mode_; }
    void set_mode(int mode);
    int get_quadrant_size() const { return quadrant_size_; }
    void set_quadrant_size(int size);  // 1 to 128

    // -1 (or any negative id) clears the cell. `autotile_coord` picks the subtile of an
    // atlas or autotile (update_bitmask_area chooses it for autotiles).
    void set_cell(int x, int y, int tile, bool flip_x = false, bool flip_y = false, bool transpose = false,
                  Vector2 autotile_coord = Vector2());
    void set_cellv(Vector2 cell, int tile, bool flip_x = false, bool flip_y = false, bool transpose = false);
    int get_cell(int x, int y) const;
    int get_cellv(Vector2 cell) const;
    bool is_cell_x_flipped(int x, int y) const;
    bool is_cell_y_flipped(int x, int y) const;
    bool is_cell_transposed(int x, int y) const;
    Vector2 get_cell_autotile_coord(int x, int y) const;
    void clear();

    // Cells holding a tile, row by row.
    Array get_used_cells() const;
    Array get_used_cells_by_id(int id) const;
    int get_used_cell_count() const { return int(cells_.size()); }
    // The smallest rectangle of cells holding every used cell (size in cells); empty when
    // the map is blank.
    Rect2 get_used_rect() const;

    // The cell holding a local point, and the local origin of a cell (see above).
    Vector2 world_to_map(Vector2 local_point) const;
    Vector2 map_to_world(Vector2 cell, bool ignore_half_ofs = false) const;

    // Chooses the subtile of every autotile cell in the 3x3 block around `cell` from which
    // of its neighbours hold the same tile.
    void update_bitmask_area(Vector2 cell);
    // The same for every cell from `start` to `end` inclusive; with both (0, 0), for every
    // used cell.
    void update_bitmask_region(Vector2 start = Vector2(), Vector2 end = Vector2());

    // Scene-file form of the cells: flat [x, y, id, ...] triples, row by row.
    Array get_tile_data() const;
    void set_tile_data(const Array& data);

protected:
    void _draw_self() override;

private:
    struct Cell {
        int id = -1;
        bool flip_x = false, flip_y = false, transpose = false;
        int16_t ax = 0, ay = 0;  // subtile of an atlas or autotile
    };
    static uint64_t key(int x, int y) { return (uint64_t(uint32_t(y)) << 32) | uint32_t(x); }
    static int key_x(uint64_t k) { return int32_t(uint32_t(k)); }
    static int key_y(uint64_t k) { return int32_t(uint32_t(k >> 32)); }
    // The cells by chunks of SIDE x SIDE, each a dense array (a blank cell has id -1), found
    // by their chunk's key; the chunk used last is kept at hand.
    class CellStore {
    public:
        static constexpr int SHIFT = 4, SIDE = 1 << SHIFT;
        const Cell* find(int x, int y) const;
        Cell* find(int x, int y) { return const_cast<Cell*>(std::as_const(*this).find(x, y)); }
        // The cell, made (blank) when it was not there; `added` tells which.
        Cell& insert(int x, int y, bool& added);
        bool erase(int x, int y);
        void clear();
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        // f(x, y, cell) for every used cell, chunk by chunk.
        template <class F>
        void for_each(const F& f) const {
            for (const auto& [k, chunk] : chunks_) {
                const int x0 = key_x(k) * SIDE, y0 = key_y(k) * SIDE;
                for (int i = 0; i < SIDE * SIDE; ++i)
                    if (chunk->cells[i].id >= 0) f(x0 + (i & (SIDE - 1)), y0 + (i >> SHIFT), chunk->cells[i]);
            }
        }

    private:
        struct Chunk {
            Cell cells[SIDE * SIDE];
            int used = 0;
        };
        static uint64_t chunk_key(int x, int y) { return key(x >> SHIFT, y >> SHIFT); }
        static int index(int x, int y) { return ((y & (SIDE - 1)) << SHIFT) | (x & (SIDE - 1)); }
        Chunk* chunk(uint64_t k) const;
        std::unordered_map<uint64_t, std::unique_ptr<Chunk>> chunks_;
        mutable uint64_t last_key_ = 0;
        mutable Chunk* last_ = nullptr;
        size_t count_ = 0;
    };
    const Cell* find(int x, int y) const;
    void update_cell_bitmask(int x, int y);
    // Sets the cell's subtile from which neighbours hold its tile; id_at(dx, dy) gives them.
    template <class Neighbour>
    void apply_bitmask(Cell& c, const Neighbour& id_at);
    // Keys of the used cells row by row, rebuilt when cells come or go.
    const std::vector<uint64_t>& sorted_keys() const;
    void cells_changed(bool keys_changed);

    Ref<TileSet> tile_set_;
    Vector2 cell_size_{64, 64};
    int mode_ = MODE_SQUARE;
    int quadrant_size_ = 16;
    CellStore cells_;
    mutable std::vector<uint64_t> sorted_;
    mutable bool sorted_dirty_ = false;
    mutable Rect2 used_rect_;
    mutable bool rect_dirty_ = false;
};

}  // namespace mx
