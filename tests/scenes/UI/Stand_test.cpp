// The stand-in's registration, shared by the widget tests of this program.
#include "tests/scenes/UI/WidgetFixture.h"

namespace ui_test {

// Publishes the fields and methods of Stand to the engine under string names, so that widgets can
// reach them by name without knowing the class. The strings must match what the widgets ask for.
MX_REGISTER_CLASS(Stand)
void Stand::_bind(mx::ClassBinder<Stand>& b) {
    b.property("gamePoints", &Stand::gamePoints);
    b.property("money", &Stand::money);
    b.property("lifePoints", &Stand::lifePoints);
    b.property("playThisGame", &Stand::playThisGame);
    b.property("ownerPlayer", &Stand::ownerPlayer);
    b.property("linear_velocity", &Stand::linear_velocity);
    b.property("productionProgress", &Stand::productionProgress);
    b.property("cell_size", &Stand::cell_size);
    b.property("map_cell_size_km", &Stand::map_cell_size_km);
    b.property("timeProgressionStepTriggerMs", &Stand::timeProgressionStepTriggerMs);
    b.property("spriteDeadListeners", &Stand::spriteDeadListeners);
    b.method("getType", &Stand::getType);
    b.method("isAliveUnit", &Stand::isAliveUnit);
    b.method("getNeed", &Stand::getNeed);
    b.method("getPlayerFromName", &Stand::getPlayerFromName);
    b.method("getSpriteFromName", &Stand::getSpriteFromName);
}

// Children of the map stand-in named after players and actors.
mx::Variant Stand::getPlayerFromName(const mx::String& name) const { return mx::Variant(get_node(name)); }
// A plain get_node on this node, the same as for players, so a player and an actor of one name
// would be the same child. The bar test's "Red" is found because it was added under the map.
mx::Variant Stand::getSpriteFromName(const mx::String& name) const { return mx::Variant(get_node(name)); }

}  // namespace ui_test
