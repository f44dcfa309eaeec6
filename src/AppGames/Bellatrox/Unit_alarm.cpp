// The unit's alarm level with its wound tint, and its supply status: the nearest city of its
// side (or else of an ally), the straight line of cells to it, and whether an enemy-held
// cell on that line has a unit standing on it.
#include <algorithm>

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/NodeVisibility.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::Variant;

// Derives two conditions of a unit and shows them on its nodes: life points set the alarm level
// and the sprite's tint, and the path to a supplying city decides the out-of-supply flag and its
// marker. The alarm level feeds back into group leadership, where a medium level already
// disqualifies a unit. The supply path is kept between calls and rebuilt when one of its ends
// changes, while the cells along it are examined afresh on each update.
void Unit::bind_alarm(mx::ClassBinder<Unit>& b) {
    b.method("updateAlarmLevel", &Unit::updateAlarmLevel);
    b.method("updateOutOfSupplyStatus", &Unit::updateOutOfSupplyStatus);
}

void Unit::updateAlarmLevel() {
    auto* pic = dynamic_cast<mx::CanvasItem*>(node_animatedSprite.get());
    // A dead unit loses its wound tint, and its alarm level stays as it was.
    if (!isAliveUnit()) {
        if (pic) pic->set_modulate(mx::Color::html(DRAW_COLOR_DEFAULT));
        return;
    }
    if (lifePoints <= MINIMUM_LIFEPOINTS_ALARM) alarmLevel = SEVERITY_HIGH;
    else if (lifePoints <= MEDIUM_LIFEPOINTS_ALARM) alarmLevel = SEVERITY_MEDIUM;
    else alarmLevel = SEVERITY_VERYLOW;
    if (!pic) return;
    global_var* g = get_global_var();
    mx::String tint = DRAW_COLOR_DEFAULT;
    if (g && g->VIDEO_BLOOD && alarmLevel >= SEVERITY_MEDIUM && lifePointsDefault > 0) {
        // Lost life in quarters picks the shade: with 3 of 10 points left, 4 x 7 / 10 = 2.8 is cut
        // to index 2, the third colour. The clamp keeps life above the default from giving a
        // negative index.
        const double share = 4.0 * double(lifePointsDefault - lifePoints) / double(lifePointsDefault);
        const int index = std::clamp(int(share), 0, 4);
        const mx::String blood[5] = {DRAW_COLOR_BLOOD_1, DRAW_COLOR_BLOOD_2, DRAW_COLOR_BLOOD_3, DRAW_COLOR_BLOOD_4,
                                     DRAW_COLOR_BLOOD_5};
        tint = blood[index];
    }
    pic->set_modulate(mx::Color::html(tint));
}

void Unit::computeSupplyStatus() { updateOutOfSupplyStatus(); }

void Unit::updateOutOfSupplyStatus() {
    if (!useOutOfSupplyLogic) return;
    WarMap* m = war_map();
    MapCell* here = getLoc();
    auto* owner = dynamic_cast<Player*>(getOwnerPlayer());
    MapCell* city = nullptr;
    if (m && here && owner) {
        city = m->findNearestStrategicCityCell(here, owner);
        // Allies are asked in list order and the first with a city wins, even if a later ally has
        // a nearer one.
        for (int i = 0; !city && i < owner->playersAllied.size(); ++i)
            if (auto* ally = dynamic_cast<Node*>(owner->playersAllied[i].to_object()))
                city = m->findNearestStrategicCityCell(here, ally);
    }
    nearSupplyLoc = city ? Variant(city) : Variant();
    if (owner && city && m) {
        // The empty test must come first, since the others read the first and last entries.
        const bool stale = pathToSupplyLoc.empty() || pathToSupplyLoc[0].to_object() != here ||
                           pathToSupplyLoc[pathToSupplyLoc.size() - 1].to_object() != city;
        if (stale) pathToSupplyLoc = m->getLinearMapPath(here, city);
    }
    // Cleared on each run, so the status lifts once the blocking unit has gone.
    isOutOfSupply = false;
    for (const Variant& v : pathToSupplyLoc) {
        auto* cell = dynamic_cast<MapCell*>(v.to_object());
        if (!cell || !owner) continue;
        Node* cell_owner = cell->getPlayerOwnerOfTheCell();
        // The holder of the cell must be an enemy; the side of the unit standing there is not
        // examined, only that it is alive.
        if (!cell_owner || !owner->isEnemyOf(cell_owner)) continue;
        Node* standing = cell->getSpriteInTheLoc();
        auto* actor = ActorCore::of(standing);
        if (!actor || !actor->isAliveUnit()) continue;
        isOutOfSupply = true;
        mx::print_line(get_name() + ":isOutOfSupply -> TRUE caused by mapCell " + cell->toString() + " and unit " +
                       standing->get_name());
        break;
    }
    if (Node* marker = node_outOfSupply.get()) set_node_visible(marker, isOutOfSupply);
}
