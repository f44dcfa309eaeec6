// The war tactics demo's director; see WarTacticsDemo.h.
#include "scenes/Demo/WarTacticsDemo.h"

#include <cstdlib>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "scenes/Demo/WarDemoField.h"
#include "scenes/Demo/WarTacticsDemoSession.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/Bellatrox/WarPlayer.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"

// Runs a repeating turn on the system clock: a look-around in which the computer side gives its
// orders, a fixed number of march steps, then the closing of the turn. The phases share
// `next_ms_`, which holds the earliest time for the next action, and `offsets_`, which the
// look-around fills and the march reads. The session has no current player between look-arounds,
// so movement comes from the march step here. Until loading succeeds the phase is IDLE and nothing
// runs.
MX_REGISTER_CLASS(WarTacticsDemo)

void WarTacticsDemo::_bind(mx::ClassBinder<WarTacticsDemo>& b) {
    b.method("_on_Scene_Loaded", &WarTacticsDemo::_on_Scene_Loaded);
    b.process(&WarTacticsDemo::_process);
}

namespace {

constexpr int ROWS = 9, COLS = 16;
// A round takes at least 1300 ms: the look at 0, five steps at 150 to 750, the close at 900 and
// the next look 400 later. Slow frames stretch it, as each delay counts from the frame that acted.
constexpr int64_t LOOK_DELAY_MS = 400, STEP_MS = 150;
constexpr int STEPS_PER_TURN = 5;

// G grass, F forest, H hill, R road (scenes/Demo/WarDemoField.h).
constexpr const char* FIELD[ROWS] = {
    "GGGGGGGGGGGGGGGG",
    "GGGGGFGGGGGGHGGG",
    "GGGGGFGGGGGGHGGG",
    "GGGGGGGGGGGGGGGG",
    "RRRRRRRRRRRRRRRR",
    "GGGGGGGGGGFFGGGG",
    "GGGGGGGGGGFFGGGG",
    "GGGGGGGGGGGGGGGG",
    "GGGGGGGGGGGGGGGG",
};

struct Placed {
    const char* name;
    const char* type;
    const char* side;
    int row, col;
    int64_t attack;
};
// The Roman left wing is the strongest wing on the field: a flank attack on the left.
constexpr Placed UNITS[] = {
    {"Equites", "Knight_ROMAN", "ROMAN", 6, 1, 6},       {"LegioI", "Soldier_ROMAN", "ROMAN", 6, 2, 6},
    {"LegioII", "Soldier_ROMAN", "ROMAN", 7, 2, 6},      {"LegioIII", "Soldier_ROMAN", "ROMAN", 7, 7, 3},
    {"Caesar", "King_ROMAN", "ROMAN", 8, 7, 3},          {"LegioIV", "Soldier_ROMAN", "ROMAN", 7, 8, 3},
    {"Sagittarii", "Archer_ROMAN", "ROMAN", 6, 13, 3},   {"LegioV", "Soldier_ROMAN", "ROMAN", 7, 13, 3},
    {"Arverni", "Soldier_CELTIC", "CELTIC", 1, 2, 3},    {"Aedui", "Soldier_CELTIC", "CELTIC", 2, 3, 3},
    {"Vercingetorix", "King_CELTIC", "CELTIC", 0, 8, 3}, {"Senones", "Soldier_CELTIC", "CELTIC", 1, 7, 3},
    {"Boii", "Soldier_CELTIC", "CELTIC", 2, 8, 3},       {"Funditores", "Archer_CELTIC", "CELTIC", 1, 12, 3},
    {"Helvetii", "Soldier_CELTIC", "CELTIC", 2, 13, 3},
};

int64_t sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

WarMap* war_map() {
    global_var* g = get_global_var();
    return g ? dynamic_cast<WarMap*>(g->map.get()) : nullptr;
}

// Gives null when there is no such player or it is not a `WarPlayer`; callers test for it.
WarPlayer* side_named(const char* name) {
    global_var* g = get_global_var();
    mx::Node* box = g ? g->playersNodeContainer.get() : nullptr;
    return box ? dynamic_cast<WarPlayer*>(box->get_node(name)) : nullptr;
}

// Returns a separate list of the living units, empty for a null side, so callers can loop over it
// without a test.
std::vector<Unit*> units_of(WarPlayer* p) {
    std::vector<Unit*> out;
    for (const mx::Variant& v : p ? p->unitsAtCommand : mx::Array())
        if (auto* u = dynamic_cast<Unit*>(v.to_object()); u && u->isAliveUnit()) out.push_back(u);
    return out;
}

}  // namespace

void WarTacticsDemo::_on_Scene_Loaded() {
    global_var* g = get_global_var();
    WarMap* war = war_map();
    auto* session = g ? dynamic_cast<WarTacticsDemoSession*>(g->gameSession.get()) : nullptr;
    WarPlayer *roman = side_named("ROMAN"), *celtic = side_named("CELTIC");
    if (!war || !session || !roman || !celtic) {
        mx::print_line("WarTacticsDemo:_on_Scene_Loaded() the scene has no war map, demo session or war sides");
        return;
    }
    g->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
    g->realtimeMode = false;
    war_demo_place_field(*war, FIELD, ROWS, COLS);
    for (const Placed& p : UNITS) {
        // The facing follows from the row: Romans stand in rows 6 to 8 and look north, Celts in
        // rows 0 to 2 and look south.
        auto* u = dynamic_cast<Unit*>(
            war->buildMapSingleUnit(p.name, p.type, side_named(p.side), p.row, p.col, mx::Variant(p.row > 4 ? "N" : "S")));
        if (!u) continue;
        u->initGameScenario(mx::Variant());
        // The values are written after `initGameScenario`, so the table has the last word whatever
        // that call sets.
        u->attackPoints = p.attack;
        u->defendPoints = 2;
        u->lifePoints = 10;
        u->experience = 0;
    }
    session->players = mx::Array{mx::Variant(roman), mx::Variant(celtic)};
    for (WarPlayer* p : {roman, celtic}) p->initGameScenario(mx::Variant());
    // Only the Roman side is left to the computer's look-around; this is set after the side's own
    // `initGameScenario`.
    celtic->cpu = false;
    // The human side is the reference side, as the current player at a scenario's start.
    session->currentPlayer = celtic;
    session->turnNumber = 1;
    session->gameInited = true;
    war->initMapTacticalModel();
    // The reference side is needed only while the model is built; from here no side is current.
    session->currentPlayer.reset();
    g->GAME_PAUSE = false;
    phase_ = Phase::LOOK;
    next_ms_ = mx::Clock::system_time_msecs() + LOOK_DELAY_MS;
    show_turn_line();
}

void WarTacticsDemo::_process(double) {
    if (phase_ == Phase::IDLE) return;
    const int64_t now = mx::Clock::system_time_msecs();
    if (now < next_ms_) return;
    if (phase_ == Phase::LOOK) {
        look_around();
        phase_ = Phase::MARCH;
        steps_ = 0;
    } else if (++steps_ <= STEPS_PER_TURN) {
        march_step();
    } else {
        close_turn();
        phase_ = Phase::LOOK;
        next_ms_ = now + LOOK_DELAY_MS;
        return;
    }
    next_ms_ = now + STEP_MS;
}

// The computer side's first step of its turn: the look-around chooses the enemy and the
// tactic and sends the wings. The side is current only for this step, so that the units
// themselves do not act and the march below is the demo's own.
void WarTacticsDemo::look_around() {
    global_var* g = get_global_var();
    auto* session = g ? dynamic_cast<WarTacticsDemoSession*>(g->gameSession.get()) : nullptr;
    WarPlayer* roman = side_named("ROMAN");
    if (!session || !roman) return;
    session->currentPlayer = roman;
    // The side has to be current before this call and is cleared right after it; the orders it
    // leaves on the units are what `march_step` carries out.
    roman->giveLife(0);
    session->currentPlayer.reset();
    // Offsets are measured anew each turn, as wings may have new leaders. A follower at 7, 2 with
    // its leader at 6, 1 gets 1, 1; when the leader reaches 4, 3 its place is 5, 4. The unit
    // pointers serve only as keys and are not followed.
    offsets_.clear();
    for (Unit* u : units_of(roman))
        if (auto* leader = dynamic_cast<Unit*>(u->fkUnitToFollow.to_object())) {
            MapCell *a = u->getLoc(), *b = leader->getLoc();
            if (a && b) offsets_[u] = {a->row.to_int() - b->row.to_int(), a->col.to_int() - b->col.to_int()};
        }
    show_turn_line();
}

// One cell for every sent unit: a leader towards its target, a follower towards its place
// beside its leader; a unit never steps onto another unit's cell.
void WarTacticsDemo::march_step() {
    WarMap* war = war_map();
    WarPlayer *roman = side_named("ROMAN"), *celtic = side_named("CELTIC");
    if (!war || !roman) return;
    // Holds the cells of the living units of both sides; the fallen don't block a cell.
    std::set<MapCell*> taken;
    for (WarPlayer* p : {roman, celtic})
        for (Unit* u : units_of(p)) taken.insert(u->getLoc());
    for (Unit* u : units_of(roman)) {
        MapCell* here = u->getLoc();
        if (!here) continue;
        int64_t to_r = -1, to_c = -1;
        // A target of its own goes before following; a unit with neither stays where it is.
        if (auto* dest = dynamic_cast<MapCell*>(u->fkTargetLoc.to_object())) {
            to_r = dest->row.to_int(), to_c = dest->col.to_int();
        } else if (auto* leader = dynamic_cast<Unit*>(u->fkUnitToFollow.to_object()); leader && offsets_.count(u)) {
            // This is the leader's cell at this moment, so a follower handled after its leader
            // already aims at the place beside the new cell.
            MapCell* at = leader->getLoc();
            if (!at) continue;
            to_r = at->row.to_int() + offsets_[u].first, to_c = at->col.to_int() + offsets_[u].second;
        } else {
            continue;
        }
        const int64_t r = here->row.to_int(), c = here->col.to_int();
        // Each part is -1, 0 or 1, so a step goes to a neighbouring cell: from 6, 2 towards 2, 4
        // it is -1, 1 and leads to 5, 3.
        const int64_t dr = sign(to_r - r), dc = sign(to_c - c);
        if (dr == 0 && dc == 0) {
            // Arrival clears the target, so the unit does not set off again unless it has a leader
            // to follow.
            if (u->fkTargetLoc.to_object()) u->setTargetLoc(mx::Variant());
            continue;
        }
        // The diagonal is tried first, then the row alone, then the column alone. In the example
        // above, if 5, 3 is taken the unit tries 5, 2 and then 6, 3; if all are blocked it waits
        // for the next step.
        for (auto [sr, sc] : {std::pair{dr, dc}, {dr, int64_t(0)}, {int64_t(0), dc}}) {
            if (sr == 0 && sc == 0) continue;
            // A follower's place can lie beyond the edge when its leader is near it, so the cell
            // is checked before it is fetched.
            if (!war->isValidMapCell(r + sr, c + sc)) continue;
            MapCell* next = war->getLoc(r + sr, c + sc);
            if (!next || taken.count(next)) continue;
            // The set is updated at once: units later in the same step may enter the cell just
            // left, but not the one just taken.
            taken.erase(here);
            taken.insert(next);
            u->setDirection(next);
            u->setPosition(next->getPositionCenter());
            break;
        }
    }
}

// Both sides close their turn before the tactical model is refreshed, so the model is updated from
// the closed state. `turn_` is the count that leads, and the session's number is copied from it.
void WarTacticsDemo::close_turn() {
    for (const char* name : {"ROMAN", "CELTIC"})
        if (WarPlayer* p = side_named(name)) p->closeDayTurn();
    if (WarMap* war = war_map()) war->updateMapTacticalModel();
    ++turn_;
    global_var* g = get_global_var();
    if (auto* s = g ? dynamic_cast<WarTacticsDemoSession*>(g->gameSession.get()) : nullptr) s->turnNumber = turn_;
    show_turn_line();
}

// Called after loading, after each look-around and after each close. A tactic not yet chosen shows
// as "-", and a wing that does not exist is left out of the line.
void WarTacticsDemo::show_turn_line() {
    WarPlayer* roman = side_named("ROMAN");
    mx::Node* scene = get_parent();
    mx::Node* label = scene ? scene->get_node("UserInterface/UserInterfaceCanvasLayer/TurnLabel") : nullptr;
    if (!label || !roman) return;
    const mx::String tactic = roman->tacticToUse.is_nil() ? mx::String("-") : mx::str(roman->tacticToUse);
    mx::String wings;
    for (int i = 0; i < 3; ++i)
        if (UnitGroup* w = roman->wing(i)) wings += "  " + w->name + " " + std::to_string(w->getStrenghtEvaluation());
    label->set("text", "Turn " + std::to_string(turn_) + "  ROMAN (computer): " + tactic + wings);
}
