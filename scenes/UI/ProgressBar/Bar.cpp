// The progress bar: binding, polling and the refresh of its value.
#include "scenes/UI/ProgressBar/Bar.h"

#include <cmath>

#include "engine/core/Print.h"
#include "engine/ui/Label.h"
#include "engine/ui/Range.h"
#include "engine/ui/TextureProgress.h"
#include "src/global_var.h"

using mx::String;
using mx::Variant;
using mx::print_line;
using namespace ui_kit;

// Shows one number, such as points, life, money or game time, as a label and a filled bar. At
// ready it binds to a player, a sprite or a map cell; afterwards `_process()` calls `updateUI()`
// whenever the delay has passed. `updateUI()` picks the source from the bound object and
// `attributeMonitor`, and passes the number through `show_value()`. The limits set by
// `setMinMaxValues()` serve both the range warning and the test for a full bar.
MX_REGISTER_CLASS(Bar)
void Bar::_bind(mx::ClassBinder<Bar>& b) {
    b.ready(&Bar::_ready);
    b.process(&Bar::_process);
    b.property("POINTS", &Bar::k_<POINTS>);
    b.property("LIFE", &Bar::k_<LIFE>);
    b.property("MONEY", &Bar::k_<MONEY>);
    b.property("PRODUCTION", &Bar::k_<PRODUCTION>);
    b.property("GAMESESSIONTIME", &Bar::k_<GAMESESSIONTIME>);
    b.property("CUSTOM_METHOD", &Bar::k_<CUSTOM_METHOD>);
    b.property("disabled", &Bar::disabled);
    b.property("label", &Bar::getLabel, &Bar::setLabel);
    b.property("CLOCK_UPDATE_TIMEDELAY", &Bar::CLOCK_UPDATE_TIMEDELAY);
    b.property("playerName", &Bar::playerName);
    b.property("spriteName", &Bar::spriteName);
    b.property("attributeMonitor", &Bar::attributeMonitor);
    b.property("customMethod", &Bar::customMethod);
    b.property("attributeMinValue", &Bar::attributeMinValue);
    b.property("attributeMaxValue", &Bar::attributeMaxValue);
    b.property("playerObj", &Bar::playerObj);
    b.property("spriteObj", &Bar::spriteObj);
    b.property("mapCellObj", &Bar::mapCellObj);
    b.property("customNodeObj", &Bar::customNodeObj);
    b.method("setMinMaxValues", &Bar::setMinMaxValues);
    b.method("startMonitor", &Bar::startMonitor);
    b.method("stopMonitor", &Bar::stopMonitor);
    b.method("isRunningMonitor", &Bar::isRunningMonitor);
    b.method("updateUI", &Bar::updateUI);
    b.method("update", &Bar::update);
    b.method("setLabel", &Bar::setLabel);
    b.method("getLabel", &Bar::getLabel);
    b.method("spriteIsDead", &Bar::spriteIsDead);
    b.signal("_on_Bar_Completed");
}

namespace {
mx::Node* map_node() {
    global_var* g = gv();
    return g ? g->map.get() : nullptr;
}
}  // namespace

void Bar::_ready() {
    if (auto* tp = dynamic_cast<mx::TextureProgress*>(node_TextureProgress())) {
        // Plain pictures drawn here when the scene gives none.
        if (!tp->get_under_texture()) tp->set_under_texture(solid_texture(8, 8, mx::Color(0.15, 0.15, 0.15, 1)));
        if (!tp->get_progress_texture()) tp->set_progress_texture(solid_texture(8, 8, mx::Color(0.2, 0.8, 0.25, 1)));
        tp->set_nine_patch_stretch(true);
    }
    // Carries the configured limits over to the bar's range before the first refresh.
    setMinMaxValues(attributeMinValue, attributeMaxValue);
    mx::Node* map = map_node();
    // One binding is chosen, in this order: player name, sprite name, then the parent by its type.
    // Names are looked up only here, so changing one later does not rebind the bar.
    if (!playerName.empty()) {
        playerObj = call_if(map, "getPlayerFromName", {playerName});
    } else if (!spriteName.empty()) {
        spriteObj = call_if(map, "getSpriteFromName", {spriteName});
    } else if (mx::Node* parent = get_parent()) {
        String type = call_if(parent, "getType").to_string();
        if (type == "Sprite") spriteObj = Variant(parent);
        else if (type == "MapCell") mapCellObj = Variant(parent);
    }
    // Paired with the leave call in `spriteIsDead()`.
    join_dead_listeners(this);
}

void Bar::_process(double) {
    if (disabled || !is_visible()) return;
    global_var* g = gv();
    // The time stamp does not move during a pause, so the first frame after a long one can refresh
    // at once.
    if (g && (g->GAME_PAUSE || g->GAME_END)) return;
    // A negative delay turns polling off; direct calls of `updateUI()` still work.
    if (CLOCK_UPDATE_TIMEDELAY < 0) return;
    int64_t now = now_msec();
    // With a delay of 500 and a last refresh at 10000, the next comes on the first frame at or
    // after 10500. A delay of 0 refreshes on each frame that gets this far.
    if (now - timeLastUpdate >= CLOCK_UPDATE_TIMEDELAY) {
        timeLastUpdate = now;
        updateUI();
    }
}

void Bar::setMinMaxValues(const Variant& minValue, const Variant& maxValue) {
    // Refused limits leave the earlier ones in force.
    if (!minValue.is_num() || !maxValue.is_num() || !std::isfinite(minValue.to_real()) ||
        !std::isfinite(maxValue.to_real())) {
        print_line(log_prefix(this) + "Bar:setMinMaxValues: not numbers " + minValue.to_string() + ", " +
                   maxValue.to_string());
        return;
    }
    double lo = minValue.to_real(), hi = maxValue.to_real();
    if (hi < lo) {
        print_line(log_prefix(this) + "Bar:setMinMaxValues: maximum " + maxValue.to_string() +
                   " below minimum, using the minimum");
        // A minimum of 10 with a maximum of 5 becomes 10..10.
        hi = lo;
    }
    // Kept here as well as in the range, because `show_value()` and `updateUI()` compare against
    // these fields.
    attributeMinValue = lo;
    attributeMaxValue = hi;
    if (auto* r = dynamic_cast<mx::Range*>(node_TextureProgress())) {
        r->set_min(lo);
        r->set_max(hi);
    }
}

void Bar::startMonitor() {
    // -1 means that counting has not begun; the next game-time refresh sets the start, so the
    // count restarts from 0.
    timeGameSessionStart = -1;
    disabled = false;
    show();
}

void Bar::stopMonitor() {
    timeGameSessionStart = -1;
    disabled = true;
    hide();
}

bool Bar::isRunningMonitor() const { return is_visible() && !disabled; }

// Refreshes nothing itself: it ages the last refresh so that a coming `_process()` finds the delay
// passed, still subject to the pause, visibility and `disabled` tests.
void Bar::update() { timeLastUpdate = 0; }

void Bar::setLabel(const Variant& value) {
    if (value.is_nil()) return;
    if (auto* l = get_node_as<mx::Label>("Count/Background/Label")) l->set_text(clean_text(value.to_string()));
}

String Bar::getLabel() const {
    auto* l = get_node_as<mx::Label>("Count/Background/Label");
    return l ? l->get_text() : String();
}

void Bar::spriteIsDead(const Variant& sprite) {
    // Deaths of other sprites are ignored. The null test comes first because with no sprite bound
    // two nulls would match.
    if (!sprite.to_object() || sprite.to_object() != spriteObj.to_object()) return;
    leave_dead_listeners(this);
    spriteObj = Variant();
    // Hiding also ends the polling, since `_process()` skips a hidden bar.
    hide();
}

Variant Bar::owner_of(const Variant& actor) const { return prop(actor, "ownerPlayer"); }

void Bar::show_value(const Variant& value) {
    // Tested before the conversion to an integer, which has no meaningful result for NaN or
    // infinity; the old display stays.
    if (!value.is_num() || !std::isfinite(value.to_real())) {
        log_.print("nan", log_prefix(this) + "Bar:updateUI: not a number: " + value.to_string());
        return;
    }
    int64_t v = value.to_int();
    if (double(v) < attributeMinValue || double(v) > attributeMaxValue)
        log_.print("range", log_prefix(this) + "Bar:updateUI: value " + std::to_string(v) + " outside " +
                                Variant(attributeMinValue).to_string() + ".." +
                                Variant(attributeMaxValue).to_string() + ", held within it");
    // The label gets the number as it is, even when it lies outside the limits.
    if (auto* n = get_node_as<mx::Label>("Count/Background/Number")) n->set_text(std::to_string(v));
    if (auto* r = dynamic_cast<mx::Range*>(node_TextureProgress())) r->set_value(double(v));
}

void Bar::updateUI() {
    // An object without `isAliveUnit` counts as alive; a null one does not.
    auto alive = [](const Variant& o) {
        mx::Object* obj = o.to_object();
        if (!obj) return false;
        return !obj->has_method("isAliveUnit") || obj->call("isAliveUnit").to_bool();
    };
    // Game time needs no bound object, so it is tested before the player, sprite and cell.
    if (attributeMonitor == GAMESESSIONTIME) {
        global_var* g = gv();
        mx::Node* session = g ? g->gameSession.get() : nullptr;
        if (!session) {
            log_.print("session", log_prefix(this) + "Bar:updateUI: game time needs a game session");
        } else {
            Variant stepV = prop(session, "timeProgressionStepTriggerMs");
            // A step that is missing or not a number falls back to 10000; zero and negative steps
            // are stopped below, before the division.
            int64_t step = stepV.is_num() ? stepV.to_int() : 10000;
            if (step <= 0) {
                log_.print("step", log_prefix(this) + "Bar:updateUI: game-time step " + stepV.to_string() +
                                       " is not positive");
            } else {
                int64_t now = now_msec();
                if (timeGameSessionStart == -1) timeGameSessionStart = now;
                // Whole steps since the first refresh: with a step of 10000, a start at 5000 and
                // the time at 30000, 25000 / 10000 shows 2.
                show_value(Variant((now - timeGameSessionStart) / step));
            }
        }
    } else if (playerObj.to_object() && prop(playerObj, "playThisGame").to_bool()) {
        // A player has no life value here, so LIFE shows 0; PRODUCTION leaves the display
        // unchanged.
        if (attributeMonitor == POINTS) show_value(prop(playerObj, "gamePoints"));
        else if (attributeMonitor == LIFE) show_value(Variant(0));
        else if (attributeMonitor == MONEY) show_value(prop(playerObj, "money"));
    } else if (alive(spriteObj)) {
        // Points and money belong to the sprite's owner; without an owner the last value stays.
        Variant owner = owner_of(spriteObj);
        if (attributeMonitor == POINTS) {
            if (owner.to_object()) show_value(prop(owner, "gamePoints"));
        } else if (attributeMonitor == LIFE) {
            show_value(prop(spriteObj, "lifePoints"));
        } else if (attributeMonitor == MONEY) {
            if (owner.to_object()) show_value(prop(owner, "money"));
        } else if (attributeMonitor == PRODUCTION) {
            show_value(prop(spriteObj, "productionProgress"));
        }
    } else if (alive(mapCellObj)) {
        // A cell offers only its owner's points and its own production; other choices leave the
        // display unchanged.
        Variant owner = owner_of(mapCellObj);
        if (attributeMonitor == POINTS) {
            if (owner.to_object()) show_value(prop(owner, "gamePoints"));
        } else if (attributeMonitor == PRODUCTION) {
            show_value(prop(mapCellObj, "productionProgress"));
        }
    } else if (attributeMonitor == CUSTOM_METHOD) {
        // Reached only when no playing player, live sprite or live cell is bound, as those
        // branches come first.
        mx::Object* node = customNodeObj.to_object();
        if (node && !customMethod.empty() && node->has_method(customMethod))
            show_value(node->call(customMethod));
        else
            log_.print("method", log_prefix(this) + "Bar:updateUI: no custom method \"" + customMethod + "\"" +
                                     (node ? String(" on ") + node->get_class() : String(" (no custom node)")));
    }
    auto* r = dynamic_cast<mx::Range*>(node_TextureProgress());
    // Tested on each call, even if no new value was shown, so a bar that stays full raises the
    // signal at every refresh. Listeners must accept repeats.
    if (r && r->get_value() >= attributeMaxValue) {
        r->set_value(attributeMaxValue);
        emit_signal("_on_Bar_Completed");
    }
}
