// The pet's body clock: ready, the per-frame evaluation of needs, waste, growth and death,
// the setters that items and cells call, the humour icon, the bars and the state.
#include "src/AppGames/TopDown_Ludorium/AI_PetFriend/Behavior_AI_PrimaryNeedsHumor.h"

#include <algorithm>
#include <array>

#include "engine/audio/ResourcePreloader.h"
#include "engine/canvas/Sprite2D.h"
#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "src/AppGames/ActorCore.h"
#include "src/global_var.h"

using mx::Dictionary;
using mx::Node;
using mx::String;
using mx::Variant;

namespace {

// Every stamp of this class and every difference taken from one uses this clock; a stamp from
// another source would make the waits meaningless.
int64_t now_ms() { return mx::Clock::system_time_msecs(); }

// The setters an item's or a cell's collision setting may name.
constexpr std::array<const char*, 5> SETTERS = {"setLastEatTimeSec", "setLastDrinkTimeSec", "setLastSleepTimeSec",
                                                "setLastLoveTimeSec", "setLastEnergyTimeSec"};

void set_shown(Node* n, bool on) {
    if (n && n->has_property("visible")) n->set("visible", on);
}

// The state's clock keys with their fields.
using Clock = int64_t Behavior_AI_PrimaryNeedsHumor::*;
// One row serves three places: the property binding, get_state and set_state. The two waste clocks
// are not in the table; they are bound as properties separately and the state does not carry them.
constexpr std::array<std::pair<const char*, Clock>, 7> STATE_CLOCKS = {{
    {"clock_lastAction_ms", &Behavior_AI_PrimaryNeedsHumor::clock_lastAction_ms},
    {"clock_lastEat_ms", &Behavior_AI_PrimaryNeedsHumor::clock_lastEat_ms},
    {"clock_lastDrink_ms", &Behavior_AI_PrimaryNeedsHumor::clock_lastDrink_ms},
    {"clock_lastSleep_ms", &Behavior_AI_PrimaryNeedsHumor::clock_lastSleep_ms},
    {"clock_lastLove_ms", &Behavior_AI_PrimaryNeedsHumor::clock_lastLove_ms},
    {"clock_lastEnergy_ms", &Behavior_AI_PrimaryNeedsHumor::clock_lastEnergy_ms},
    {"clock_lastGrowUp_ms", &Behavior_AI_PrimaryNeedsHumor::clock_lastGrowUp_ms},
}};

}  // namespace

MX_REGISTER_CLASS(Behavior_AI_PrimaryNeedsHumor)

void Behavior_AI_PrimaryNeedsHumor::_bind(mx::ClassBinder<Behavior_AI_PrimaryNeedsHumor>& b) {
    using B = Behavior_AI_PrimaryNeedsHumor;
    b.property("disabled", &B::disabled);
    b.property("timeTriggerMs", &B::timeTriggerMs);
    b.property("use_bar1_node", &B::use_bar1_node);
    b.property("use_bar2_node", &B::use_bar2_node);
    b.property("use_bar3_node", &B::use_bar3_node);
    b.property("use_bar4_node", &B::use_bar4_node);
    b.property("use_bar5_node", &B::use_bar5_node);
    b.property("MsConversionScale", &B::MsConversionScale);
    b.property("timeTrigger_lastDrink", &B::timeTrigger_lastDrink);
    b.property("timeTrigger_lastEat", &B::timeTrigger_lastEat);
    b.property("timeTrigger_lastSleep", &B::timeTrigger_lastSleep);
    b.property("timeTrigger_lastLove", &B::timeTrigger_lastLove);
    b.property("timeTrigger_lastEnergy", &B::timeTrigger_lastEnergy);
    b.property("timeTrigger_lastSolidWaste", &B::timeTrigger_lastSolidWaste);
    b.property("timeTrigger_lastLiquidWaste", &B::timeTrigger_lastLiquidWaste);
    b.property("timeTrigger_growUp", &B::timeTrigger_growUp);
    b.property("timeTrigger_Die", &B::timeTrigger_Die);
    b.property("SolidWasteClass", &B::SolidWasteClass);
    b.property("LiquidWasteClass", &B::LiquidWasteClass);
    b.property("state_humor", &B::state_humor);
    for (const auto& [key, field] : STATE_CLOCKS) b.property(key, field);
    b.property("clock_lastSolidWaste_ms", &B::clock_lastSolidWaste_ms);
    b.property("clock_lastLiquidWaste_ms", &B::clock_lastLiquidWaste_ms);
    b.ready(&B::_ready);
    b.process(&B::_process);
    b.method("_on_Collision", &B::_on_Collision);
    b.method("_on_actionHumorChanged", &B::_on_actionHumorChanged);
    b.method("_on_SelectSprite", &B::_on_SelectSprite);
    b.method("_on_DeselectSprite", &B::_on_DeselectSprite);
    b.method("getLastEatTimeMs", &B::getLastEatTimeMs);
    b.method("getLastDrinkTimeMs", &B::getLastDrinkTimeMs);
    b.method("getLastSleepTimeMs", &B::getLastSleepTimeMs);
    b.method("getLastLoveTimeMs", &B::getLastLoveTimeMs);
    b.method("getLastEnergyTimeMs", &B::getLastEnergyTimeMs);
    b.method("getLastEatTimeToMax", &B::getLastEatTimeToMax);
    b.method("getLastDrinkTimeToMax", &B::getLastDrinkTimeToMax);
    b.method("getLastSleepTimeToMax", &B::getLastSleepTimeToMax);
    b.method("getLastLoveTimeToMax", &B::getLastLoveTimeToMax);
    b.method("getLastEnergyTimeToMax", &B::getLastEnergyTimeToMax);
    b.method("getAgeSec", &B::getAgeSec);
    // _on_Collision calls these five by name through callv, so the bound names must match the
    // texts in SETTERS.
    b.method("setLastEatTimeSec", &B::setLastEatTimeSec, {Variant()});
    b.method("setLastDrinkTimeSec", &B::setLastDrinkTimeSec, {Variant()});
    b.method("setLastSleepTimeSec", &B::setLastSleepTimeSec, {Variant()});
    b.method("setLastLoveTimeSec", &B::setLastLoveTimeSec, {Variant()});
    b.method("setLastEnergyTimeSec", &B::setLastEnergyTimeSec, {Variant()});
    b.method("get_state", &B::get_state);
    b.method("set_state", &B::set_state);
    b.method("_on_ProduceWaste", &B::_on_ProduceWaste);
    b.method("_on_GrowUpEffect", &B::_on_GrowUpEffect);
    b.method("getActor", &B::getActor);
    b.signal("_on_primaryNeeds_Eat", {"sprite", "delayMs"});
    b.signal("_on_primaryNeeds_Drink", {"sprite", "delayMs"});
    b.signal("_on_primaryNeeds_Sleep", {"sprite", "delayMs"});
    b.signal("_on_primaryNeeds_Love", {"sprite", "delayMs"});
    b.signal("_on_primaryNeeds_Energy", {"sprite", "delayMs"});
    // Shares its name with the method bound above: the method makes the waste and then emits this
    // signal.
    b.signal("_on_ProduceWaste", {"sprite", "delayMs"});
    b.signal("_on_primaryGrowUp", {"sprite", "ageMs"});
    b.signal("_on_primaryDie", {"sprite"});
}

// ---- ready and the frame ------------------------------------------------------------------

void Behavior_AI_PrimaryNeedsHumor::_ready() {
    Node* p = get_parent();
    // Stays null for any other parent. core() then gives null too, and _process returns before it
    // reaches evaluate.
    actor_ = (ActorCore::of(p) && p->is_class("KinematicBody2D")) ? p : nullptr;
    if (!actor_.get())
        mx::print_line(get_name() + ": the parent is not a kinematic-body actor; the pet's clock stays idle");
    barGroup_ = get_node("BarGroup");
    humorSprite_ = get_node("HumorSprite");
    pictures_ = get_node("ResourcePreloader");
    // The bars stay hidden until the pet is selected; _on_SelectSprite and _on_DeselectSprite
    // switch the whole group.
    set_shown(barGroup_.get(), false);
    const std::array<std::pair<const char*, bool>, 5> bars = {
        {{"Bar", use_bar1_node}, {"Bar2", use_bar2_node}, {"Bar3", use_bar3_node}, {"Bar4", use_bar4_node},
         {"Bar5", use_bar5_node}}};
    // Matched to `bars` by index. The fifth bar runs to the length of life, not to the energy
    // period. The values are in the unscaled units of the trigger settings, the same units toMax
    // returns.
    const std::array<int64_t, 5> maxima = {timeTrigger_lastEat, timeTrigger_lastDrink, timeTrigger_lastSleep,
                                           timeTrigger_lastLove, timeTrigger_Die};
    for (size_t i = 0; i < bars.size(); ++i) {
        Node* bar = barGroup_.get() ? barGroup_->get_node(bars[i].first) : nullptr;
        if (!bar) continue;
        // The bar's flag is the opposite of the setting: use_bar2_node = false gives "Bar2"
        // disabled = true and hides it.
        if (bar->has_property("disabled")) bar->set("disabled", !bars[i].second);
        set_shown(bar, bars[i].second);
        if (bar->has_method("setMinMaxValues")) bar->call("setMinMaxValues", Variant(0), Variant(maxima[i]));
    }
    state_humor = HUMOR_NEUTRAL;
    set_shown(humorSprite_.get(), false);
}

// Looked up on each call instead of being stored, because the actor can be freed while this node
// still refers to it.
ActorCore* Behavior_AI_PrimaryNeedsHumor::core() const { return ActorCore::of(actor_.get()); }

// A stamp of 0 means the clock has not started. Without this case the whole system time would
// count as waiting and the bars would read empty before the first frame.
int64_t Behavior_AI_PrimaryNeedsHumor::since(int64_t stamp) const { return stamp == 0 ? 0 : now_ms() - stamp; }

void Behavior_AI_PrimaryNeedsHumor::_process(double) {
    global_var* g = get_global_var();
    // A pause stops only the evaluation. The stamps are not moved, so the paused time counts as
    // waiting once the game goes on.
    if (g && (g->GAME_PAUSE || g->GAME_END)) return;
    ActorCore* c = core();
    if (disabled || !c || c->disabled || !c->isAliveUnit()) {
        // Nothing in this method shows the icon again; that happens at the next humour change.
        set_shown(humorSprite_.get(), false);
        return;
    }
    const int64_t now = now_ms();
    // Runs on the first active frame, or after a restore that left this stamp at 0. All nine
    // clocks start together at the present moment, so no need is due at once.
    if (clock_lastAction_ms == 0) {
        clock_lastAction_ms = clock_lastEat_ms = clock_lastDrink_ms = clock_lastSleep_ms = clock_lastLove_ms =
            clock_lastEnergy_ms = clock_lastSolidWaste_ms = clock_lastLiquidWaste_ms = clock_lastGrowUp_ms = now;
    }
    // Limits the work to one evaluation per period: with timeTriggerMs = 1000 and 60 frames a
    // second, about 59 of 60 frames end here.
    if (now - clock_lastAction_ms < timeTriggerMs) return;
    // Set to the present and not advanced by one period, so a long gap between frames leads to one
    // evaluation and not to a series catching up.
    clock_lastAction_ms = now;
    evaluate(now);
}

// Checks the needs, then waste, growth and death. A need only sends its signal and keeps its
// clock, so the signal repeats at each evaluation until a setter restarts the wait; waste and
// growth restart their own clocks here.
void Behavior_AI_PrimaryNeedsHumor::evaluate(int64_t now) {
    Node* actor = actor_.get();
    const Variant me(actor);
    // The stamps are copied before any signal goes out. If a handler of the eat signal restarts
    // the drink clock, this round still judges drinking by the old stamp and the change counts
    // from the next one.
    const std::array<std::tuple<const char*, int64_t, int64_t>, 5> needs = {{
        {"_on_primaryNeeds_Eat", clock_lastEat_ms, timeTrigger_lastEat},
        {"_on_primaryNeeds_Drink", clock_lastDrink_ms, timeTrigger_lastDrink},
        {"_on_primaryNeeds_Sleep", clock_lastSleep_ms, timeTrigger_lastSleep},
        {"_on_primaryNeeds_Love", clock_lastLove_ms, timeTrigger_lastLove},
        {"_on_primaryNeeds_Energy", clock_lastEnergy_ms, timeTrigger_lastEnergy},
    }};
    for (const auto& [event, stamp, period] : needs) {
        const int64_t waited = now - stamp;
        if (waited >= scaled(period)) emit_signal(event, me, Variant(waited));
        if (!actor_.get()) return;  // a handler freed the pet
    }
    if (now - clock_lastSolidWaste_ms >= scaled(timeTrigger_lastSolidWaste)) {
        _on_ProduceWaste(actor, now - clock_lastSolidWaste_ms, WASTE_SOLID);
        // Restarted from now, so after three periods without an evaluation the pet leaves one
        // waste, not three.
        clock_lastSolidWaste_ms = now;
    }
    if (now - clock_lastLiquidWaste_ms >= scaled(timeTrigger_lastLiquidWaste)) {
        _on_ProduceWaste(actor, now - clock_lastLiquidWaste_ms, WASTE_LIQUID);
        clock_lastLiquidWaste_ms = now;
    }
    // Waste signals run handlers as well, and these may have removed the actor, so the core is
    // looked up again before its age is read.
    ActorCore* c = core();
    if (!c) return;
    if (now - clock_lastGrowUp_ms >= scaled(timeTrigger_growUp)) {
        // Read once, so that the picture's size and the signal are based on the same age.
        const int64_t age = c->getAgeMs();
        _on_GrowUpEffect(actor, age);
        emit_signal("_on_primaryGrowUp", me, Variant(age));
        clock_lastGrowUp_ms = now;
    }
    // Looked up anew because growth handlers have run in between. Death is only announced here;
    // the signal repeats at each evaluation while the actor still counts as alive and has passed
    // the limit.
    if (core() && core()->getAgeMs() >= scaled(timeTrigger_Die)) emit_signal("_on_primaryDie", me);
}

// ---- waste and growth ---------------------------------------------------------------------

void Behavior_AI_PrimaryNeedsHumor::_on_ProduceWaste(Node* sprite, int64_t delayMs, int64_t code) {
    // Any code other than WASTE_SOLID is treated as liquid.
    const String& path = code == WASTE_SOLID ? SolidWasteClass : LiquidWasteClass;
    global_var* g = get_global_var();
    // With no scene set nothing is made, but the signal at the end is still sent, so listeners
    // learn of the waste either way.
    if (!path.empty()) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(path);
        Node* waste = packed ? packed->instance() : nullptr;
        if (!waste) {
            mx::print_line(get_name() + ":_on_ProduceWaste: the waste scene " + path + " does not load");
        } else {
            ActorCore* c = ActorCore::of(sprite);
            // Owner, maker and position are set before add_child, so they are in place when the
            // waste enters the tree.
            if (c) waste->set("ownerPlayer", c->ownerPlayer);
            waste->set("sprite_owner", Variant(sprite));
            if (sprite && sprite->has_property("position")) waste->set("position", sprite->get("position"));
            const String type = ActorCore::kind_of(waste);
            // Waste of the kind "Object" goes among the items and any other kind among the units.
            // If that container is not there, the pet's own parent takes it.
            Node* container = g ? (type == "Object" ? g->objectsNodeContainer.get() : g->unitArmyNodeContainer.get())
                                : nullptr;
            if (!container && sprite) container = sprite->get_parent();
            if (container) container->add_child(waste);
            const String debug = waste->has_method("toStringDebug") ? waste->call("toStringDebug").to_string()
                                                                     : waste->get_name();
            mx::print_line(get_name() + ":_on_ProduceWaste:" + debug);
            // Without a parent nothing else would release the new node. It is freed only after the
            // debug text has been read from it.
            if (!container) waste->free();
        }
    }
    emit_signal("_on_ProduceWaste", Variant(sprite), Variant(delayMs));
}

void Behavior_AI_PrimaryNeedsHumor::_on_GrowUpEffect(Node* sprite, int64_t ageMs) {
    ActorCore* c = ActorCore::of(sprite);
    Node* picture = c ? c->node_animatedSprite.get() : nullptr;
    if (!picture || !picture->has_property("scale")) return;
    const mx::Vector2 s = picture->get("scale").to_vector2();
    // The picture grows only while it is below full size. At (1, 1) the method stops here, and a
    // picture set larger, such as 1.5 wide, keeps its scale.
    if (!(s.x < 1 || (s.x == 1 && s.y < 1))) return;
    // The share of life already lived: an age of 30000 ms with MsConversionScale = 1000 and
    // timeTrigger_Die = 60 gives 30 / 60 = 0.5. The casts keep integer division from cutting this
    // to 0. Without a length of life the pet gets full size.
    double factor = timeTrigger_Die > 0 ? (double(ageMs) / double(MsConversionScale)) / double(timeTrigger_Die) : 1.0;
    // Keeps a young pet visible and an old one at normal size: 0.1 becomes 0.2, and 1.3 becomes
    // 1.0.
    factor = std::clamp(factor, 0.2, 1.0);
    picture->set("scale", mx::Vector2(mx::real_t(factor), mx::real_t(factor)));
    mx::print_line(Variant(ageMs / 1000).to_string() + " sec of life");
    mx::print_line(Variant(factor).to_string() + " part counter to zero.");
}

// ---- the bars' getters and the setters ----------------------------------------------------

int64_t Behavior_AI_PrimaryNeedsHumor::toMax(const char* bar, int64_t period, int64_t stamp) const {
    // What is left of a need, counting down. With a maximum of 100, a scale of 1000 and a stamp 30
    // seconds old, 30 units have passed and 70 remain; after 150 seconds the result stays at 0.
    // The bar's own maximum wins over the period when the bar exists.
    double max = double(period);
    if (Node* b = barGroup_.get() ? barGroup_->get_node(bar) : nullptr; b && b->has_property("attributeMaxValue"))
        max = b->get("attributeMaxValue").to_real();
    // Part units are dropped, so 1999 ms at a scale of 1000 is one unit. A scale of 0 or less
    // would break the division and counts as no time passed.
    const int64_t units = MsConversionScale > 0 ? since(stamp) / MsConversionScale : 0;
    return std::max<int64_t>(0, int64_t(max) - units);
}

int64_t Behavior_AI_PrimaryNeedsHumor::getLastEatTimeToMax() const {
    return toMax("Bar", timeTrigger_lastEat, clock_lastEat_ms);
}
int64_t Behavior_AI_PrimaryNeedsHumor::getLastDrinkTimeToMax() const {
    return toMax("Bar2", timeTrigger_lastDrink, clock_lastDrink_ms);
}
int64_t Behavior_AI_PrimaryNeedsHumor::getLastSleepTimeToMax() const {
    return toMax("Bar3", timeTrigger_lastSleep, clock_lastSleep_ms);
}
int64_t Behavior_AI_PrimaryNeedsHumor::getLastLoveTimeToMax() const {
    return toMax("Bar4", timeTrigger_lastLove, clock_lastLove_ms);
}
int64_t Behavior_AI_PrimaryNeedsHumor::getLastEnergyTimeToMax() const {
    // Uses the period directly and reads no bar, since the fifth bar's maximum is the length of
    // life.
    const int64_t units = MsConversionScale > 0 ? since(clock_lastEnergy_ms) / MsConversionScale : 0;
    return std::max<int64_t>(0, timeTrigger_lastEnergy - units);
}
int64_t Behavior_AI_PrimaryNeedsHumor::getAgeSec() const {
    ActorCore* c = core();
    return c ? c->getAgeSec() : 0;
}

// The argument is ignored and, in spite of the name, the stamp is in milliseconds. A call restarts
// the whole wait however much or little was eaten; the four setters below work the same way for
// their needs.
void Behavior_AI_PrimaryNeedsHumor::setLastEatTimeSec(const Variant&) { clock_lastEat_ms = now_ms(); }
void Behavior_AI_PrimaryNeedsHumor::setLastDrinkTimeSec(const Variant&) { clock_lastDrink_ms = now_ms(); }
void Behavior_AI_PrimaryNeedsHumor::setLastSleepTimeSec(const Variant&) { clock_lastSleep_ms = now_ms(); }
void Behavior_AI_PrimaryNeedsHumor::setLastLoveTimeSec(const Variant&) { clock_lastLove_ms = now_ms(); }
void Behavior_AI_PrimaryNeedsHumor::setLastEnergyTimeSec(const Variant&) { clock_lastEnergy_ms = now_ms(); }

void Behavior_AI_PrimaryNeedsHumor::refreshBars() {
    if (Node* g = barGroup_.get(); g && g->has_method("update")) g->call("update");
}

// ---- handlers -----------------------------------------------------------------------------

void Behavior_AI_PrimaryNeedsHumor::_on_Collision(const Variant&, Node* collider, const Variant&) {
    if (!collider || !collider->has_method("getType")) return;
    const String type = collider->call("getType").to_string();
    // An item counts only when it is collectable; a map cell needs no such flag. Any other
    // collider is passed over without a message.
    const bool item = type == "Object" && collider->has_property("collectable") && collider->get("collectable").to_bool();
    if (!item && type != "MapCell") return;
    if (!collider->has_property("onCollision_CallCustomMethod")) return;
    const String method = collider->get("onCollision_CallCustomMethod").to_string();
    if (method.empty()) return;
    // The method name comes from the collider's own settings, and callv could reach other bound
    // methods, such as set_state, by that name. Only the names in SETTERS go through; others are
    // reported and dropped.
    if (std::find(SETTERS.begin(), SETTERS.end(), method) == SETTERS.end()) {
        mx::print_line(get_name() + ":_on_Collision: " + collider->get_name() + " names \"" + method +
                       "\", not one of the pet's setters: refused");
        return;
    }
    callv(method, mx::Array{collider->get("onCollision_CallCustomMethodParam")});
    // Updates the bars right after the setter, so they show the refilled need.
    refreshBars();
}

void Behavior_AI_PrimaryNeedsHumor::_on_actionHumorChanged(const Variant&, const Variant& humor) {
    // The humour's text is also the name of its picture in the preloader. A value that is not text
    // becomes the empty string, and the picture is then left as it was.
    state_humor = humor.is_string() ? humor.to_string() : String();
    Node* icon = humorSprite_.get();
    if (!icon) return;
    auto* holder = dynamic_cast<mx::ResourcePreloader*>(pictures_.get());
    if (auto* sprite = dynamic_cast<mx::Sprite2D*>(icon); sprite && holder && !state_humor.empty())
        sprite->set_texture(std::dynamic_pointer_cast<mx::Texture>(holder->get_resource(state_humor)));
    set_shown(icon, state_humor != HUMOR_NEUTRAL);
}

void Behavior_AI_PrimaryNeedsHumor::_on_SelectSprite(const Variant&) {
    // Shown before the update, so the bars refresh as part of a visible group.
    set_shown(barGroup_.get(), true);
    refreshBars();
}
void Behavior_AI_PrimaryNeedsHumor::_on_DeselectSprite(const Variant&) { set_shown(barGroup_.get(), false); }

// ---- state --------------------------------------------------------------------------------

Dictionary Behavior_AI_PrimaryNeedsHumor::get_state() {
    // Only the clock keys are rewritten; other keys that set_state merged in stay in the
    // dictionary and go out again with it.
    for (const auto& [key, field] : STATE_CLOCKS) data_dict[key] = this->*field;
    return data_dict;
}

void Behavior_AI_PrimaryNeedsHumor::set_state(const Dictionary& data) {
    // Merges every key, also those this class does not use, so they survive the next save. Clock
    // keys are checked only afterwards.
    for (const Variant& k : data.keys()) data_dict[k] = data[k];
    for (const auto& [key, field] : STATE_CLOCKS) {
        if (!data.has(key)) continue;
        const Variant& v = data[key];
        if (v.is_num()) {
            // The stamps are absolute times, so the time between saving and restoring counts as
            // waiting: a pet fed just before a save and restored an hour later has waited 3600000
            // ms.
            this->*field = v.to_int();
        } else {
            mx::print_line(get_name() + ":set_state: \"" + key + "\" is not a number (" + v.to_string() + "): kept");
        }
    }
    // The merge above also copied clock values that are not numbers. Writing the fields back
    // replaces them with the stamps that were kept, so dictionary and fields agree again.
    get_state();
}
