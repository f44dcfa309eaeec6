// The 3D demo level's walkers and fighters.
#include "scenes/Demo/Demo3D.h"

#include <cmath>

#include "src/AppGames/3D/Sprite3D.h"
#include "src/global_var.h"

using namespace mx;

MX_REGISTER_CLASS(Demo3D)

void Demo3D::_bind(ClassBinder<Demo3D>& b) {
    b.property("speed", &Demo3D::speed);
    b.ready(&Demo3D::_ready);
    b.physics_process(&Demo3D::_physics_process);
}

void Demo3D::_ready() {
    if (global_var* g = get_global_var()) g->GAME_PAUSE = false;
    Node* actors = get_node("World/Units");
    if (!actors) return;
    std::vector<Sprite3D*> fighters;
    for (int i = 0; i < actors->get_child_count(); ++i)
        if (auto* s = dynamic_cast<Sprite3D*>(actors->get_child(i))) {
            if (s->getOwnerPlayer()) fighters.push_back(s);
            else walkers_.push_back(s->get_instance_id());
        }
    for (Sprite3D* f : fighters) {
        Sprite3D* nearest = nullptr;
        for (Sprite3D* other : fighters)
            if (f->isEnemyOf(other) &&
                (!nearest || f->getPosition().distance_to(other->getPosition()) <
                                 f->getPosition().distance_to(nearest->getPosition())))
                nearest = other;
        if (nearest) f->setSpriteToAttack(Variant(nearest));
    }
}

// Runs before the actors' own steps (the level is above them), so each commits the walk set
// here. The velocity is set as a controller sets it, without the move verb's trace line.
void Demo3D::_physics_process(double) {
    for (ObjectID id : walkers_) {
        auto* s = dynamic_cast<Sprite3D*>(ObjectDB::get_instance(id));
        if (!s || !s->isAliveUnit()) continue;
        if (s->is_on_wall()) s->rotate_y(M_PI);
        s->velocity_vec.z = -speed;
    }
}
