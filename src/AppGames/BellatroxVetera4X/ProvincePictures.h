// The pictures of province nodes and templates: an actor's or a cell's own picture.
#pragma once

#include "engine/scene/Node.h"

namespace province {

// The texture of the node's image child ("Image", the main picture, a "Sprite" child), or nil.
mx::Variant pictureOf(mx::Node* n);

}  // namespace province
