// The war units demo's director; see WarUnitsDemo.h.
#include "scenes/Demo/WarUnitsDemo.h"

#include "engine/canvas/Node2D.h"
#include "engine/core/Print.h"
#include "scenes/Demo/WarDemoField.h"
#include "scenes/Demo/WarUnitsDemoSession.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

// Builds a small battle once the scene has loaded, then shows its progress every frame. Loading
// places the terrain, the buildings and the units, in that order, before it lifts the pause and
// starts the session's turns. From then on the session runs the turns by itself. The frame step
// only reads the session's state and copies it to the cursor and the turn line.
MX_REGISTER_CLASS(WarUnitsDemo)

void WarUnitsDemo::_bind(mx::ClassBinder<WarUnitsDemo>& b) {
    b.method("_on_Scene_Loaded", &WarUnitsDemo::_on_Scene_Loaded);
    b.process(&WarUnitsDemo::_process);
}

namespace {

// The battlefield, row by row: G grass, F forest, H hill, M mountain, W water, R road,
// A and B the two sides' strategic places.
constexpr const char* FIELD[9] = {
    "GGGGGGGWWGGGGGGG",
    "GAGGFFGWWGGHHGBG",
    "GGGGFFGWWGGHHGGG",
    "RRRRRRRRRRRRRRRR",
    "GGHGGGGWWGGGFFGG",
    "GGHHGGGWWGGGFFGG",
    "GMMGGGGWWGGGGGMG",
    "GMGGGFGWWGFGGGMM",
    "GGGGGGGWWGGGGGGG",
};

// One row of the unit table. The side must be the name of a child of the players node, because the
// owner is looked up by it; row and column count from 0, as in FIELD.
struct Placed {
    const char* name;
    const char* type;
    const char* side;
    int row, col;
    const char* dir;
};
constexpr Placed UNITS[] = {
    {"Caesar", "King_ROMAN", "ROMAN", 1, 2, "E"},       {"LegioI", "Soldier_ROMAN", "ROMAN", 2, 3, "E"},
    {"LegioII", "Soldier_ROMAN", "ROMAN", 4, 4, "E"},   {"Equites", "Knight_ROMAN", "ROMAN", 5, 5, "E"},
    {"Sagittarii", "Archer_ROMAN", "ROMAN", 6, 3, "E"}, {"Vercingetorix", "King_CELTIC", "CELTIC", 1, 13, "O"},
    {"Arverni", "Soldier_CELTIC", "CELTIC", 2, 12, "O"}, {"Aedui", "Soldier_CELTIC", "CELTIC", 4, 11, "O"},
    {"EquitesGalli", "Knight_CELTIC", "CELTIC", 5, 10, "O"},  {"Funditores", "Archer_CELTIC", "CELTIC", 6, 12, "O"},
};

}  // namespace

void WarUnitsDemo::_on_Scene_Loaded() {
    const auto parts = war_demo_open<WarUnitsDemoSession>("WarUnitsDemo", false);
    if (!parts.ok) return;
    global_var* g = parts.g;
    WarMap* war = parts.war;
    WarUnitsDemoSession* session = parts.session;
    mx::Node* players = parts.players;
    // The 9 and 16 must match FIELD: nine strings of sixteen letters each.
    war_demo_place_field(*war, FIELD, 9, 16);
    // Two buildings of the first battle, drawn in the buildings container.
    if (mx::Node* buildings = g->mapBuildingsNodeContainer.get()) {
        // The first entry spells out the tuple type, and the second takes its type from it, so
        // both need the same four fields.
        for (auto [name, type, row, col] : {std::tuple{"Alesia", "city04_building", 7, 12}, {"Castra", "city05_building", 7, 2}}) {
            MapCell* b = war->buildMapSingleCell(name, type, -1, row, col, mx::Variant());
            // A cell that already has a parent stays where it is; only a new one is put into the
            // container.
            if (b && !b->get_parent()) buildings->add_child(b);
        }
    }
    for (const Placed& p : UNITS) {
        mx::Node* owner = players->get_node(p.side);
        auto* u = dynamic_cast<Unit*>(war->buildMapSingleUnit(mx::String(p.name), p.type, owner, p.row, p.col, mx::Variant(p.dir)));
        if (u) {
            // The sides hold their ground: their standing orders keep them on the booking,
            // and without move points no unit advances on its enemy (WarCombatDemo fights).
            u->moveDistancePointsDefault = 0;
            // Runs after the default is zeroed, so any move points the setup derives from it come
            // out as zero too.
            u->initGameScenario(mx::Variant());
        }
    }
    g->GAME_PAUSE = false;
    // Must follow the placing of the units: the first turn's standing orders take their enemy from
    // the living units found at that moment.
    session->startTurns();
}

void WarUnitsDemo::_process(double) {
    const auto parts = war_demo_parts<WarUnitsDemoSession>();
    WarUnitsDemoSession* session = parts.session;
    WarMap* war = parts.war;
    mx::Node* scene = get_parent();
    if (!session || !war || !scene) return;
    // The booking is a variant that may be nil; then there is no holder, the cursor is hidden and
    // the line shows a dash.
    auto* holder = dynamic_cast<Unit*>(session->turnBasedCurrentSpriteActionBooking.to_object());
    auto* cursor = dynamic_cast<mx::Node2D*>(scene->get_node("World/BookingCursor"));
    if (cursor) {
        set_node_visible(cursor, holder != nullptr);
        // Half a cell is taken off the unit's position: with a half cell of (16, 16), a unit at
        // (80, 48) puts the cursor at (64, 32).
        if (holder) cursor->set_position(holder->get_position() - war->_half_cell_size);
    }
    mx::Node* side = session->currentPlayer.get();
    // With ROMAN on turn and two units counted as moved, the line reads "Turn 1  ROMAN  acting:
    // LegioI  done: 2".
    if (mx::Node* label = scene->get_node("UserInterface/UserInterfaceCanvasLayer/TurnLabel"))
        label->set("text", "Turn " + std::to_string(session->turnNumber) + "  " + (side ? side->get_name() : "-") +
                               "  acting: " + (holder ? holder->get_name() : "-") + "  done: " +
                               std::to_string(session->currentUnitsMoved));
}
