// The war march demo's director; see WarMarchDemo.h.
#include "scenes/Demo/WarMarchDemo.h"

#include "engine/canvas/Node2D.h"
#include "engine/canvas/Sprite2D.h"
#include "engine/core/Print.h"
#include "scenes/Demo/WarDemoField.h"
#include "scenes/Demo/WarUnitsDemoSession.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

// Builds a march across a fixed field and hands it to the demo session. Loading goes in a strict
// order: cells, the city's building, units, then their orders, and the turns last, since each step
// looks up what an earlier one placed. The frame step changes nothing in the battle; it reads the
// session and the city's cell for the turn line. `realtime` has to be set before the scene has
// loaded, because it decides which units are placed.
MX_REGISTER_CLASS(WarMarchDemo)

void WarMarchDemo::_bind(mx::ClassBinder<WarMarchDemo>& b) {
    b.property("realtime", &WarMarchDemo::realtime);
    b.method("_on_Scene_Loaded", &WarMarchDemo::_on_Scene_Loaded);
    b.process(&WarMarchDemo::_process);
}

namespace {

// The field, row by row: G grass, F forest, C the Celtic city.
constexpr const char* FIELD[9] = {
    "GGGGGFFFGGGGGGGG",
    "GGGGGFFFGGGGGGGG",
    "GGGGGFFFGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGCG",
    "GGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
};

// One row of the marching order. A unit has either a target cell or a unit to follow, or neither:
// LegioI goes from 4, 1 to 4, 14, Comes has -1, -1 and follows Dux, and the guards have 0 points
// and stay. CustosII at 4, 10 stands right on LegioI's row, so in turns the legion can't simply
// walk straight on.
struct March {
    const char* name;
    const char* type;
    int row, col;
    int to_row, to_col;  // -1: no march of its own
    const char* follows;
    int64_t points;
};
constexpr March UNITS[] = {
    {"Dux", "Knight_ROMAN", 1, 1, 1, 13, nullptr, 3},
    {"Comes", "Soldier_ROMAN", 2, 1, -1, -1, "Dux", 3},
    {"LegioI", "Soldier_ROMAN", 4, 1, 4, 14, nullptr, 3},
    {"CustosI", "Archer_ROMAN", 3, 10, -1, -1, nullptr, 0},
    {"CustosII", "Archer_ROMAN", 4, 10, -1, -1, nullptr, 0},
    {"CustosIII", "Archer_ROMAN", 5, 10, -1, -1, nullptr, 0},
};

}  // namespace

void WarMarchDemo::_on_Scene_Loaded() {
    const auto parts = war_demo_open<WarUnitsDemoSession>("WarMarchDemo", realtime);
    if (!parts.ok) return;
    global_var* g = parts.g;
    WarMap* war = parts.war;
    WarUnitsDemoSession* session = parts.session;
    mx::Node* players = parts.players;
    war->setupPathEngines();
    for (int r = 0; r < 9 && r < war->getRowCount(); ++r)
        for (int c = 0; c < 16 && c < war->getColCount(); ++c) {
            // The letters are read here and not by `war_demo_place_field`, which does not know C
            // and would make the city a Grass cell with no name or owner of its own.
            const char* kind = FIELD[r][c] == 'F' ? "Forest" : FIELD[r][c] == 'C' ? "StrategicCELTIC" : "Grass";
            const mx::String name = FIELD[r][c] == 'C' ? mx::String("Alesia")
                                                       : mx::String(kind) + "_" + std::to_string(r) + "_" + std::to_string(c);
            war->buildMapSingleCell(name, kind, -1, r, c, FIELD[r][c] == 'C' ? mx::Variant("CELTIC") : mx::Variant());
        }
    // The city's building in the buildings container: its owner's flag over the city's tile.
    MapCell* city = war->getLoc(4, 14);
    mx::Node* buildings = g->mapBuildingsNodeContainer.get();
    // The name check keeps a second town from being added when the container already holds one.
    if (city && buildings && !buildings->get_node("Alesia")) {
        auto* town = new mx::Node2D();
        town->set_name("Alesia");
        town->set_position(city->get_position());
        town->set_z_index(1);  // above the indicator layer
        auto* flag = new mx::Sprite2D();
        flag->set_name("Flag");
        flag->set_position(mx::Vector2(18, 12));
        flag->set_scale(mx::Vector2(1.25, 1.25));
        flag->set("texture", WarMap::flagTextureOf(city->getPlayerOwnerOfTheCell()));
        town->add_child(flag);
        // The town joins the scene last, with its place, layer and flag already set.
        buildings->add_child(town);
    }
    mx::Node* rome = players->get_node("ROMAN");
    for (const March& m : UNITS) {
        // The guards' cells are obstacles only in turns; in real time they would only stand
        // in the legion's straight way.
        if (realtime && m.points == 0) continue;
        auto* u = dynamic_cast<Unit*>(war->buildMapSingleUnit(m.name, m.type, rome, m.row, m.col, mx::Variant("E")));
        if (!u) continue;
        u->moveDistancePointsDefault = m.points;
        u->initGameScenario(mx::Variant());
    }
    // Orders are given in a second pass, when the whole line stands on the map, so a unit may
    // follow one that comes later in the table. Guards left out in real time are not found by name
    // and are skipped.
    mx::Node* box = g->unitArmyNodeContainer.get();
    for (const March& m : UNITS) {
        auto* u = box ? dynamic_cast<Unit*>(box->get_node(m.name)) : nullptr;
        if (!u) continue;
        if (m.follows) u->setUnitToFollow(mx::Variant(box->get_node(m.follows)));
        // A follower stops here: it has no target and keeps its home as it was.
        if (m.to_row < 0) continue;
        u->setTargetLoc(mx::Variant(war->getLoc(m.to_row, m.to_col)));
        // The march's end is the unit's new post: once idle there it does not walk back to
        // where it started.
        u->fkHomeLoc = u->fkTargetLoc;
    }
    session->standingOrders = false;
    g->GAME_PAUSE = false;
    // Comes last, when units, targets and the lifted pause are in place.
    session->startTurns();
}

// Uses `war_demo_parts` and not `war_demo_open`, which would set the title and mode again, or
// print its message, in each frame. The players container isn't needed here, so the parts are
// tested one by one instead of through `ok`.
void WarMarchDemo::_process(double) {
    const auto parts = war_demo_parts<WarUnitsDemoSession>();
    WarUnitsDemoSession* session = parts.session;
    WarMap* war = parts.war;
    mx::Node* scene = get_parent();
    if (!session || !war || !scene) return;
    auto* holder = dynamic_cast<Unit*>(session->turnBasedCurrentSpriteActionBooking.to_object());
    // This cell has to agree with the C in FIELD and with LegioI's target; moving the city means
    // changing all of them.
    MapCell* city = war->getLoc(4, 14);
    mx::Node* owner = city ? city->getPlayerOwnerOfTheCell() : nullptr;
    if (mx::Node* label = scene->get_node("UserInterface/UserInterfaceCanvasLayer/TurnLabel")) {
        const mx::String when = realtime ? mx::String("Real time") : "Turn " + std::to_string(session->turnNumber);
        label->set("text", when + "  acting: " + (holder ? holder->get_name() : "-") +
                               "  Alesia: " + (owner ? owner->get_name() : "-"));
    }
}
