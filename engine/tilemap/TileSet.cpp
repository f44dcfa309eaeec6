// Tile sets: named tiles with textures and regions, autotile masks, and the ".tileset" file.
#include "engine/tilemap/TileSet.h"

#include <bit>
#include <cstdio>

#include "engine/io/ConfigFile.h"
#include "engine/io/FileAccess.h"
#include "engine/io/ResourceLoader.h"

namespace mx {

// Holds the tile records that a TileMap draws from, and reads them from a text file. Records are
// kept by id in ascending order. The per-tile setters and getters reach them through
// tile_or_report, which prints a message for an unknown id, while the calls a map makes when
// drawing or choosing subtiles use the silent get_tile. parse builds a new set section by section
// and hands it out only if no fault was found. load_file reads the file and passes its text to
// parse, and a loader registered at start-up ties load_file to the resource loader.
MX_REGISTER_CLASS(TileSet)

void TileSet::_bind(ClassBinder<TileSet>& b) {
    b.method("create_tile", &TileSet::create_tile);
    b.method("remove_tile", &TileSet::remove_tile);
    b.method("has_tile", &TileSet::has_tile);
    b.method("clear", &TileSet::clear);
    b.method("get_last_unused_tile_id", &TileSet::get_last_unused_tile_id);
    b.method("get_tiles_ids", &TileSet::get_tiles_ids);
    b.method("find_tile_by_name", &TileSet::find_tile_by_name);
    b.method("tile_set_name", &TileSet::tile_set_name);
    b.method("tile_get_name", &TileSet::tile_get_name);
    b.method("tile_set_texture", &TileSet::tile_set_texture);
    b.method("tile_get_texture", &TileSet::tile_get_texture);
    b.method("tile_set_region", &TileSet::tile_set_region);
    b.method("tile_get_region", &TileSet::tile_get_region);
    b.method("tile_set_texture_offset", &TileSet::tile_set_texture_offset);
    b.method("tile_get_texture_offset", &TileSet::tile_get_texture_offset);
    b.method("tile_set_modulate", &TileSet::tile_set_modulate);
    b.method("tile_get_modulate", &TileSet::tile_get_modulate);
    b.method("tile_set_tile_mode", &TileSet::tile_set_tile_mode);
    b.method("tile_get_tile_mode", &TileSet::tile_get_tile_mode);
    b.method("autotile_set_size", &TileSet::autotile_set_size);
    b.method("autotile_get_size", &TileSet::autotile_get_size);
    b.method("autotile_set_spacing", &TileSet::autotile_set_spacing);
    b.method("autotile_get_spacing", &TileSet::autotile_get_spacing);
    b.method("autotile_set_bitmask_mode", &TileSet::autotile_set_bitmask_mode);
    b.method("autotile_get_bitmask_mode", &TileSet::autotile_get_bitmask_mode);
    b.method("autotile_set_bitmask", &TileSet::autotile_set_bitmask);
    b.method("autotile_get_bitmask", &TileSet::autotile_get_bitmask);
    b.method("autotile_clear_bitmask_map", &TileSet::autotile_clear_bitmask_map);
    b.method("autotile_set_icon_coordinate", &TileSet::autotile_set_icon_coordinate);
    b.method("autotile_get_icon_coordinate", &TileSet::autotile_get_icon_coordinate);
    b.method("autotile_get_subtile_for_bitmask", &TileSet::autotile_get_subtile_for_bitmask);
}

void TileSet::create_tile(int id) {
    if (id < 0) {
        std::fprintf(stderr, "TileSet.create_tile(): id %d refused; ids start at 0\n", id);
        return;
    }
    // try_emplace leaves an existing tile as it is, so creating an id twice does not reset its
    // record.
    tiles_.try_emplace(id);
}

void TileSet::remove_tile(int id) { tiles_.erase(id); }
void TileSet::clear() { tiles_.clear(); }

// One above the highest id, not the first gap: with tiles 0 and 5 it gives 6. parse uses it for
// sections without an id.
int TileSet::get_last_unused_tile_id() const { return tiles_.empty() ? 0 : tiles_.rbegin()->first + 1; }

std::vector<int> TileSet::tile_ids() const {
    std::vector<int> out;
    out.reserve(tiles_.size());
    for (const auto& [id, t] : tiles_) out.push_back(id);
    return out;
}

Array TileSet::get_tiles_ids() const {
    Array out;
    for (const auto& [id, t] : tiles_) out.push_back(id);
    return out;
}

// Names need not be unique; the lowest id with the name wins, because the tiles are walked in
// ascending order. No match gives -1, which TileMap::set_cell takes as a blank cell.
int TileSet::find_tile_by_name(const String& name) const {
    for (const auto& [id, t] : tiles_)
        if (t.name == name) return id;
    return -1;
}

// The silent lookup: a map's cell may hold an id with no tile here, and drawing would otherwise
// print a message for each such cell on each redraw. Callers have to test for nullptr.
const TileSet::Tile* TileSet::get_tile(int id) const {
    auto it = tiles_.find(id);
    return it == tiles_.end() ? nullptr : &it->second;
}

TileSet::Tile* TileSet::tile_or_report(int id, const char* what) {
    auto it = tiles_.find(id);
    if (it != tiles_.end()) return &it->second;
    std::fprintf(stderr, "TileSet.%s(): no tile %d\n", what, id);
    return nullptr;
}

const TileSet::Tile* TileSet::tile_or_report(int id, const char* what) const {
    // Casting const away shares one lookup between both overloads. The other one changes nothing
    // in the set, and the result is const again here.
    return const_cast<TileSet*>(this)->tile_or_report(id, what);
}

// The setters from here on write the record and nothing else. A TileMap reads it anew in its next
// _draw_self, while subtiles already chosen for its cells stay until an update_bitmask call.
void TileSet::tile_set_name(int id, const String& name) {
    if (Tile* t = tile_or_report(id, "tile_set_name")) t->name = name;
}
String TileSet::tile_get_name(int id) const {
    const Tile* t = tile_or_report(id, "tile_get_name");
    return t ? t->name : String();
}
void TileSet::tile_set_texture(int id, const Ref<Texture>& texture) {
    if (Tile* t = tile_or_report(id, "tile_set_texture")) t->texture = texture;
}
Ref<Texture> TileSet::tile_get_texture(int id) const {
    const Tile* t = tile_or_report(id, "tile_get_texture");
    return t ? t->texture : nullptr;
}
// A region whose width or height is 0 is accepted and means the whole texture in
// tile_get_draw_region.
void TileSet::tile_set_region(int id, Rect2 region) {
    if (Tile* t = tile_or_report(id, "tile_set_region")) t->region = region.abs();
}
Rect2 TileSet::tile_get_region(int id) const {
    const Tile* t = tile_or_report(id, "tile_get_region");
    return t ? t->region : Rect2();
}
void TileSet::tile_set_texture_offset(int id, Vector2 offset) {
    if (Tile* t = tile_or_report(id, "tile_set_texture_offset")) t->texture_offset = offset;
}
Vector2 TileSet::tile_get_texture_offset(int id) const {
    const Tile* t = tile_or_report(id, "tile_get_texture_offset");
    return t ? t->texture_offset : Vector2();
}
void TileSet::tile_set_modulate(int id, const Color& color) {
    if (Tile* t = tile_or_report(id, "tile_set_modulate")) t->modulate = color;
}
Color TileSet::tile_get_modulate(int id) const {
    const Tile* t = tile_or_report(id, "tile_get_modulate");
    return t ? t->modulate : Color(1, 1, 1, 1);
}
void TileSet::tile_set_tile_mode(int id, int mode) {
    // The test relies on SINGLE_TILE being the lowest and ATLAS_TILE the highest mode. A new mode
    // has to fit these bounds or move them, and needs its word in mode_from_text.
    if (mode < SINGLE_TILE || mode > ATLAS_TILE) {
        std::fprintf(stderr, "TileSet.tile_set_tile_mode(): mode %d refused\n", mode);
        return;
    }
    if (Tile* t = tile_or_report(id, "tile_set_tile_mode")) t->mode = mode;
}
int TileSet::tile_get_tile_mode(int id) const {
    const Tile* t = tile_or_report(id, "tile_get_tile_mode");
    return t ? t->mode : SINGLE_TILE;
}

void TileSet::autotile_set_size(int id, Vector2 size) {
    if (!(size.x >= 1) || !(size.y >= 1)) {
        std::fprintf(stderr, "TileSet.autotile_set_size(): %gx%g refused\n", size.x, size.y);
        return;
    }
    if (Tile* t = tile_or_report(id, "autotile_set_size")) t->subtile_size = size;
}
Vector2 TileSet::autotile_get_size(int id) const {
    const Tile* t = tile_or_report(id, "autotile_get_size");
    return t ? t->subtile_size : Vector2();
}
void TileSet::autotile_set_spacing(int id, int spacing) {
    // A negative spacing becomes 0 here, while the same value in a file makes parse refuse the
    // set.
    if (Tile* t = tile_or_report(id, "autotile_set_spacing")) t->spacing = spacing < 0 ? 0 : spacing;
}
int TileSet::autotile_get_spacing(int id) const {
    const Tile* t = tile_or_report(id, "autotile_get_spacing");
    return t ? t->spacing : 0;
}
void TileSet::autotile_set_bitmask_mode(int id, int mode) {
    if (mode < BITMASK_2X2 || mode > BITMASK_3X3) {
        std::fprintf(stderr, "TileSet.autotile_set_bitmask_mode(): mode %d refused\n", mode);
        return;
    }
    if (Tile* t = tile_or_report(id, "autotile_set_bitmask_mode")) t->bitmask_mode = mode;
}
int TileSet::autotile_get_bitmask_mode(int id) const {
    const Tile* t = tile_or_report(id, "autotile_get_bitmask_mode");
    return t ? t->bitmask_mode : BITMASK_2X2;
}
void TileSet::autotile_set_bitmask(int id, Vector2 coord, int mask) {
    Tile* t = tile_or_report(id, "autotile_set_bitmask");
    if (!t) return;
    // Floored so that (1.7, 2.2) and (1, 2) name the same subtile. The search keeps one entry per
    // coordinate, and new ones go to the end, so the list stays in the order of first setting,
    // which decides ties in autotile_get_subtile_for_bitmask.
    coord = coord.floor();
    for (auto& [c, m] : t->bitmasks)
        if (c == coord) {
            m = mask;
            return;
        }
    t->bitmasks.emplace_back(coord, mask);
}
int TileSet::autotile_get_bitmask(int id, Vector2 coord) const {
    const Tile* t = tile_or_report(id, "autotile_get_bitmask");
    if (!t) return 0;
    coord = coord.floor();
    for (const auto& [c, m] : t->bitmasks)
        if (c == coord) return m;
    return 0;
}
void TileSet::autotile_clear_bitmask_map(int id) {
    if (Tile* t = tile_or_report(id, "autotile_clear_bitmask_map")) t->bitmasks.clear();
}
void TileSet::autotile_set_icon_coordinate(int id, Vector2 coord) {
    if (Tile* t = tile_or_report(id, "autotile_set_icon_coordinate")) t->icon = coord.floor();
}
Vector2 TileSet::autotile_get_icon_coordinate(int id) const {
    const Tile* t = tile_or_report(id, "autotile_get_icon_coordinate");
    return t ? t->icon : Vector2();
}

// Picks the subtile for the neighbours a TileMap found. An exact match wins at once; otherwise the
// entry with the most bits among those whose bits all lie in mask; failing that, the icon. For
// mask 7 and entries 1, 3 and 12, the 12 is dropped because its bit 8 is not in 7, and 3 beats 1
// by two bits to one.
Vector2 TileSet::autotile_get_subtile_for_bitmask(int id, int mask) const {
    const Tile* t = get_tile(id);
    if (!t) return Vector2();
    const std::pair<Vector2, int>* best = nullptr;
    int best_bits = -1;
    for (const auto& entry : t->bitmasks) {
        int m = entry.second;
        // Comes before the zero check below, so an entry of 0 can still match a mask of 0 exactly,
        // though it does not serve as a nearest fit.
        if (m == mask) return entry.first;
        // A subtile that asks for a neighbour that is absent does not fit.
        if ((m & ~mask) != 0 || m == 0) continue;
        int bits = std::popcount(unsigned(m));
        // Strictly greater, so among entries with equally many bits the first one stays.
        if (bits > best_bits) {
            best_bits = bits;
            best = &entry;
        }
    }
    return best ? best->first : t->icon;
}

Rect2 TileSet::tile_get_draw_region(int id, Vector2 subtile) const {
    const Tile* t = get_tile(id);
    if (!t) return Rect2();
    Rect2 region = t->region;
    // A tile without a usable region takes the full texture. Without a texture the result is
    // empty, and TileMap skips such a cell.
    if (region.size.x <= 0 || region.size.y <= 0) {
        if (!t->texture) return Rect2();
        region = Rect2(Vector2(), t->texture->get_size());
    }
    if (t->mode == SINGLE_TILE) return region;
    // With 16 x 16 subtiles, spacing 2 and a region at (10, 0), the step is 18 and subtile (2, 1)
    // starts at (10 + 36, 0 + 18) = (46, 18).
    Vector2 step = t->subtile_size + Vector2(t->spacing, t->spacing);
    return Rect2(region.position + Vector2(subtile.x * step.x, subtile.y * step.y), t->subtile_size);
}

// ---- the ".tileset" file ----------------------------------------------------------------

namespace {

// When ok comes back false the returned 0 carries no meaning; parse stores it but then drops the
// set.
int mode_from_text(const String& s, bool& ok) {
    ok = true;
    if (s == "single") return TileSet::SINGLE_TILE;
    if (s == "autotile") return TileSet::AUTO_TILE;
    if (s == "atlas") return TileSet::ATLAS_TILE;
    ok = false;
    return 0;
}

int bitmask_mode_from_text(const String& s, bool& ok) {
    ok = true;
    if (s == "2x2") return TileSet::BITMASK_2X2;
    if (s == "3x3_minimal") return TileSet::BITMASK_3X3_MINIMAL;
    if (s == "3x3") return TileSet::BITMASK_3X3;
    ok = false;
    return 0;
}

}  // namespace

Ref<TileSet> TileSet::parse(const String& text, const String& where) {
    ConfigFile cfg;
    if (cfg.parse(text) != OK) {
        std::fprintf(stderr, "%s:%d: %s\n", where.c_str(), cfg.get_error_line(), cfg.get_error_message().c_str());
        return nullptr;
    }
    auto set = std::make_shared<TileSet>();
    bool failed = false;
    // Records a fault and lets the loop go on, so one run can report several tiles; the flag
    // decides the result at the end.
    auto fault = [&](const String& tile, const String& msg) {
        std::fprintf(stderr, "%s: tile \"%s\": %s\n", where.c_str(), tile.c_str(), msg.c_str());
        failed = true;
    };
    for (const String& name : cfg.get_sections()) {
        if (name.empty()) continue;  // keys before the first tile: none are known
        Variant idv = cfg.get_value(name, "id");
        // Depends on the order of the sections: after ids 0 and 5, a section without an id gets 6.
        // A later section that claims 6 itself is then reported as a duplicate.
        int id = set->get_last_unused_tile_id();
        if (!idv.is_nil()) {
            if (!idv.is_num() || idv.to_int() < 0) {
                fault(name, "id must be a whole number from 0");
                continue;
            }
            id = int(idv.to_int());
        }
        if (set->has_tile(id)) {
            fault(name, "id " + std::to_string(id) + " is used twice");
            continue;
        }
        // The tile must exist before its keys are read, since the bitmasks key goes through
        // autotile_set_bitmask, which looks the id up.
        set->create_tile(id);
        Tile& t = set->tiles_[id];
        t.name = name;
        for (const String& key : cfg.get_section_keys(name)) {
            Variant v = cfg.get_value(name, key);
            bool ok = true;
            if (key == "id") continue;
            if (key == "texture") {
                t.texture = ResourceLoader::load_as<Texture>(String(v));
                // A texture that cannot be loaded fails the set like a bad value, but ok stays
                // true so that it is reported once.
                if (!t.texture) fault(name, "cannot load texture " + String(v));
            } else if (key == "region") {
                ok = v.get_type() == Variant::RECT2;
                // Stored even when the type is wrong, but then ok is false and the whole set is
                // dropped.
                t.region = v.to_rect2().abs();
            } else if (key == "offset") {
                ok = v.get_type() == Variant::VECTOR2;
                t.texture_offset = v.to_vector2();
            } else if (key == "modulate") {
                ok = v.get_type() == Variant::COLOR || v.get_type() == Variant::STRING;
                t.modulate = v.get_type() == Variant::STRING ? Color::html(String(v), &ok) : v.to_color();
            } else if (key == "mode") {
                t.mode = mode_from_text(String(v), ok);
            } else if (key == "subtile_size") {
                ok = v.get_type() == Variant::VECTOR2 && v.to_vector2().x >= 1 && v.to_vector2().y >= 1;
                if (ok) t.subtile_size = v.to_vector2();
            } else if (key == "spacing") {
                ok = v.is_num() && v.to_int() >= 0;
                if (ok) t.spacing = int(v.to_int());
            } else if (key == "bitmask_mode") {
                t.bitmask_mode = bitmask_mode_from_text(String(v), ok);
            } else if (key == "icon") {
                ok = v.get_type() == Variant::VECTOR2;
                t.icon = v.to_vector2().floor();
            } else if (key == "bitmasks") {
                ok = v.get_type() == Variant::ARRAY;
                for (const Variant& e : v.to_array()) {
                    Array a = e.to_array();
                    if (e.get_type() != Variant::ARRAY || a.size() != 3 || !a[0].is_num() || !a[1].is_num() ||
                        !a[2].is_num()) {
                        ok = false;
                        break;
                    }
                    // Goes through the setter so that coordinates are floored and a repeated
                    // coordinate keeps its last mask.
                    set->autotile_set_bitmask(id, Vector2(a[0].to_real(), a[1].to_real()), int(a[2].to_int()));
                }
            } else {
                fault(name, "unknown key " + key);
                // Skips the check below, as the unknown key already has its own message and has
                // failed the set.
                continue;
            }
            if (!ok) fault(name, "bad value for " + key);
        }
    }
    return failed ? nullptr : set;
}

Ref<TileSet> TileSet::load_file(const String& path) {
    Error err = OK;
    String text = FileAccess::get_file_as_string(path, &err);
    if (err != OK) {
        std::fprintf(stderr, "Cannot read %s\n", path.c_str());
        return nullptr;
    }
    Ref<TileSet> set = parse(text, path);
    if (set) set->set_path(path);
    return set;
}

namespace {
// The bool exists so that its initialiser runs the registration while the program's statics are
// set up, without a call from elsewhere.
const bool tileset_loader_added = [] {
    ResourceLoader::add_loader("tileset", [](const String& path) -> Ref<Resource> { return TileSet::load_file(path); });
    return true;
}();
}  // namespace

}  // namespace mx
