// The monthly cash flow of the game session: income of the owned building cells and actors,
// the monthly healing, production and houses, and the economy report of one player.
#include <functional>

#include "engine/core/Print.h"
#include "src/AppGames/GameSession.h"
#include "src/AppGames/GameSession_support.h"
#include "src/AppGames/MapCell.h"
#include "src/AppGames/Player.h"
#include "src/AppGames/Sprite.h"
#include "src/AppGames/SpritePhysic.h"
#include "src/global_var.h"

using mx::Array;
using mx::Node;
using mx::String;
using mx::Variant;
using namespace session_support;

namespace {

// The six income values of a cell or an actor, with its owner and, for an actor, its life.
struct Income {
    // Objects of this type are filled by position in `actor_income` and `income_of`, so a field
    // added or moved here must be added or moved in those lists too. A null owner means that the
    // entry counts for nobody.
    Player* owner = nullptr;
    int64_t money = 0, mineral = 0, wood = 0, food = 0, production = 0, house = 0;
    // Points into the actor itself, so healing through it changes the actor directly; it must not
    // be kept beyond the actor's life. It is null for cells and for nodes read by name.
    int64_t* lifePoints = nullptr;
    int64_t lifePointsDefault = 0;
};

// Owners by object id for one pass: the cells and actors of a side share one look-up. Valid
// while the pass runs, which frees nothing.
class Owners {
public:
    // Calls `resolve` and casts only for an id not met before; 40 cells owned by two players cost
    // two casts.
    Player* of(mx::ObjectID id, const std::function<mx::Object*()>& resolve) {
        if (!id) return nullptr;
        for (const auto& [k, p] : seen_)
            if (k == id) return p;
        Player* p = dynamic_cast<Player*>(resolve());
        // A null result is stored as well, so an owner that is not a `Player` is not resolved
        // again for its next cell.
        seen_.emplace_back(id, p);
        return p;
    }

private:
    std::vector<std::pair<mx::ObjectID, Player*>> seen_;
};

template <class A>
Income actor_income(A* a, Owners& owners) {
    // An actor keeps its owner in a `Variant` and a cell in a weak reference, hence the separate
    // look-ups here and in `income_of`.
    Player* owner = owners.of(a->ownerPlayer.object_id(), [a] { return a->ownerPlayer.to_object(); });
    return Income{owner,          a->money, a->resource_Mineral, a->resource_Wood, a->resource_Food,
                  a->resource_Production, a->resource_House, &a->lifePoints, a->lifePointsDefault};
}

// Typed for the map's cells and actors (tried in the order the container makes likely); any
// other node is read by name (a 3D actor).
Income income_of(Node* n, Owners& owners, bool actor_first) {
    if (actor_first) {
        if (auto* s = dynamic_cast<Sprite*>(n)) return actor_income(s, owners);
        if (auto* s = dynamic_cast<SpritePhysic*>(n)) return actor_income(s, owners);
    }
    if (auto* c = dynamic_cast<MapCell*>(n)) {
        Player* owner = owners.of(c->ownerPlayer.id(), [c] { return c->ownerPlayer.get(); });
        return Income{owner, c->money, c->resource_Mineral, c->resource_Wood, c->resource_Food,
                      c->resource_Production, c->resource_House, nullptr, 0};
    }
    if (!actor_first) {
        if (auto* s = dynamic_cast<Sprite*>(n)) return actor_income(s, owners);
        if (auto* s = dynamic_cast<SpritePhysic*>(n)) return actor_income(s, owners);
    }
    // Reached by nodes of other classes and by null, on which the casts above simply fail. Without
    // an `ownerPlayer` property the result has no owner, and callers skip it.
    Income in;
    if (!n || !n->has_property("ownerPlayer")) return in;
    in.owner = dynamic_cast<Player*>(n->get("ownerPlayer").to_object());
    // A property the node does not have counts as 0.
    auto field = [n](const char* name) { return n->has_property(name) ? n->get(name).to_int() : int64_t(0); };
    in.money = field("money");
    in.mineral = field("resource_Mineral");
    in.wood = field("resource_Wood");
    in.food = field("resource_Food");
    in.production = field("resource_Production");
    in.house = field("resource_House");
    return in;
}

// Adds money, mineral, wood and food to both the month's balance and the stock. Incomes may be
// negative and there is no lower limit: 500 money with entries of +20 and -50 gives a balance of
// -30 and a stock of 470. `p` must not be null.
void credit(Player* p, const Income& in) {
    p->money_flow_balance += in.money;
    p->money += in.money;
    p->resource_Mineral_flow_balance += in.mineral;
    p->resource_Mineral += in.mineral;
    p->resource_Wood_flow_balance += in.wood;
    p->resource_Wood += in.wood;
    p->resource_Food_flow_balance += in.food;
    p->resource_Food += in.food;
    // Production and houses go into the balance only; they are monthly capacities and not stocks
    // that pile up. `execCashFlow` sets the houses from the finished balance.
    p->resource_Production_flow_balance += in.production;
    p->resource_House_flow_balance += in.house;
}

// Life points regained per month, capped at the actor's default: with a default of 100, 85 becomes
// 95 and 95 becomes 100, not 105.
constexpr int64_t MONTHLY_HEALING = 10;

}  // namespace

Node* GameSession::buildings_node() const {
    global_var* g = get_global_var();
    return g ? g->mapBuildingsNodeContainer.get() : nullptr;
}

void GameSession::execCashFlow() {
    for (const Variant& v : players)
        if (auto* p = dynamic_cast<Player*>(v.to_object())) p->resetFlowBalance();
    // The balances were cleared just above, so they hold this month's sums alone. Cells are
    // credited first, then actors, through one shared owner cache.
    Owners owners;
    if (Node* box = buildings_node())
        for (Node* c : box->get_children()) {
            const Income in = income_of(c, owners, false);
            if (in.owner) credit(in.owner, in);
        }
    if (Node* box = unitsNode.get())
        for (Node* a : box->get_children()) {
            Income in = income_of(a, owners, true);
            if (!in.owner) continue;
            credit(in.owner, in);
            // The dead are not healed back to life.
            if (in.lifePoints && *in.lifePoints > 0 && *in.lifePoints < in.lifePointsDefault)
                *in.lifePoints = std::min(*in.lifePoints + MONTHLY_HEALING, in.lifePointsDefault);
            else if (!in.lifePoints && a->has_property("lifePoints") && a->has_property("lifePointsDefault")) {
                // Actors read by name offer no pointer to their life, so the same rule is applied
                // by reading and setting the properties.
                const int64_t life = a->get("lifePoints").to_int(), full = a->get("lifePointsDefault").to_int();
                if (life > 0 && life < full) a->set("lifePoints", std::min(life + MONTHLY_HEALING, full));
            }
        }
    if (Node* box = playersNode.get())
        for (Node* n : box->get_children())
            if (auto* p = dynamic_cast<Player*>(n)) p->resource_House = p->resource_House_flow_balance;
    // Comes last, so that listeners of the signal find the finished totals.
    updateUI();
}

// Recomputes production and houses from the buildings without touching money, other stocks or
// balances. Both start from zero, so calling it repeatedly gives the same result instead of adding
// up.
void GameSession::updatePlayerResources() {
    if (DEBUG) mx::print_line("GameSession: updatePlayerResources()");
    for (const Variant& v : players)
        if (auto* p = dynamic_cast<Player*>(v.to_object())) p->resource_Production = p->resource_House = 0;
    Owners owners;
    if (Node* box = buildings_node())
        for (Node* c : box->get_children()) {
            // Children of the container without a `getType` method are not counted as buildings.
            if (!c->has_method("getType")) continue;
            const Income in = income_of(c, owners, false);
            if (!in.owner) continue;
            in.owner->resource_Production += in.production;
            in.owner->resource_House += in.house;
        }
    updateUI();
}

// ---- economy report ------------------------------------------------------------------------

String GameSession::toStringCashFlow(Node* playerNode) {
    // Only builds a text and credits nothing. A null node or one that is not a `Player` gives an
    // empty string.
    auto* player = dynamic_cast<Player*>(playerNode);
    if (!player) return "";
    global_var* g = get_global_var();
    // Without a global object the numbers appear as plain digits.
    auto num = [g](int64_t v) { return g ? g->format_numeric_string(Variant(v)) : std::to_string(v); };
    auto line = [&](const char* label, int64_t v) { return String(label) + "\t\t" + num(v) + "\n"; };
    static const String SEPARATOR = String(45, '-') + " \n";
    // Sums the entries listed below, so the closing lines show income per month and not the
    // player's stocks, which are printed at the top.
    Income total;
    auto add = [&total](const Income& in) {
        total.money += in.money;
        total.mineral += in.mineral;
        total.wood += in.wood;
        total.food += in.food;
        total.production += in.production;
        total.house += in.house;
    };
    Owners owners;
    String s = "Economy and Resource Report of Player " + player->get_name() + ":\n";
    if (player->getCpu()) s += player->toStringDebugAI();
    s += SEPARATOR;
    s += "Money:" + num(player->money) + " Food:" + num(player->resource_Food) + " Wood:" +
         num(player->resource_Wood) + " Mineral:" + num(player->resource_Mineral) + " House:" +
         num(player->resource_House) + " \n";
    s += SEPARATOR;
    if (Node* box = buildings_node(); box && box->get_child_count() > 0) {
        s += "Map locations: \n";
        for (Node* c : box->get_children()) {
            const Income in = income_of(c, owners, false);
            // The heading depends on the container having children, so it also appears for a
            // player who owns none of them.
            if (in.owner != player) continue;
            const String desc = c->has_method("getCategoryDesc") ? mx::str(c->call("getCategoryDesc")) : String();
            s += desc + " - " + c->get_name() + ": \n";
            s += line("- Money: ", in.money) + line("- Food: ", in.food) + line("- Wood: ", in.wood) +
                 line("- Mineral: ", in.mineral) + line("- Production: ", in.production) +
                 line("- House: ", in.house);
            add(in);
        }
    }
    s += "\n";
    if (Node* box = unitsNode.get(); box && box->get_child_count() > 0) {
        s += "Units: \n";
        for (Node* a : box->get_children()) {
            const Income in = income_of(a, owners, true);
            if (in.owner != player) continue;
            s += a->get_name() + ": \n";
            // Stays empty for an actor without `get_state`, which leaves its header line blank.
            mx::Dictionary state;
            if (a->has_method("get_state")) state = a->call("get_state").to_dictionary();
            String header;
            for (auto [key, label] : {std::pair{"UnitsInfantry", "Infantry:"}, {"UnitsArcher", "Archer:"},
                                      {"UnitsCavalry", "Cavalry:"}})
                if (state.has(key)) {
                    const Variant v = state[key];
                    // Counts the elements of an array or dictionary and takes any other value as
                    // 0. Three infantry units and an empty archer list give "Infantry:3 Archer:0
                    // "; a key that is absent adds nothing.
                    const int count = v.is_array() ? v.to_array().size() : v.is_dictionary() ? v.to_dictionary().size() : 0;
                    header += String(label) + std::to_string(count) + " ";
                }
            s += header + "\n";
            s += line("- Money: ", in.money) + line("- Mineral: ", in.mineral) + line("- Wood: ", in.wood) +
                 line("- Food: ", in.food) + line("- Production: ", in.production) + line("- House: ", in.house);
            add(in);
        }
    }
    s += "\n" + SEPARATOR;
    s += line("- Money: ", total.money) + line("- Wood: ", total.wood) + line("- Food: ", total.food) +
         line("- Mineral: ", total.mineral) + line("- Production: ", total.production) +
         line("- House: ", total.house);
    return s;
}

String GameSession::toStringPlayer(Node* player) {
    return "Report of Player " + (player ? player->get_name() : String("NULL")) + ":\n";
}
