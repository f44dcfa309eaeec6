// The war map's unit overlay: the square of tiles painted round the selected unit in a
// turn-based battle (reach, forbidden cells, supply line, king home, the firing range's outer
// band, the enemies it can attack now), the placement rectangle and circle of the order of
// battle, and the two debugging labels of every cell.
#include "engine/core/Print.h"
#include "engine/tilemap/TileMap.h"
#include "engine/ui/Label.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

// Paints the tiles that show what the selected unit can do, using the overlay layer as a square
// window with the unit's cell at its centre. A refresh clears the layer, paints ground and reach,
// then the firing band, then the enemies, and a later tile replaces an earlier one at the same
// place. The rectangle and circle of the order of battle use the same layer differently: they move
// it to the origin, so its coordinates are the map's own. Tile names are turned into ids through
// one cache. The cell labels for debugging are separate nodes.
void WarMap::bind_overlay(mx::ClassBinder<WarMap>& b) {
    b.method("updateUnitLocalTileMap", &WarMap::updateUnitLocalTileMap);
    b.method("updateUnitLocalTileMap_showRectangle", &WarMap::updateUnitLocalTileMap_showRectangle);
    b.method("updateUnitLocalTileMap_showCircle", &WarMap::updateUnitLocalTileMap_showCircle);
    b.method("printNavigationNodes", &WarMap::printNavigationNodes);
    b.method("printProvinceOf", &WarMap::printProvinceOf);
    b.method("overlayTile", &WarMap::overlayTile);
}

namespace {

const char* const OVERLAY_LABEL_GROUP = "war_overlay_labels";

bool strategic(const MapCell* c) {
    return c->getCategory() == MapCell::CATEGORY_STRATEGICLOC || c->getCategory() == MapCell::CATEGORY_STRATEGICKINGHOMELOC;
}

}  // namespace

// The ids come from the indicator layer's tile set but are painted on the unit overlay, so both
// layers must number their tiles alike. A failed lookup is cached as -1 too, and a later call for
// that name returns it without looking again.
int WarMap::overlayTile(const String& name) {
    if (!overlay_tiles_.has(name)) {
        auto* layer = dynamic_cast<mx::TileMap*>(indicatorLayer.get());
        auto ts = layer ? layer->get_tileset() : nullptr;
        overlay_tiles_[name] = int64_t(ts ? ts->find_tile_by_name(name) : -1);
    }
    return int(overlay_tiles_[name].to_int());
}

// ---- selection -----------------------------------------------------------------------------

void WarMap::setUserSelectedUnit(Node* unit) {
    Map::setUserSelectedUnit(unit);
    global_var* g = get_global_var();
    // In the editor only the base selection happens, and both layers keep their visibility.
    if (g && g->editorMode) return;
    Node* overlay = unitOverlayLayer.get();
    if (!overlay) return;
    // In real-time play without DEBUG, selecting a unit leaves the layers as they are. Selecting
    // null hides both in either kind of play.
    if (unit && (!g || !g->realtimeMode || g->DEBUG)) {
        updateUnitLocalTileMap(unit);
        set_node_visible(overlay, true);
        set_node_visible(indicatorLayer.get(), true);
    } else if (!unit) {
        set_node_visible(overlay, false);
        set_node_visible(indicatorLayer.get(), false);
    }
}

// ---- the overlay for a unit ----------------------------------------------------------------

void WarMap::updateUnitLocalTileMap(Node* node) {
    global_var* g = get_global_var();
    auto* u = dynamic_cast<Unit*>(node);
    auto* overlay = dynamic_cast<mx::TileMap*>(unitOverlayLayer.get());
    if ((g && g->startGameSetupMode) || !u || !overlay) return;
    MapCell* here = u->getLoc();
    if (!here || !here->row.is_num()) return;
    const int64_t ur = here->row.to_int(), uc = here->col.to_int();
    if (g) g->centerTileMapOnUnit(u, overlay);
    // The supply state has to be fresh before painting, because the loop below reads the supply
    // path and the out-of-supply flag. A bound method of that name takes precedence over
    // computeSupplyStatus().
    if (u->useOutOfSupplyLogic) {
        if (u->has_method("updateOutOfSupplyStatus")) u->call("updateOutOfSupplyStatus");
        else u->computeSupplyStatus();
    }
    overlay->clear();
    const bool debug = g && g->DEBUG;
    const bool map_debug = debug && g->debugMapMode;
    if (map_debug || (g && g->debugAttackDefendMode))
    {
        // The labels are gathered first and removed afterwards, so the children are not changed
        // while they are being walked.
        std::vector<Node*> labels;
        for (Node* child : overlay->get_children())
            if (child->is_in_group(OVERLAY_LABEL_GROUP)) labels.push_back(child);
        for (Node* label : labels) {
            overlay->remove_child(label);
            label->queue_free();
        }
    }
    const int64_t n = overlay->get_quadrant_size();
    // The unit sits at (c, c) of the window. With n = 16, c is 8 and the window reaches from 8
    // cells before the unit to 7 after it; an odd n = 15 reaches 7 both ways.
    const int64_t c = n / 2;
    const Vector2 cell_px = overlay->get_cell_size();
    Player* owner = dynamic_cast<Player*>(u->getOwnerPlayer());
    Node* king_home = owner ? owner->kingHome.get() : nullptr;
    const bool firing_ready = u->isFiringUnit() && u->attackAttempts > 0;
    const int64_t q = u->getAttackRangeQ(), r = u->getAttackRange();
    auto paint = [&](int64_t x, int64_t y, const char* tile) { overlay->set_cell(int(x), int(y), overlayTile(tile)); };
    for (int64_t y = 0; y < n; ++y)
        for (int64_t x = 0; x < n; ++x) {
            // Turns a window position into a map cell: for a unit in row 20 and c = 8, y = 0 is
            // row 12. Positions off the map and the unit's own cell stay unpainted.
            const int64_t row = ur + y - c, col = uc + x - c;
            if (!isValidMapCell(row, col) || (row == ur && col == uc)) continue;
            MapCell* cell = getLoc(row, col);
            if (!cell) continue;
            if (debug && (g->debugMoveMode || g->debugMapMode)) {
                if (!cell->isFree()) paint(x, y, "color_GAME_FORBIDDENMOVES");
                // The weight is painted after the occupied mark and replaces it, except at exactly
                // 4.0, where the mark remains.
                const double w = getCellWeight(row, col);
                if (w < 4.0) paint(x, y, "place_Attack");
                else if (w > 4.0) paint(x, y, "color_GAME_FORBIDDENMOVES");
            } else {
                // Remembers which case painted the cell. The first match wins, in the order king's
                // home, forbidden, supply path, reachable, so a forbidden cell on the supply path
                // shows as forbidden.
                int rule = 0;
                if (king_home && cell == king_home) {
                    rule = 1;
                    paint(x, y, "place_KingHome");
                } else if (!cell->isAccessibleForUnitType(u)) {
                    rule = 2;
                    paint(x, y, "color_GAME_FORBIDDENMOVES");
                } else if (u->useOutOfSupplyLogic && !u->pathToSupplyLoc.empty() &&
                           u->pathToSupplyLoc.has(Variant(cell))) {
                    rule = 3;
                    // Being out of supply outranks reach: the whole path then shows one tile, and
                    // only a supplied unit has its reachable path cells told apart.
                    paint(x, y, u->isOutOfSupply ? "unit_outOfSupplyTruck"
                                : u->canReach(row, col) ? "supplyTruckMovable"
                                                        : "supplyTruck");
                } else if (u->canReach(row, col)) {
                    rule = 4;
                    paint(x, y, "place_Movable");
                }
                // The firing band may cover only an unpainted or a merely reachable cell, so the
                // king's home, forbidden cells and the supply path keep their tiles.
                if ((rule == 0 || rule == 4) && firing_ready) {
                    const int64_t d2 = u->distanceQ(row, col);
                    // Only the outer edge of the range is painted, with both ends included. For r
                    // = 3 and q = 12, a distance value from 9 to 12 is in the band and 8 is not.
                    // If q is below r * r, no cell qualifies.
                    if (r * r <= d2 && d2 <= q) paint(x, y, rule == 0 ? "place_AttackRange" : "place_AttackRangeMovable");
                }
            }
            if (map_debug) {
                String t = cell->get_name() + "(" + std::to_string(row) + "," + std::to_string(col) + ")\ncat=" +
                           std::to_string(cell->getCategory()) + ":" + cell->getCategoryDesc() + "\n";
                if (Node* p = cell->provinceOf.get()) t += "provOf: " + p->get_name() + "\n";
                if (Node* s = cell->nearestStrategicCell.get()) t += "nearStratLoc: " + s->get_name() + "\n";
                t += String("access=") + (cell->isAccessible() ? "True" : "False") + "\nis_reachable: " +
                     (is_reachable(row, col) ? "True" : "False") + "\nNav.Connect=" +
                     std::to_string(AI_Astar ? AI_Astar->count_connections(col, row) : 0);
                auto* label = new mx::Label();
                label->set_text(t);
                label->set_position(Vector2(cell_px.x * double(x), cell_px.y * double(y)));
                // The group is how the next refresh tells these labels from the overlay's other
                // children when it removes them.
                label->add_to_group(OVERLAY_LABEL_GROUP);
                overlay->add_child(label);
            }
        }
    // Outside DEBUG, enemies are marked only while the unit can still attack this turn; DEBUG goes
    // on regardless.
    if (!debug && !u->isAttackReadyInThisTurn()) return;
    for (const Variant& v : u->aroundUnits) {
        auto* seen = dynamic_cast<Unit*>(v.to_object());
        MapCell* at = seen ? seen->getLoc() : nullptr;
        if (!seen || !at || !at->row.is_num() || !seen->isAliveUnit()) continue;
        const int64_t er = at->row.to_int(), ec = at->col.to_int();
        // This is the reverse of the window formula above. With the unit at row 20, column 30 and
        // c = 8, a unit at row 18, column 33 lands on x = 11, y = 6. The result is not cut to the
        // window's size.
        const int64_t x = ec - uc + c, y = er - ur + c;
        const bool enemy = u->isEnemyOf(seen);
        if (debug) paint(x, y, enemy ? "place_AttackRange" : "color_GAME_HIGHLIGHT");
        if (!enemy) continue;
        const int64_t d2 = u->distanceQ(er, ec);
        bool free_path = true;
        const bool firing = u->isFiringUnit();
        // The line of fire is tested only for a firing unit whose cell adds no range points and
        // which does not skip the test. In the other cases the path counts as free.
        if (firing && here->getAttackRangeQAddedPoints() <= 0 && !u->attackRangeSkipLineOfFire)
            free_path = isFreePath(ur, uc, er, ec, false, false, true, true, true);
        if (debug && (g->debugAttackDefendMode || g->debugLookAroundMode))
            seen->_speak(seen->get_name() + "\ndist=" + std::to_string(d2) + "<=" + std::to_string(q) + "\nfire=" +
                         (seen->isFiringUnit() ? "True" : "False") + "\nfreePath=" + (free_path ? "True" : "False"));
        // Painted after the debugging tile, so an enemy that can be attacked now shows this mark
        // instead.
        if (d2 <= q && u->attackAttempts > 0 && free_path) paint(x, y, "place_Attack");
    }
    if (!debug) return;
    for (const Variant& v : u->aroundNamedCells) {
        auto* named = dynamic_cast<MapCell*>(v.to_object());
        if (!named || !named->row.is_num()) continue;
        paint(named->col.to_int() - uc + c, named->row.to_int() - ur + c,
              strategic(named) ? "color_GAME_HIGHLIGHT" : "color_GAME_GREEN");
    }
}

// ---- the order of battle's rectangle and circle --------------------------------------------

void WarMap::updateUnitLocalTileMap_showRectangle(int64_t rowMin, int64_t rowMax, int64_t colMin, int64_t colMax) {
    auto* overlay = dynamic_cast<mx::TileMap*>(unitOverlayLayer.get());
    if (!overlay) return;
    // The layer may still stand where it was centred on a unit. Back at the origin, its tile
    // coordinates equal the map's columns and rows.
    overlay->set_position(Vector2());
    overlay->clear();
    const int tile = overlayTile("place_Movable");
    // Both bounds are included, so rows 2 to 4 are three rows. Parts beyond the map are skipped,
    // and reversed bounds paint nothing, though the layer has been cleared by then.
    for (int64_t row = rowMin; row <= rowMax; ++row)
        for (int64_t col = colMin; col <= colMax; ++col)
            if (isValidMapCell(row, col)) overlay->set_cell(int(col), int(row), tile);
}

// Unlike the rectangle, this does not clear the layer, so the circle is added to what is already
// painted. To show both, the rectangle has to come first.
void WarMap::updateUnitLocalTileMap_showCircle(int64_t rowCenter, int64_t colCenter, int64_t radium) {
    auto* overlay = dynamic_cast<mx::TileMap*>(unitOverlayLayer.get());
    if (!overlay) return;
    overlay->set_position(Vector2());
    MapCell* centre = isValidMapCell(rowCenter, colCenter) ? getLoc(rowCenter, colCenter) : nullptr;
    if (!centre) return;
    const int tile = overlayTile("place_KingHome");
    // Walks the square round the centre and keeps the cells within the distance: a radium of 2
    // tests 5 by 5 = 25 cells, less those off the map. A negative radium tests none.
    for (int64_t row = rowCenter - radium; row <= rowCenter + radium; ++row)
        for (int64_t col = colCenter - radium; col <= colCenter + radium; ++col)
            if (isValidMapCell(row, col) && getDistanceMap(centre, getLoc(row, col)) <= double(radium))
                overlay->set_cell(int(col), int(row), tile);
}

// ---- debugging labels ----------------------------------------------------------------------

void WarMap::printNavigationNodes() {
    const Vector2 px = get_cell_size();
    for (int64_t row = 0; row < getRowCount(); ++row)
        for (int64_t col = 0; col < getColCount(); ++col) {
            String t = std::to_string(row) + "," + std::to_string(col);
            if (AI_Astar) {
                // The engine is addressed column first, unlike getLoc(), which takes the row
                // first. Without an engine the label holds only the row and column.
                t += " id=" + std::to_string(AI_Astar->calculate_point_index(Vector2(double(col), double(row)))) +
                     " c=" + std::to_string(AI_Astar->count_connections(col, row)) + "\n" +
                     AI_Astar->get_connections(col, row);
            }
            auto* label = new mx::Label();
            label->set_text(t);
            label->set_position(Vector2(px.x * double(col), px.y * double(row)));
            add_child(label);
        }
}

// Puts a label on each cell of the grid, added to the map itself and not to the overlay, so
// clearing the overlay does not affect it. A cell without a province or nearest strategic cell
// still shows its row and column.
void WarMap::printProvinceOf() {
    const Vector2 px = get_cell_size();
    for (int64_t row = 0; row < getRowCount(); ++row)
        for (int64_t col = 0; col < getColCount(); ++col) {
            MapCell* cell = getLoc(row, col);
            String t = std::to_string(row) + "," + std::to_string(col);
            if (Node* p = cell ? cell->provinceOf.get() : nullptr) t += "\n prov.\n " + p->get_name();
            if (Node* s = cell ? cell->nearestStrategicCell.get() : nullptr) t += "\n nearStrategLoc.\n " + s->get_name();
            auto* label = new mx::Label();
            label->set_text(t);
            label->set_position(Vector2(px.x * double(col), px.y * double(row)));
            add_child(label);
        }
}
