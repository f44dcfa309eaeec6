// The computer car's behaviour; see Behavior_CpuCar.h.
#include "src/AppGames/TopDown_Ludorium/CarRacing/Behavior_CpuCar.h"

MX_REGISTER_CLASS(Behavior_CpuCar)

void Behavior_CpuCar::_bind(mx::ClassBinder<Behavior_CpuCar>& b) { b.ready(&Behavior_CpuCar::_ready); }

void Behavior_CpuCar::_ready() { actor = get_parent(); }
