// The counter widget: binding, refresh by the polling rule, clicks.
#include "scenes/UI/Counter/Counter.h"

#include <cmath>

#include "engine/canvas/CanvasItem.h"
#include "engine/core/Print.h"
#include "engine/input/InputEvents.h"
#include "engine/io/OS.h"
#include "engine/render/Texture.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "scenes/UI/UiWidgetSupport.h"
#include "src/global_var.h"

using mx::Node;
using mx::String;
using mx::Variant;

// Displays one figure of a player or a unit. _process calls updateUI at the set interval; updateUI
// chooses the object by sourceMonitor and the field by attributeMonitor, and writes the label
// through showText. setValue is the direct way in for other code and the only path that applies
// VALUE_LIMIT; while polling is on, a later refresh may replace its text. playerObj and spriteObj
// can be null at any refresh, and the label then keeps its last text.
MX_REGISTER_CLASS(Counter)
void Counter::_bind(mx::ClassBinder<Counter>& b) {
    b.property("DISABLED", &Counter::constant_<&Counter::DISABLED>);
    b.property("CURRENT_PLAYER", &Counter::constant_<&Counter::CURRENT_PLAYER>);
    b.property("CURRENT_SPRITE", &Counter::constant_<&Counter::CURRENT_SPRITE>);
    b.property("POINTS", &Counter::constant_<&Counter::POINTS>);
    b.property("LIFE", &Counter::constant_<&Counter::LIFE>);
    b.property("MONEY", &Counter::constant_<&Counter::MONEY>);
    b.property("FOOD", &Counter::constant_<&Counter::FOOD>);
    b.property("WOOD", &Counter::constant_<&Counter::WOOD>);
    b.property("MINERAL", &Counter::constant_<&Counter::MINERAL>);
    b.property("PRODUCTION", &Counter::constant_<&Counter::PRODUCTION>);
    b.property("HOUSE", &Counter::constant_<&Counter::HOUSE>);
    b.property("texture", &Counter::getTexture, &Counter::setTexture);
    b.property("CLOCK_UPDATE_TIMEDELAY", &Counter::CLOCK_UPDATE_TIMEDELAY);
    b.property("playerName", &Counter::playerName);
    b.property("spriteName", &Counter::spriteName);
    // These two go through setters so that a wrong number in a scene file is corrected on load;
    // the neighbouring fields are written directly.
    b.property("sourceMonitor", &Counter::get_sourceMonitor, &Counter::set_sourceMonitor);
    b.property("attributeMonitor", &Counter::get_attributeMonitor, &Counter::set_attributeMonitor);
    b.property("attributeFlowBalance", &Counter::attributeFlowBalance);
    b.property("playerObj", &Counter::playerObj);
    b.property("spriteObj", &Counter::spriteObj);
    b.property("timeLastUpdate", &Counter::timeLastUpdate);
    b.property("node_number", &Counter::node_number);
    b.method("setValue", &Counter::setValue);
    b.method("setTexture", &Counter::setTexture);
    b.method("getTexture", &Counter::getTexture);
    b.method("setVisibleIcon", &Counter::setVisibleIcon);
    b.method("updateUI", &Counter::updateUI);
    b.method("spriteIsDead", &Counter::spriteIsDead);
    b.method("_on_Counter_gui_input", &Counter::_on_Counter_gui_input);
    b.signal("_on_Click", {"counter"});
    b.ready(&Counter::_ready);
    b.process(&Counter::_process);
}

namespace {

// The signed form: "+" before a number above zero.
String signed_text(const Variant& v) {
    // The global formatter decides when it is there. The fallback turns 35 into "+35" and leaves
    // -4 and 0 as they are.
    if (global_var* gv = get_global_var()) return gv->format_numeric_string(v);
    String t = v.to_string();
    return v.is_num() && v.to_real() > 0 ? "+" + t : t;
}

bool plays_this_game(Node* player) { return player && ui_kit::prop(player, "playThisGame").to_bool(); }

Node* owner_of(Node* sprite) { return dynamic_cast<Node*>(ui_kit::prop(sprite, "ownerPlayer").to_object()); }

Node* call_for_node(Node* on, const char* method, const Variant& arg) {
    // A missing object, a missing method and a result that is no node all end as null, so _ready
    // needs no checks of its own.
    if (!on || !on->has_method(method)) return nullptr;
    return dynamic_cast<Node*>(on->call(method, arg).to_object());
}

}  // namespace

void Counter::set_sourceMonitor(int v) {
    // Relies on DISABLED being the lowest and CURRENT_SPRITE the highest source; a new source must
    // lie between them or the bound must move.
    if (v < DISABLED || v > CURRENT_SPRITE) {
        mx::print_line((ui_kit::log_prefix(this) + "Counter:") + "sourceMonitor " + std::to_string(v) +
                       " out of range, using DISABLED");
        v = DISABLED;
    }
    sourceMonitor = v;
}

void Counter::set_attributeMonitor(int v) {
    // The same rule with POINTS and HOUSE as the ends, so an attribute set here is one that
    // updateUI knows.
    if (v < POINTS || v > HOUSE) {
        mx::print_line((ui_kit::log_prefix(this) + "Counter:") + "attributeMonitor " + std::to_string(v) +
                       " out of range, using POINTS");
        v = POINTS;
    }
    attributeMonitor = v;
}

mx::Label* Counter::number() const {
    // The cached label comes first; the lookup by path serves calls made before _ready or after
    // the cached node is gone.
    if (mx::Label* l = node_number.get()) return l;
    return get_node_as<mx::Label>("Background/Number");
}

void Counter::showText(const String& text) {
    if (mx::Label* l = number()) l->set_text(text);
}

void Counter::_ready() {
    node_number = get_node_as<mx::Label>("Background/Number");
    global_var* gv = get_global_var();
    Node* map = gv ? gv->map.get() : nullptr;
    // Names are resolved here and not again in updateUI, so a player or unit that joins the map
    // later is not picked up by its name.
    if (!playerName.empty()) playerObj = call_for_node(map, "getPlayerFromName", playerName);
    if (!spriteName.empty()) spriteObj = call_for_node(map, "getSpriteFromName", spriteName);
    // Shown when its player (or its actor's owner) plays; it never hides itself here.
    if (plays_this_game(playerObj.get()) || plays_this_game(owner_of(spriteObj.get()))) set_visible(true);
    ui_kit::join_dead_listeners(this);
}

void Counter::_process(double) {
    // A delay of -1 switches polling off; the counter then changes only through direct calls.
    if (CLOCK_UPDATE_TIMEDELAY == -1) return;
    int64_t now = mx::OS::get_system_time_msecs();
    // With a delay of 500 and the last refresh at 10000, a frame at 10499 is skipped and one at
    // 10500 refreshes and becomes the new mark.
    if (now - timeLastUpdate < CLOCK_UPDATE_TIMEDELAY) return;
    timeLastUpdate = now;
    updateUI();
}

// Text that is no number, or a number within range, is shown unchanged; everything else must be
// numeric and is clamped to plus or minus VALUE_LIMIT. A value that is not a number blanks the
// label and logs the reason.
void Counter::setValue(const Variant& value) {
    Variant v = value;
    if (v.get_type() == Variant::STRING) {
        // Text shows as it stands ("Liv.3"); text that is a number is kept within range.
        String s = v.to_string();
        char* end = nullptr;
        double d = s.empty() ? 0 : std::strtod(s.c_str(), &end);
        // The whole text must parse: for "Liv.3" strtod stops at the first letter, and for "12 pt"
        // after the 12, so both are shown as text.
        if (s.empty() || !end || *end != '\0') {
            showText(s);
            return;
        }
        // A number text within range keeps its own form ("+35" stays signed).
        if (std::isfinite(d) && std::abs(d) <= VALUE_LIMIT) {
            showText(s);
            return;
        }
        // Reached by text above the limit and by "inf" or "nan"; the checks below treat it like
        // any real number.
        v = Variant(d);
    }
    if (!v.is_num()) {
        mx::print_line((ui_kit::log_prefix(this) + "Counter:") + "setValue() not a number: " + v.to_string().substr(0, 40));
        showText("");
        return;
    }
    if (v.get_type() == Variant::REAL) {
        double d = v.to_real();
        // Must come before the range test: comparisons with nan are false, so it would pass as
        // within range.
        if (std::isnan(d)) {
            mx::print_line((ui_kit::log_prefix(this) + "Counter:") + "setValue() not a number: nan");
            showText("");
            return;
        }
        if (std::abs(d) > VALUE_LIMIT) {
            mx::print_line((ui_kit::log_prefix(this) + "Counter:") + "setValue() " + v.to_string() + " out of range");
            // The limit goes in as an integer, so it prints without a decimal part; minus infinity
            // becomes -VALUE_LIMIT.
            v = Variant(int64_t(d > 0 ? VALUE_LIMIT : -VALUE_LIMIT));
        }
    } else if (std::abs(double(v.to_int())) > VALUE_LIMIT) {
        // The test above converts to double before abs, because the lowest integer has no positive
        // counterpart and would overflow.
        mx::print_line((ui_kit::log_prefix(this) + "Counter:") + "setValue() " + v.to_string() + " out of range");
        v = Variant(int64_t(v.to_int() > 0 ? VALUE_LIMIT : -VALUE_LIMIT));
    }
    showText(v.to_string());
}

void Counter::setTexture(const Variant& texture) {
    auto* icon = get_node_as<mx::TextureRect>("Background/Icon");
    // Nil is ignored, so the present picture stays.
    if (!icon || texture.is_nil()) return;
    auto tex = std::dynamic_pointer_cast<mx::Texture>(texture.to_shared_object());
    if (!tex) {
        mx::print_line((ui_kit::log_prefix(this) + "Counter:") + "setTexture() not a picture: " + texture.to_string());
        return;
    }
    icon->set_texture(tex);
}

Variant Counter::getTexture() const {
    auto* icon = get_node_as<mx::TextureRect>("Background/Icon");
    // Without the icon node the result is an empty string, not nil, so a caller cannot count on
    // getting an object.
    if (!icon) return String();
    return Variant(std::static_pointer_cast<mx::Object>(icon->get_texture()));
}

void Counter::setVisibleIcon(const String& name) {
    Node* bg = get_node("Background");
    // An unknown name returns before the loop; otherwise no child would match and all the icons
    // would vanish.
    if (!bg || !bg->get_node(name)) return;
    for (Node* c : bg->get_children()) {
        auto* ci = dynamic_cast<mx::CanvasItem*>(c);
        // The number label shares the parent with the icons and must stay visible whichever icon
        // is chosen.
        if (!ci || c->get_name() == "Number") continue;
        ci->set_visible(c->get_name() == name);
    }
}

void Counter::updateUI() {
    global_var* gv = get_global_var();
    Node* session = gv ? gv->gameSession.get() : nullptr;
    // Read again at each refresh, so the counter follows the turn. With other sources the object
    // found in _ready stays.
    if (sourceMonitor == CURRENT_PLAYER)
        playerObj = session ? dynamic_cast<Node*>(ui_kit::prop(session, "currentPlayer").to_object()) : nullptr;
    Node* player = playerObj.get();
    if (player && plays_this_game(player)) {
        // With attributeFlowBalance on, stock and flow are both signed whatever signedStock says:
        // under the fallback format 120 and -5 give "+120 -5". With it off, the flow is left out
        // and signedStock alone decides between "+120" and "120".
        auto stock = [&](const char* field, const char* flow, bool signedStock) {
            Variant v = ui_kit::prop(player, field);
            String text = signedStock ? signed_text(v) : v.to_string();
            if (attributeFlowBalance) text = signed_text(v) + " " + signed_text(ui_kit::prop(player, flow));
            showText(text);
        };
        switch (attributeMonitor) {
            case POINTS: showText(ui_kit::prop(player, "gamePoints").to_string()); break;
            // A player has no life points here; the unit part below writes the real figure when
            // there is a living unit.
            case LIFE: showText("0"); break;
            case MONEY: stock("money", "money_flow_balance", true); break;
            case FOOD: stock("resource_Food", "resource_Food_flow_balance", true); break;
            case WOOD: stock("resource_Wood", "resource_Wood_flow_balance", true); break;
            case MINERAL: stock("resource_Mineral", "resource_Mineral_flow_balance", true); break;
            case PRODUCTION: stock("resource_Production", "resource_Production_flow_balance", false); break;
            case HOUSE: stock("resource_House", "resource_House_flow_balance", false); break;
        }
    }
    if (sourceMonitor == CURRENT_SPRITE) {
        Node* map = gv ? gv->map.get() : nullptr;
        // Follows the user's selection; with nothing selected the reference is null and the part
        // below is skipped.
        spriteObj = map ? dynamic_cast<Node*>(ui_kit::prop(map, "userSelectedUnit").to_object()) : nullptr;
    }
    Node* sprite = spriteObj.get();
    // Runs after the player part, so a unit's figure replaces the player's when both are set.
    // Attributes it does not handle, from FOOD to HOUSE, leave the text alone.
    if (sprite && sprite->has_method("isAliveUnit") && sprite->call("isAliveUnit").to_bool()) {
        Node* owner = owner_of(sprite);
        switch (attributeMonitor) {
            case POINTS:
                // Points and money belong to the unit's owner; a unit without one leaves the text
                // as it was.
                if (owner) showText(ui_kit::prop(owner, "gamePoints").to_string());
                break;
            case LIFE: showText(ui_kit::prop(sprite, "lifePoints").to_string()); break;
            case MONEY:
                if (owner) showText(ui_kit::prop(owner, "money").to_string());
                break;
            default: break;
        }
    }
}

void Counter::spriteIsDead(Node* sprite) {
    // Deaths of other units are ignored; only the one this counter watches hides it.
    if (!sprite || sprite != spriteObj.get()) return;
    // Dropped so that a later refresh does not read the dead unit through this reference.
    spriteObj.reset();
    set_visible(false);
}

void Counter::_on_Counter_gui_input(const mx::InputEventRef& event) {
    auto* mb = dynamic_cast<const mx::InputEventMouseButton*>(event.get());
    // Only the release of the left button counts as a click; presses, echoes and other kinds of
    // event end here.
    if (!mb || mb->button_index != mx::BUTTON_LEFT || mb->pressed || mb->is_echo()) return;
    emit_signal("_on_Click", Variant(this));
}
