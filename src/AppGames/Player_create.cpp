// The side's costs and creation: whether it can afford a class template and what it lacks,
// the distance of a new building from the others, payment, the creation of actors, items and
// building cells owned by it, and the upgrades, each reported to its listeners and the session.
#include <algorithm>

#include "engine/core/Print.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Map_support.h"
#include "src/AppGames/Player.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;
using mx::print_line;

// Creates units, items and building cells for a side and charges it for them. A creation first
// checks the price, and for a building also the place, then makes the node, gives it an owner and
// a position, adds it to its container, pays and reports. Each refusal returns before anything is
// added or paid, so a failed creation leaves the stocks as they were. Upgrades use only the
// reporting part, which emits the side's signal and then informs the session.
void Player::bind_creation(mx::ClassBinder<Player>& b) {
#define M(name) b.method(#name, &Player::name)
    M(checkCost); M(checkCostMessageStr); M(payCost); M(checkCreationMapCellIn); M(createSpriteIn);
    M(createObjectIn); M(createMapCellIn); M(upgradeSprite); M(upgradeMapCell); M(upgradeObject);
#undef M
}

namespace {

// Prefers the method, so a class can compute its description, and falls back to the plain property
// when there is none.
String category_desc(Node* tmpl) {
    if (tmpl && tmpl->has_method("getCategoryDesc")) return tmpl->call("getCategoryDesc").to_string();
    return map_support::prop(tmpl, "categoryDesc").to_string();
}

// Used on both the template and the new instance, so the two types are read in the same way before
// they are compared.
String type_of(Node* n) {
    if (n && n->has_method("getType")) return n->call("getType").to_string();
    return map_support::prop(n, "type").to_string();
}

}  // namespace

// ---- costs ---------------------------------------------------------------------------------

Player::Price Player::price_of(Node* tmpl) {
    Price p;
    if (!tmpl) return p;
    String negative;
    // Negative amounts become 0, because payCost subtracts the price and a negative one would add
    // to the stock. A template with cost -5 and cost_Food 3 gives money 0 and food 3, and
    // "cost=-5" goes into the warning.
    auto field = [&](const char* name, int64_t& out) {
        out = map_support::prop(tmpl, name).to_int();
        if (out < 0) {
            negative += String(negative.empty() ? "" : ", ") + name + "=" + std::to_string(out);
            out = 0;
        }
    };
    field("cost", p.money);
    field("cost_Food", p.food);
    field("cost_Wood", p.wood);
    field("cost_Mineral", p.mineral);
    field("cost_House", p.house);
    // The warning appears once per template instance and side; prices are read at each check and
    // payment, so it would otherwise repeat constantly.
    const uint64_t id = tmpl->get_instance_id();
    if (!negative.empty() && std::find(negativeCostWarned_.begin(), negativeCostWarned_.end(), id) ==
                                 negativeCostWarned_.end()) {
        negativeCostWarned_.push_back(id);
        print_line("Player:" + get_name() + ": the cost below 0 of " + tmpl->get_name() + " counts as 0 (" +
                   negative + ")");
    }
    return p;
}

String Player::checkCostMessageStr(Node* objClassTemplate) {
    if (disabledPayCost) return "";
    const Price p = price_of(objClassTemplate);
    // Names only the first shortage, in the order money, food, wood, mineral, houses. With money
    // 10 against 20 and food 0 against 5, the text mentions money alone. A stock equal to the
    // price is enough.
    const char* lack = money < p.money                ? "money to buy "
                       : resource_Food < p.food       ? "food to buy "
                       : resource_Wood < p.wood       ? "wood to buy "
                       : resource_Mineral < p.mineral ? "mineral to buy "
                       : resource_House < p.house     ? "houses to buy "
                                                      : nullptr;
    if (!lack) return "";
    return "The player " + get_name() + " has not enought " + lack + category_desc(objClassTemplate);
}

// An empty message means the side can afford the template, so the check and its explanation cannot
// disagree.
bool Player::checkCost(Node* objClassTemplate) {
    if (disabledPayCost) return true;
    const String lack = checkCostMessageStr(objClassTemplate);
    if (lack.empty()) return true;
    printDebug("checkCost(objClassTemplate):" + lack);
    return false;
}

// Does not check the stocks, which would go below 0 if the side cannot afford the price. Call
// checkCost first, as the creation methods do.
void Player::payCost(Node* objClassTemplate) {
    if (disabledPayCost) return;
    const Price p = price_of(objClassTemplate);
    money -= p.money;
    resource_Food -= p.food;
    resource_Wood -= p.wood;
    resource_Mineral -= p.mineral;
    resource_House -= p.house;
}

// ---- placement -------------------------------------------------------------------------------

bool Player::checkCreationMapCellIn(Vector2 destPosition, Node* objClassTemplate) {
    // Only templates that ask for the distance check are tested; for others, and when there is no
    // map at all, any place is accepted.
    if (!map_support::prop(objClassTemplate, "placeCheckDistFromBuildings").to_bool()) return true;
    global_var* g = get_global_var();
    Map* m = dynamic_cast<Map*>(map.get());
    if (!m && g) m = dynamic_cast<Map*>(g->map.get());
    if (!m) return true;
    const mx::Array near = m->findMapCellBuildingsNearPosition(destPosition, m->min_dist_poi_px, 0);
    if (near.empty()) return true;
    const String msg = "Can not create " + category_desc(objClassTemplate) + " in this area, it collides with " +
                       map_support::as_node(near[0])->get_name();
    GameSession* s = getGameSession();
    // Only a human side whose turn it is sees the conflicting buildings highlighted and an alert.
    // For others the refusal goes to the debug text, so a computer side trying places does not
    // raise windows.
    if (s && s->getCurrentPlayer() == this && !cpu) {
        for (const Variant& v : near)
            if (Node* c = map_support::as_node(v); c && c->has_property("drawRangeDistMapCell"))
                c->set("drawRangeDistMapCell", true);
        m->update();
        if (g) g->alertWindow(msg);
    }
    printDebug(msg);
    return false;
}

// ---- creation --------------------------------------------------------------------------------

// A node of the class for the container, or nullptr with one line: no container, a class that
// makes nothing, or one whose instance is not of the template's kind.
Node* Player::new_instance(const Variant& objClass, Node* objClassTemplate, Node* container, const char* op) {
    const String who = "Player:" + get_name() + ":" + op + ": ";
    if (!objClassTemplate) {
        print_line(who + "no class template; nothing created");
        return nullptr;
    }
    if (!container) {
        print_line(who + "the scene has no container for " + type_of(objClassTemplate) + "; nothing created");
        return nullptr;
    }
    Node* n = map_support::instance_class(objClass);
    if (!n) {
        print_line(who + "the class makes no node; nothing created");
        return nullptr;
    }
    if (type_of(n) != type_of(objClassTemplate)) {
        print_line(who + "the class makes a " + type_of(n) + ", not the template's " + type_of(objClassTemplate) +
                   "; nothing created");
        // The rejected instance was never added to a parent, so it has to be freed here or it
        // would leak.
        n->free();
        return nullptr;
    }
    return n;
}

// The side's own listeners hear first, then the session through the relay method, and the
// interface is refreshed last so that it shows what both have done. Without a session only the
// signal is sent.
void Player::creation_done(const char* event, const char* relay, Node* made) {
    emit_signal(event, Variant(this), Variant(made));
    if (GameSession* s = getGameSession()) {
        s->call(relay, Variant(this), Variant(made));
        s->updateUI();
    }
}

// An actor or an item: owned, placed, added to its container, paid for and reported.
Node* Player::create_placed(const Variant& objClass, Node* objClassTemplate, Vector2 destPosition, bool actor) {
    // Comes before the instance is made, so a side that cannot pay leaves no node behind to free.
    if (!checkCost(objClassTemplate)) return nullptr;
    global_var* g = get_global_var();
    Node* box = !g ? nullptr : actor ? g->unitArmyNodeContainer.get() : g->objectsNodeContainer.get();
    Node* n = new_instance(objClass, objClassTemplate, box, actor ? "createSpriteIn" : "createObjectIn");
    if (!n) return nullptr;
    // An actor with the setter is assigned through it; an item, or an actor without the setter,
    // gets the plain property if it has one.
    if (actor && n->has_method("setPlayerOwner")) n->call("setPlayerOwner", Variant(this));
    else if (n->has_property("ownerPlayer")) n->set("ownerPlayer", Variant(this));
    // Owner and position are set before add_child, so the node enters the tree already complete.
    n->set("position", destPosition);
    box->add_child(n);
    // Payment waits until the node is in its container, and precedes the report, so listeners see
    // the reduced stocks.
    payCost(objClassTemplate);
    if (actor) creation_done("_on_CreateSprite", "_on_createSpriteIn", n);
    else creation_done("_on_CreateObject", "_on_createObjectIn", n);
    return n;
}

Node* Player::createSpriteIn(const Variant& objClass, Node* objClassTemplate, Vector2 destPosition) {
    return create_placed(objClass, objClassTemplate, destPosition, true);
}

Node* Player::createObjectIn(const Variant& objClass, Node* objClassTemplate, Vector2 destPosition) {
    return create_placed(objClass, objClassTemplate, destPosition, false);
}

Node* Player::createMapCellIn(const Variant& objClass, Node* objClassTemplate, Vector2 destPosition) {
    global_var* g = get_global_var();
    Map* m = dynamic_cast<Map*>(map.get());
    // The global map stands in when the side's own reference is empty, as in
    // checkCreationMapCellIn.
    if (!m && g) m = dynamic_cast<Map*>(g->map.get());
    if (!m || !m->isValidMapPos(destPosition)) {
        print_line("Player:" + get_name() + ":createMapCellIn: " + mx::str(Variant(destPosition)) +
                   (m ? " is outside the map" : " has no map") + "; nothing created");
        return nullptr;
    }
    // The cost is checked before the place, so a side that is short of resources gets no alert
    // about nearby buildings.
    if (!checkCost(objClassTemplate)) return nullptr;
    if (!checkCreationMapCellIn(destPosition, objClassTemplate)) return nullptr;
    Node* n = new_instance(objClass, objClassTemplate, g ? g->mapBuildingsNodeContainer.get() : nullptr,
                           "createMapCellIn");
    if (!n) return nullptr;
    if (n->has_property("ownerPlayer")) n->set("ownerPlayer", Variant(this));
    const Vector2 cell = m->world_to_map(destPosition);
    const Vector2 size = m->get_cell_size();
    // Snaps the building to its cell instead of using the requested point. With cell (2, 3), cell
    // size 64 by 32 and a half size of 32 by 16, the position is (128 + 32, 96 + 16) = (160, 112).
    n->set("position", Vector2(cell.x * size.x, cell.y * size.y) + m->_half_cell_size);
    // g cannot be null here: without it the container passed to new_instance is null, and that
    // call has already returned nothing.
    g->mapBuildingsNodeContainer->add_child(n);
    m->updateMapCellResources(n);
    m->removeNearResourceConsumers(cell);
    if (n->has_method("setPlayerOwnerOfTheCell")) n->call("setPlayerOwnerOfTheCell", Variant(this));
    // The session recounts the resources after the payment, so its update starts from the reduced
    // stocks, and listeners are told last.
    payCost(objClassTemplate);
    if (GameSession* s = getGameSession()) s->updatePlayerResources();
    creation_done("_on_CreateMapCell", "_on_createMapCellIn", n);
    return n;
}

// ---- upgrades --------------------------------------------------------------------------------

void Player::upgradeSprite(Node* unit) { creation_done("_on_UpgradeSprite", "_on_upgradeSprite", unit); }
void Player::upgradeMapCell(Node* tileObj) { creation_done("_on_UpgradeMapCell", "_on_upgradeMapCell", tileObj); }
void Player::upgradeObject(Node* obj) { creation_done("_on_UpgradeObject", "_on_upgradeObject", obj); }
