// Switches a particle emitter on or off; nothing for a missing node or one that emits nothing.
#pragma once

#include "engine/scene/Node.h"

inline void set_emitting(mx::Node* n, bool on) {
    if (n && n->has_property("emitting")) n->set("emitting", on);
}
