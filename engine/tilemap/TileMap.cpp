// Tile maps: cell storage, used cells and rect, world/map conversion, autotile masks and
// the quadrant-grouped drawing.
#include "engine/tilemap/TileMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace mx {

// Keeps a sparse grid of tile cells and turns it into batches of textured quads. Edits come in
// through set_cell, set_tile_data and clear, land in the chunked CellStore, and end in
// cells_changed, which marks the sorted key list and the used rectangle stale and asks for a
// redraw. Both caches are rebuilt when next read, so a run of edits costs one rebuild. The
// listings and _draw_self walk the same sorted keys. Subtiles of autotiles are not chosen by
// set_cell; a caller runs one of the update_bitmask methods after the edits.
MX_REGISTER_CLASS(TileMap)

void TileMap::_bind(ClassBinder<TileMap>& b) {
    b.property("tile_set", &TileMap::get_tileset, &TileMap::set_tileset);
    b.property("cell_size", &TileMap::get_cell_size, &TileMap::set_cell_size);
    b.property("mode", &TileMap::get_mode, &TileMap::set_mode);
    b.property("cell_quadrant_size", &TileMap::get_quadrant_size, &TileMap::set_quadrant_size);
    b.property("tile_data", &TileMap::get_tile_data, &TileMap::set_tile_data);
    b.method("get_tileset", &TileMap::get_tileset);
    b.method("set_tileset", &TileMap::set_tileset);
    b.method("get_cell_size", &TileMap::get_cell_size);
    b.method("set_cell_size", &TileMap::set_cell_size);
    b.method("get_mode", &TileMap::get_mode);
    b.method("set_mode", &TileMap::set_mode);
    b.method("get_quadrant_size", &TileMap::get_quadrant_size);
    b.method("set_quadrant_size", &TileMap::set_quadrant_size);
    b.method("set_cell", &TileMap::set_cell, {false, false, false, Vector2()});
    b.method("set_cellv", &TileMap::set_cellv, {false, false, false});
    b.method("get_cell", &TileMap::get_cell);
    b.method("get_cellv", &TileMap::get_cellv);
    b.method("is_cell_x_flipped", &TileMap::is_cell_x_flipped);
    b.method("is_cell_y_flipped", &TileMap::is_cell_y_flipped);
    b.method("is_cell_transposed", &TileMap::is_cell_transposed);
    b.method("get_cell_autotile_coord", &TileMap::get_cell_autotile_coord);
    b.method("clear", &TileMap::clear);
    b.method("get_used_cells", &TileMap::get_used_cells);
    b.method("get_used_cells_by_id", &TileMap::get_used_cells_by_id);
    b.method("get_used_rect", &TileMap::get_used_rect);
    b.method("world_to_map", &TileMap::world_to_map);
    b.method("map_to_world", &TileMap::map_to_world, {false});
    b.method("update_bitmask_area", &TileMap::update_bitmask_area);
    b.method("update_bitmask_region", &TileMap::update_bitmask_region, {Vector2(), Vector2()});
    b.signal("settings_changed");
}

TileMap::TileMap() = default;
TileMap::~TileMap() = default;

void TileMap::set_tileset(const Ref<TileSet>& set) {
    tile_set_ = set;
    update();
    emit_signal("settings_changed");
}

void TileMap::set_cell_size(Vector2 size) {
    // Written as a negated >= so that NaN is refused too, since a comparison with NaN is false.
    // Both sides are divisors in world_to_map. A refused size leaves the old one in place and
    // sends no signal.
    if (!(size.x >= 1) || !(size.y >= 1)) {
        std::fprintf(stderr, "TileMap.set_cell_size(): %gx%g refused; both sides at least 1\n", size.x, size.y);
        return;
    }
    cell_size_ = size;
    update();
    emit_signal("settings_changed");
}

void TileMap::set_mode(int mode) {
    if (mode != MODE_SQUARE && mode != MODE_ISOMETRIC) {
        std::fprintf(stderr, "TileMap.set_mode(): mode %d refused\n", mode);
        return;
    }
    mode_ = mode;
    update();
    emit_signal("settings_changed");
}

void TileMap::set_quadrant_size(int size) {
    if (size < 1 || size > 128) {
        std::fprintf(stderr, "TileMap.set_quadrant_size(): %d refused; 1 to 128\n", size);
        return;
    }
    quadrant_size_ = size;
    update();
    emit_signal("settings_changed");
}

// ---- cells -----------------------------------------------------------------------------

TileMap::CellStore::Chunk* TileMap::CellStore::chunk(uint64_t k) const {
    // Testing last_ is needed as well as the key: last_key_ starts at 0, which is also the real
    // key of chunk (0, 0). Lookups that stay within one chunk skip the hash map.
    if (last_ && last_key_ == k) return last_;
    auto it = chunks_.find(k);
    if (it == chunks_.end()) return nullptr;
    last_key_ = k;
    last_ = it->second.get();
    return last_;
}

// A blank cell in an existing chunk and a cell without a chunk both give nullptr. Negative cells
// need no special case: (-1, 5) shifts to chunk (-1, 0) and masks to column 15, row 5 of it, index
// 95.
const TileMap::Cell* TileMap::CellStore::find(int x, int y) const {
    const Chunk* c = chunk(chunk_key(x, y));
    if (!c) return nullptr;
    const Cell& cell = c->cells[index(x, y)];
    return cell.id >= 0 ? &cell : nullptr;
}

// Counts the cell as used before it has an id. The caller must write an id of 0 or more into the
// returned cell at once; left blank, it would count in size() yet be skipped by find and for_each.
TileMap::Cell& TileMap::CellStore::insert(int x, int y, bool& added) {
    const uint64_t k = chunk_key(x, y);
    Chunk* c = chunk(k);
    if (!c) {
        auto made = std::make_unique<Chunk>();
        c = made.get();
        chunks_.emplace(k, std::move(made));
        last_key_ = k;
        last_ = c;
    }
    Cell& cell = c->cells[index(x, y)];
    added = cell.id < 0;
    if (added) {
        ++c->used;
        ++count_;
    }
    return cell;
}

bool TileMap::CellStore::erase(int x, int y) {
    const uint64_t k = chunk_key(x, y);
    Chunk* c = chunk(k);
    if (!c) return false;
    Cell& cell = c->cells[index(x, y)];
    if (cell.id < 0) return false;
    cell = Cell();
    --count_;
    // The last used cell takes its chunk along. The remembered pointer is dropped first, or the
    // next lookup with the same key would return freed memory.
    if (--c->used == 0) {
        if (last_ == c) last_ = nullptr;
        chunks_.erase(k);
    }
    return true;
}

void TileMap::CellStore::clear() {
    chunks_.clear();
    last_ = nullptr;
    count_ = 0;
}

const TileMap::Cell* TileMap::find(int x, int y) const { return cells_.find(x, y); }

// keys_changed is true when a cell came or went. A change of id, flips or subtile leaves the used
// positions alone, so the sorted keys and the rectangle stay valid.
void TileMap::cells_changed(bool keys_changed) {
    if (keys_changed) {
        sorted_dirty_ = true;
        rect_dirty_ = true;
    }
    update();
}

void TileMap::set_cell(int x, int y, int tile, bool flip_x, bool flip_y, bool transpose, Vector2 autotile_coord) {
    if (tile < 0) {
        if (cells_.erase(x, y)) cells_changed(true);
        return;
    }
    Cell c;
    c.id = tile;
    c.flip_x = flip_x;
    c.flip_y = flip_y;
    c.transpose = transpose;
    // Clamped before the cast, because converting a double outside the int16_t range is undefined.
    // The cast then cuts the fraction: 2.9 becomes 2, and 40000 becomes 32767.
    c.ax = int16_t(std::clamp(autotile_coord.x, -32768.0, 32767.0));
    c.ay = int16_t(std::clamp(autotile_coord.y, -32768.0, 32767.0));
    bool added = false;
    Cell& o = cells_.insert(x, y, added);
    // Writing the same values again asks for no redraw. An added cell skips this test, since
    // insert has already counted it and it must get its id.
    if (!added && o.id == c.id && o.flip_x == c.flip_x && o.flip_y == c.flip_y && o.transpose == c.transpose &&
        o.ax == c.ax && o.ay == c.ay)
        return;
    o = c;
    cells_changed(added);
}

// Floors rather than truncates, so (-0.5, 0) names cell (-1, 0) and not (0, 0).
void TileMap::set_cellv(Vector2 cell, int tile, bool flip_x, bool flip_y, bool transpose) {
    set_cell(int(std::floor(cell.x)), int(std::floor(cell.y)), tile, flip_x, flip_y, transpose);
}

int TileMap::get_cell(int x, int y) const {
    const Cell* c = find(x, y);
    return c ? c->id : INVALID_CELL;
}

int TileMap::get_cellv(Vector2 cell) const { return get_cell(int(std::floor(cell.x)), int(std::floor(cell.y))); }

bool TileMap::is_cell_x_flipped(int x, int y) const {
    const Cell* c = find(x, y);
    return c && c->flip_x;
}
bool TileMap::is_cell_y_flipped(int x, int y) const {
    const Cell* c = find(x, y);
    return c && c->flip_y;
}
bool TileMap::is_cell_transposed(int x, int y) const {
    const Cell* c = find(x, y);
    return c && c->transpose;
}
Vector2 TileMap::get_cell_autotile_coord(int x, int y) const {
    const Cell* c = find(x, y);
    return c ? Vector2(c->ax, c->ay) : Vector2();
}

void TileMap::clear() {
    if (cells_.empty()) return;
    cells_.clear();
    cells_changed(true);
}

const std::vector<uint64_t>& TileMap::sorted_keys() const {
    if (sorted_dirty_ || sorted_.size() != cells_.size()) {
        sorted_.clear();
        sorted_.reserve(cells_.size());
        cells_.for_each([&](int x, int y, const Cell&) { sorted_.push_back(key(x, y)); });
        // Row by row: y, then x (signed).
        std::sort(sorted_.begin(), sorted_.end(), [](uint64_t a, uint64_t b) {
            // Compares the decoded signed halves. Ordering the raw 64-bit keys would put row -1
            // after row 0, since -1 is stored as 0xFFFFFFFF.
            int ay = key_y(a), by = key_y(b);
            return ay != by ? ay < by : key_x(a) < key_x(b);
        });
        sorted_dirty_ = false;
    }
    return sorted_;
}

Array TileMap::get_used_cells() const {
    Array out;
    for (uint64_t k : sorted_keys()) out.push_back(Vector2(key_x(k), key_y(k)));
    return out;
}

Array TileMap::get_used_cells_by_id(int id) const {
    Array out;
    for (uint64_t k : sorted_keys())
        if (find(key_x(k), key_y(k))->id == id) out.push_back(Vector2(key_x(k), key_y(k)));
    return out;
}

Rect2 TileMap::get_used_rect() const {
    if (!rect_dirty_) return used_rect_;
    rect_dirty_ = false;
    if (cells_.empty()) {
        used_rect_ = Rect2();
        return used_rect_;
    }
    int minx = INT32_MAX, miny = INT32_MAX, maxx = INT32_MIN, maxy = INT32_MIN;
    cells_.for_each([&](int x, int y, const Cell&) {
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
    });
    // The + 1 counts both end cells: columns -2 to 3 give a width of 6.
    used_rect_ = Rect2(minx, miny, real_t(maxx) - minx + 1, real_t(maxy) - miny + 1);
    return used_rect_;
}

Array TileMap::get_tile_data() const {
    Array out;
    for (uint64_t k : sorted_keys()) {
        out.push_back(key_x(k));
        out.push_back(key_y(k));
        out.push_back(find(key_x(k), key_y(k))->id);
    }
    return out;
}

void TileMap::set_tile_data(const Array& data) {
    if (data.size() % 3 != 0) {
        std::fprintf(stderr, "TileMap.tile_data: %d values; expected x, y, id triples\n", int(data.size()));
        return;
    }
    // The whole array is checked before the map is touched, so a refused array leaves the cells as
    // they were.
    for (int64_t i = 0; i < data.size(); i += 3)
        if (!data[i].is_num() || !data[i + 1].is_num() || !data[i + 2].is_num()) {
            std::fprintf(stderr, "TileMap.tile_data: value %d is not a number\n", int(i));
            return;
        }
    cells_.clear();
    // Triples are applied in order: a repeated position keeps the last id, and a negative id
    // blanks the cell. [0, 0, 1, 0, 0, 2] leaves id 2 at (0, 0).
    for (int64_t i = 0; i < data.size(); i += 3)
        set_cell(int(data[i].to_int()), int(data[i + 1].to_int()), int(data[i + 2].to_int()));
    // Needed although set_cell reports its own changes: with an empty array no set_cell runs, and
    // the caches would still describe the cleared cells.
    cells_changed(true);
}

// ---- conversion ------------------------------------------------------------------------

Vector2 TileMap::world_to_map(Vector2 p) const {
    if (mode_ == MODE_ISOMETRIC) {
        // Diamond axes: a along +x/+y (columns), b along -x/+y (rows).
        real_t a = p.x / (cell_size_.x * 0.5), b = p.y / (cell_size_.y * 0.5);
        // The inverse of map_to_world. With 64 x 64 cells the point (32, 40) gives a = 1 and b =
        // 1.25, so the column is floor(1.125) = 1 and the row floor(0.125) = 0; the origin of cell
        // (1, 0) is (32, 32).
        return Vector2(std::floor((b + a) * 0.5), std::floor((b - a) * 0.5));
    }
    return Vector2(std::floor(p.x / cell_size_.x), std::floor(p.y / cell_size_.y));
}

Vector2 TileMap::map_to_world(Vector2 cell, bool) const {
    if (mode_ == MODE_ISOMETRIC)
        return Vector2((cell.x - cell.y) * cell_size_.x * 0.5, (cell.x + cell.y) * cell_size_.y * 0.5);
    return Vector2(cell.x * cell_size_.x, cell.y * cell_size_.y);
}

// ---- autotiles -------------------------------------------------------------------------

void TileMap::update_cell_bitmask(int x, int y) {
    Cell* c = cells_.find(x, y);
    if (!c) return;
    apply_bitmask(*c, [&](int dx, int dy) { return get_cell(x + dx, y + dy); });
}

// Works from ids alone, so update_cell_bitmask can look neighbours up in the store and
// update_bitmask_area in a ready block. It changes the subtile but no id, so the order in which
// cells are treated does not affect the result.
template <class Neighbour>
void TileMap::apply_bitmask(Cell& c, const Neighbour& id_at) {
    if (!tile_set_) return;
    const TileSet::Tile* t = tile_set_->get_tile(c.id);
    if (!t || t->mode != TileSet::AUTO_TILE) return;
    auto same = [&](int dx, int dy) { return id_at(dx, dy) == c.id; };
    bool top = same(0, -1), bottom = same(0, 1), left = same(-1, 0), right = same(1, 0);
    bool tl = same(-1, -1), tr = same(1, -1), bl = same(-1, 1), br = same(1, 1);
    int mask = 0;
    if (t->bitmask_mode == TileSet::BITMASK_2X2) {
        // A corner of the cell is filled when the three cells touching it hold the tile.
        if (top && left && tl) mask |= TileSet::BIND_TOPLEFT;
        if (top && right && tr) mask |= TileSet::BIND_TOPRIGHT;
        if (bottom && left && bl) mask |= TileSet::BIND_BOTTOMLEFT;
        if (bottom && right && br) mask |= TileSet::BIND_BOTTOMRIGHT;
    } else {
        // The centre bit is set whatever the neighbours are, so a lone cell asks for BIND_CENTER
        // and not for 0. With just a top-left neighbour, BITMASK_3X3 adds BIND_TOPLEFT while the
        // minimal form stays at BIND_CENTER.
        mask = TileSet::BIND_CENTER;
        if (top) mask |= TileSet::BIND_TOP;
        if (bottom) mask |= TileSet::BIND_BOTTOM;
        if (left) mask |= TileSet::BIND_LEFT;
        if (right) mask |= TileSet::BIND_RIGHT;
        // The minimal form counts a corner only with both of its edges.
        bool minimal = t->bitmask_mode == TileSet::BITMASK_3X3_MINIMAL;
        if (tl && (!minimal || (top && left))) mask |= TileSet::BIND_TOPLEFT;
        if (tr && (!minimal || (top && right))) mask |= TileSet::BIND_TOPRIGHT;
        if (bl && (!minimal || (bottom && left))) mask |= TileSet::BIND_BOTTOMLEFT;
        if (br && (!minimal || (bottom && right))) mask |= TileSet::BIND_BOTTOMRIGHT;
    }
    Vector2 sub = tile_set_->autotile_get_subtile_for_bitmask(c.id, mask);
    int16_t ax = int16_t(sub.x), ay = int16_t(sub.y);
    if (ax == c.ax && ay == c.ay) return;
    c.ax = ax;
    c.ay = ay;
    update();
}

void TileMap::update_bitmask_area(Vector2 cell) {
    int cx = int(std::floor(cell.x)), cy = int(std::floor(cell.y));
    // The 5 x 5 block the nine masks read, looked up once (the chunks stay put).
    Cell* block[5][5];
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) block[j][i] = cells_.find(cx - 2 + i, cy - 2 + j);
    // block[2][2] is the given cell. Both loops run from 1 to 3 so that i + dx and j + dy stay
    // within 0 to 4.
    for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i)
            if (Cell* c = block[j][i])
                apply_bitmask(*c, [&](int dx, int dy) {
                    const Cell* n = block[j + dy][i + dx];
                    return n ? n->id : INVALID_CELL;
                });
}

// Cells just outside the region keep their subtile, so after an edit the region has to reach one
// cell beyond the changed ones.
void TileMap::update_bitmask_region(Vector2 start, Vector2 end) {
    if (start == Vector2() && end == Vector2()) {
        std::vector<uint64_t> keys = sorted_keys();
        for (uint64_t k : keys) update_cell_bitmask(key_x(k), key_y(k));
        return;
    }
    int x0 = int(std::floor(std::min(start.x, end.x))), x1 = int(std::floor(std::max(start.x, end.x)));
    int y0 = int(std::floor(std::min(start.y, end.y))), y1 = int(std::floor(std::max(start.y, end.y)));
    // With 100 used cells, a 30 x 30 region has 900 positions, more than 400, so the key list is
    // walked; a 20 x 20 region is scanned directly.
    if (int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1) > int64_t(cells_.size()) * 4) {
        // A region far larger than the map: visit the used cells inside it instead.
        std::vector<uint64_t> keys = sorted_keys();
        for (uint64_t k : keys) {
            int x = key_x(k), y = key_y(k);
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1) update_cell_bitmask(x, y);
        }
        return;
    }
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) update_cell_bitmask(x, y);
}

// ---- drawing ---------------------------------------------------------------------------

void TileMap::_draw_self() {
    if (!tile_set_ || cells_.empty()) return;
    // Quadrants in row order; within one, cells row by row (isometric: by diagonal, so
    // nearer cells cover farther ones), grouped by texture.
    struct Item {
        uint64_t cell;
        int order;
    };
    auto qkey = [&](int x, int y) {
        // Division that rounds down, since int division cuts toward zero. With quadrants of 16, x
        // = -1 and x = -16 both give -1 and x = -17 gives -2; a plain -1 / 16 would land in
        // quadrant 0.
        int qx = x >= 0 ? x / quadrant_size_ : -((-x - 1) / quadrant_size_) - 1;
        int qy = y >= 0 ? y / quadrant_size_ : -((-y - 1) / quadrant_size_) - 1;
        return key(qx, qy);
    };
    std::map<std::pair<int, int>, std::vector<uint64_t>> quadrants;  // (qy, qx) -> cells
    for (uint64_t k : sorted_keys()) {
        uint64_t q = qkey(key_x(k), key_y(k));
        quadrants[{key_y(q), key_x(q)}].push_back(k);
    }
    struct Batch {
        const Texture* tex;
        Ref<Texture> ref;
        std::vector<Vector2> pts, uvs;
        std::vector<Color> colors;
    };
    std::vector<Batch> batches;
    Vector2 half_w(cell_size_.x * 0.5, 0);
    for (auto& [qk, list] : quadrants) {
        // Stable, so cells on one diagonal keep their row order: (2, 0), (1, 1) and (0, 2) share
        // the sum 2 and stay in that order.
        if (mode_ == MODE_ISOMETRIC)
            std::stable_sort(list.begin(), list.end(), [](uint64_t a, uint64_t b) {
                return key_x(a) + key_y(a) < key_x(b) + key_y(b);
            });
        batches.clear();
        for (uint64_t k : list) {
            const Cell& c = *find(key_x(k), key_y(k));
            const TileSet::Tile* t = tile_set_->get_tile(c.id);
            // A cell may hold an id its tile set does not have, or a tile without a texture; it
            // stays stored and is left out of the drawing.
            if (!t || !t->texture) continue;
            Rect2 src = tile_set_->tile_get_draw_region(c.id, Vector2(c.ax, c.ay));
            if (src.size.x <= 0 || src.size.y <= 0) continue;
            Vector2 pos = map_to_world(Vector2(key_x(k), key_y(k))) + t->texture_offset;
            // The cell's origin is the top corner of the diamond, in the middle of its bounding
            // box, so half a cell width leads to the box's left edge.
            if (mode_ == MODE_ISOMETRIC) pos -= half_w;
            Vector2 size = c.transpose ? Vector2(src.size.y, src.size.x) : src.size;
            real_t u0 = src.position.x, u1 = src.end().x, v0 = src.position.y, v1 = src.end().y;
            if (c.flip_x) std::swap(u0, u1);
            if (c.flip_y) std::swap(v0, v1);
            Vector2 uv[4] = {Vector2(u0, v0), Vector2(u1, v0), Vector2(u1, v1), Vector2(u0, v1)};
            // Corners run clockwise from the top-left. Swapping the second and fourth mirrors the
            // picture over its main diagonal, which is why the size was swapped too. The flips are
            // already in the UVs, so they act along the picture's own axes, before the transpose.
            if (c.transpose) std::swap(uv[1], uv[3]);
            Vector2 p[4] = {pos, pos + Vector2(size.x, 0), pos + size, pos + Vector2(0, size.y)};
            Batch* b = nullptr;
            for (Batch& e : batches)
                if (e.tex == t->texture.get()) {
                    b = &e;
                    break;
                }
            if (!b) {
                batches.push_back(Batch{t->texture.get(), t->texture, {}, {}, {}});
                b = &batches.back();
            }
            b->pts.insert(b->pts.end(), p, p + 4);
            b->uvs.insert(b->uvs.end(), uv, uv + 4);
            // One colour goes with four points and four UVs, so the three lists must grow
            // together.
            b->colors.push_back(t->modulate);
        }
        for (Batch& b : batches) draw_texture_quads(b.ref, b.pts, b.uvs, b.colors);
    }
}

}  // namespace mx
