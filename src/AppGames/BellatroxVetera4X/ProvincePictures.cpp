// The pictures of province nodes and templates.
#include "src/AppGames/BellatroxVetera4X/ProvincePictures.h"

namespace province {

// Searches for a picture in a fixed order: the node_image property, then the children "Image",
// "AnimatedSpriteSheet" and "Sprite". A nil texture does not end the search, so a later place can
// still supply one.
mx::Variant pictureOf(mx::Node* n) {
    if (!n) return mx::Variant();
    if (n->has_property("node_image"))
        if (auto* img = dynamic_cast<mx::Node*>(n->get("node_image").to_object()); img && img->has_property("texture"))
            if (mx::Variant t = img->get("texture"); !t.is_nil()) return t;
    for (const char* child : {"Image", "AnimatedSpriteSheet", "Sprite"})
        if (mx::Node* c = n->get_node(child); c && c->has_property("texture"))
            if (mx::Variant t = c->get("texture"); !t.is_nil()) return t;
    return mx::Variant();
}

}  // namespace province
