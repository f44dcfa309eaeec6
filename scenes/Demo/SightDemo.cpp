// The sight demo's director; see SightDemo.h.
#include "scenes/Demo/SightDemo.h"

#include "src/AppGames/Sprite.h"
#include "src/global_var.h"

MX_REGISTER_CLASS(SightDemo)

void SightDemo::_bind(mx::ClassBinder<SightDemo>& b) {
    b.property("intruder_target", &SightDemo::intruder_target);
    b.method("_on_Scene_Loaded", &SightDemo::_on_Scene_Loaded);
    b.method("_on_Guard__on_LookAround_In", &SightDemo::_on_Guard__on_LookAround_In);
    b.method("_on_Guard__on_LookAround_Out", &SightDemo::_on_Guard__on_LookAround_Out);
    b.process(&SightDemo::_process);
}

namespace {
const mx::Color CALM(0.75, 0.75, 0.75, 1), ALERT(1, 0.85, 0, 1);
constexpr double SIGHT_RADIUS = 256;  // the fighter template's sight area
}  // namespace

Sprite* SightDemo::guard() const {
    global_var* g = get_global_var();
    mx::Node* units = g ? g->unitArmyNodeContainer.get() : nullptr;
    return units ? dynamic_cast<Sprite*>(units->get_node("Guard")) : nullptr;
}

// The scene's ActorsDemo node has built the map by now.
void SightDemo::_on_Scene_Loaded() {
    global_var* g = get_global_var();
    mx::Node* units = g ? g->unitArmyNodeContainer.get() : nullptr;
    if (auto* intruder = units ? dynamic_cast<Sprite*>(units->get_node("Intruder")) : nullptr)
        intruder->setTargetPos(intruder_target);
    update();
}

// Whatever comes or goes, the guard goes for the nearest enemy it still sees.
void SightDemo::_on_Guard__on_LookAround_In(mx::Node*) {
    if (Sprite* s = guard(); s && s->isAliveUnit()) s->actionLookAround_FindSpriteEnemy();
    update();
}

void SightDemo::_on_Guard__on_LookAround_Out(mx::Node* body) { _on_Guard__on_LookAround_In(body); }

// The line to the target follows both actors.
void SightDemo::_process(double) {
    if (Sprite* s = guard(); s && s->fkSpriteToAttack.to_object()) update();
}

void SightDemo::_draw() {
    Sprite* s = guard();
    if (!s) return;
    auto* target = dynamic_cast<Sprite*>(s->fkSpriteToAttack.to_object());
    const mx::Vector2 at = s->getPosition();
    draw_arc(at, SIGHT_RADIUS, 0, 6.283185307179586, 96, target ? ALERT : CALM, 3);
    if (target) draw_line(at, target->getPosition(), ALERT, 3);
}
