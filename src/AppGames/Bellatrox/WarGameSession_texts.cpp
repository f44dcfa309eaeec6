// The war session's texts: the turn report and the bottom and turn labels.
#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarGameSession.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;

namespace {

// A null object or a missing property reads as 0, so the report can print a figure for sides that
// keep no such statistics.
int64_t whole_of(mx::Object* o, const char* name) {
    return o && o->has_property(name) ? o->get(name).to_int() : 0;
}

// A unit's strength: its own evaluation when it has one, else (attack + defence) x life.
int64_t unit_strength(Unit* u) {
    // Dead units count 0. With attack 3, defence 2 and 10 life points the fallback gives (3 + 2) x
    // 10 = 50, so a wounded unit weighs less in proportion.
    if (!u || !u->isAliveUnit()) return 0;
    if (u->has_method("getStrenghtEvaluation")) return u->call("getStrenghtEvaluation").to_int();
    return (u->attackPoints + u->defendPoints) * u->lifePoints;
}

// A side's own evaluation replaces the sum over its units altogether; the two are not combined.
int64_t player_strength(Player* p) {
    if (p->has_method("getStrenghtEvaluation")) return p->call("getStrenghtEvaluation").to_int();
    int64_t sum = 0;
    for (const Variant& v : p->unitsAtCommand) sum += unit_strength(dynamic_cast<Unit*>(v.to_object()));
    return sum;
}

// Gives 0 when the side has no such group property, when the group is unset, or when it cannot
// evaluate itself.
int64_t group_strength(Player* p, const char* group) {
    if (!p->has_property(group)) return 0;
    mx::Object* g = p->get(group).to_object();
    return g && g->has_method("getStrenghtEvaluation") ? g->call("getStrenghtEvaluation").to_int() : 0;
}

void set_label_text(Node* label, const String& text) {
    if (label && label->has_property("text")) label->set("text", text);
}

}  // namespace

namespace {

// A trace line's text without a copy when it is one.
void append_line(String& s, const Variant& line) {
    if (line.is_string()) s.append(line.as_string_ref());
    else s.append(mx::str(line));
    // This newline is the extra 1 that turnReportText counts for each trace line when it sizes the
    // text.
    s.push_back('\n');
}

}  // namespace

// Works with less than a full war map: a plain Map still gives units and players but no owned
// cities, and with no map the session's own players are reported without traces.
String WarGameSession::turnReportText() {
    auto* plain = dynamic_cast<Map*>(war_map());
    const Array units = plain ? plain->getUnits() : Array();
    // The whole text is sized once: a report of many traces is not grown step by step.
    size_t size = 256;
    // Adds each trace line's length plus its newline, with 16 assumed for a line that is not a
    // string. Forty lines of 60 characters add 40 x 61 = 2440. This only reserves room, so a low
    // estimate costs a reallocation and no text.
    for (const Variant& v : units)
        if (auto* u = dynamic_cast<Unit*>(v.to_object()))
            for (const Variant& line : u->debugTrace) size += (line.is_string() ? line.as_string_ref().size() : 16) + 1;
    String s;
    s.reserve(size + 256 * players.size());
    s.append("TURN ").append(std::to_string(turnNumber)).append(" REPORT:\n");
    s.append(45, '-').append(" \n");
    auto* m = dynamic_cast<WarMap*>(war_map());
    const Array sides = plain ? plain->getPlayers() : players;
    for (const Variant& v : sides) {
        auto* p = dynamic_cast<Player*>(v.to_object());
        if (!p || !p->playThisGame) continue;
        // Building the report changes state: the strength is stored as the side's points and then
        // printed below. Sides that do not play are skipped and keep their former points.
        p->gamePoints = player_strength(p);
        s.append("Player ").append(p->get_name()).append(" units: ").append(std::to_string(p->unitsAtCommand.size()));
        s.append(" of ").append(std::to_string(whole_of(p, "endTurnStat_unitsAtCommandBeginning")));
        s.append(", turn unit loss: ").append(std::to_string(whole_of(p, "endTurnStat_unitsAtCommandDied"))).append("\n");
        s.append("Army tot strenght: ").append(std::to_string(p->gamePoints)).append("\n");
        s.append("LeftWing strenght: ").append(std::to_string(group_strength(p, "unitGroup_LeftWing"))).append("\n");
        s.append("Center strenght: ").append(std::to_string(group_strength(p, "unitGroup_Center"))).append("\n");
        s.append("RightWing strenght: ").append(std::to_string(group_strength(p, "unitGroup_RightWing"))).append("\n");
        bool header = false;
        // The heading is written with the first city found, so a side that owns none gets no empty
        // heading. Ownership is compared by pointer with the side itself.
        if (m)
            for (const Variant& c : m->cellsStrategicCity) {
                auto* cell = dynamic_cast<MapCell*>(c.to_object());
                if (!cell || cell->getPlayerOwnerOfTheCell() != p) continue;
                if (!header) s.append("Owned locations:\n");
                header = true;
                s.append(cell->toString()).append("\n");
            }
        s.append("\n");
    }
    // Traces follow after all the sides, unit by unit in the map's order, and are not grouped by
    // owner.
    for (const Variant& v : units)
        if (auto* u = dynamic_cast<Unit*>(v.to_object()))
            for (const Variant& line : u->debugTrace) append_line(s, line);
    s.append("\n");
    return s;
}

void WarGameSession::updateScenarioTurnReport() {
    global_var* g = get_global_var();
    Node* report = g ? g->reportWindow.get() : nullptr;
    // With no report window the text is not built, and then the sides' points are not refreshed
    // here either.
    if (!report) return;
    const String text = turnReportText();
    if (report->has_method("setText")) report->call("setText", text);
    Player* current = getCurrentPlayer();
    // The window's text is set for whichever side is current, but the pause and the window come up
    // only for a human side outside demo mode, so computer turns run on without stopping. `g`
    // cannot be null here, since the report was reached through it.
    if (current && !current->getCpu() && !demoMode) {
        g->prepareUIfor_GamePause();
        set_node_visible(report, true);
    }
}

void WarGameSession::updateUI() {
    GameSession::updateUI();
    global_var* g = get_global_var();
    if (!g) return;
    Player* current = getCurrentPlayer();
    g->alertScreenBottomLabel(current ? "Current player is " + current->toString() : String("Current player is null"));
    Node* label = g->label_turn.get();
    if (!label) return;
    // In real time no number is written; a pause shows as " P" alone.
    String text = g->realtimeMode ? String() : std::to_string(turnNumber);
    // In turn 12 a pause gives "12 P".
    if (g->GAME_PAUSE) text += " P";
    set_label_text(label, text);
}
