// The province war demo's director; see ProvinceWarDemo.h.
#include "scenes/Demo/ProvinceWarDemo.h"

#include "engine/core/Clock.h"
#include "engine/core/Print.h"
#include "src/AppGames/ActorCore.h"
#include "src/AppGames/BellatroxVetera4X/UI_Screen_LevelStrategyMap.h"
#include "src/AppGames/Player.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_math.h"

// Strengthens the attacker, sends it after the target and reports what is left when the battle is
// over. Loading sets marching_, which lets _process renew the order; leaving the tree sets away_,
// and the next show of the scene takes that as a battle's end, stops the march and fills in the
// result. The armies are looked up by name at each use, so no pointer to them is kept between
// calls.
MX_REGISTER_CLASS(ProvinceWarDemo)

void ProvinceWarDemo::_bind(mx::ClassBinder<ProvinceWarDemo>& b) {
    b.property("autoplay", &ProvinceWarDemo::autoplay);
    b.property("seed", &ProvinceWarDemo::seed);
    b.property("attacker", &ProvinceWarDemo::attacker);
    b.property("target", &ProvinceWarDemo::target);
    b.property("battlesReturned", &ProvinceWarDemo::battlesReturned);
    b.property("resultText", &ProvinceWarDemo::resultText);
    b.method("_on_Scene_Loaded", &ProvinceWarDemo::_on_Scene_Loaded);
    b.method("_on_Scene_Show", &ProvinceWarDemo::_on_Scene_Show);
    b.method("battleResultText", &ProvinceWarDemo::battleResultText);
    b.process(&ProvinceWarDemo::_process);
    b.exit_tree(&ProvinceWarDemo::_exit_tree);
}

namespace {

mx::Node* unit_named(global_var* g, const mx::String& name) {
    mx::Node* box = g ? g->unitArmyNodeContainer.get() : nullptr;
    return box ? box->get_node(name) : nullptr;
}

// Pairs of a unit template and the army list it joins; a pair that stands twice recruits two of
// that unit.
const char* const RECRUITS[][2] = {
    {"scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Infantry", "UnitsInfantry"},
    {"scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Infantry", "UnitsInfantry"},
    {"scenes/AppGames/Bellatrox/BellatroxVetera4X/Recruits/Scene_Recruit_Cavalry", "UnitsCavalry"},
};

}  // namespace

void ProvinceWarDemo::_on_Scene_Loaded() {
    // Comes before the autoplay test, so the random sequence restarts in a hand-played game too.
    math()->seed(seed);
    if (!autoplay) return;
    global_var* g = get_global_var();
    auto* screen = dynamic_cast<UI_Screen_LevelStrategyMap*>(g ? g->userInterface.get() : nullptr);
    mx::Node* army = unit_named(g, attacker);
    ActorCore* a = ActorCore::of(army);
    auto* owner = a ? dynamic_cast<Player*>(a->getOwnerPlayer()) : nullptr;
    // A screen can only come from a non-null g, so this test also covers the use of g in the loop
    // below.
    if (!screen || !owner) return;
    for (const auto& r : RECRUITS)
        screen->addUnitToArmy(dynamic_cast<mx::Node*>(g->getClassTemplateFromShareMem(r[0]).to_object()), army, r[1], owner);
    marching_ = true;
    next_ms_ = mx::Clock::system_time_msecs() + 500;
}

void ProvinceWarDemo::_process(double) {
    if (!marching_ || mx::Clock::system_time_msecs() < next_ms_) return;
    // The order is renewed about once a second, so the march follows a target that moves. The due
    // time is set before the pause test, so a paused game is looked at again a second later, not
    // on the next frame.
    next_ms_ = mx::Clock::system_time_msecs() + 1000;
    global_var* g = get_global_var();
    if (!g || g->GAME_PAUSE) return;
    ActorCore* a = ActorCore::of(unit_named(g, attacker));
    ActorCore* t = ActorCore::of(unit_named(g, target));
    if (!a || !t || !a->isAliveUnit() || !t->isAliveUnit()) {
        marching_ = false;
        return;
    }
    a->setTargetPos(t->position_value());
}

mx::String ProvinceWarDemo::battleResultText() const {
    global_var* g = get_global_var();
    mx::String text = "After the battle\n\n";
    if (!g || !g->playersNodeContainer.get()) return text;
    for (mx::Node* p : g->playersNodeContainer->get_children())
        if (auto* pl = dynamic_cast<Player*>(p)) text += pl->get_name() + ": " + std::to_string(pl->gamePoints) + " points\n";
    text += "\n";
    for (const mx::String& name : {attacker, target}) {
        ActorCore* a = ActorCore::of(unit_named(g, name));
        if (!a || !a->isAliveUnit()) {
            text += name + ": lost\n";
            continue;
        }
        text += name + ":";
        // A list with one horseman adds " UnitsCavalry 1"; a list that is absent or no dictionary
        // adds nothing, so a living army may show just its name and a colon.
        for (const char* list : {"UnitsInfantry", "UnitsArcher", "UnitsCavalry"})
            if (mx::Variant v = a->data_dict.get(list); v.is_dictionary())
                text += mx::String(" ") + list + " " + std::to_string(v.to_dictionary().size());
        text += "\n";
    }
    return text;
}

void ProvinceWarDemo::_on_Scene_Show() {
    global_var* g = get_global_var();
    // Showing the scene before it has ever left the tree is no battle's end and is passed over.
    // Clearing away_ next makes one return count once.
    if (!g || !away_) return;
    away_ = marching_ = false;
    ++battlesReturned;
    resultText = battleResultText();
    mx::print_line("ProvinceWarDemo: " + resultText);
    if (mx::Node* report = g->reportWindow.get()) {
        g->uxModalMode = true;
        report->call("setText", resultText);
        report->call("show");
    }
}
