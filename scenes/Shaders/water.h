// `water`: a water picture. It tells its material's shader its aspect ratio (the vertical
// scale over the horizontal one) when ready and whenever its rectangle changes, and draws
// its texture through that shader, redrawn every frame since the shader moves with time
// (the sprite's mirroring is not applied through the shader).
#pragma once

#include "engine/canvas/ShaderMaterial.h"
#include "engine/canvas/Sprite2D.h"

class water : public mx::Sprite2D {
    MX_CLASS(water, mx::Sprite2D)
public:
    static constexpr const char* ASPECT_RATIO = "aspect_ratio";

    mx::Variant get_material_variant() const;
    void set_material_variant(const mx::Variant& v);
    const mx::Ref<mx::ShaderMaterial>& get_material() const { return material_; }
    void set_material(const mx::Ref<mx::ShaderMaterial>& m);

    void _on_item_rect_changed();
    void _on_TextureRect_resized();
    // Writes "aspect_ratio"; a zero or non-finite horizontal scale leaves it as it was.
    void update_aspect_ratio();

protected:
    void _draw_self() override;

private:
    void _ready();
    void _process(double delta);
    mx::Ref<mx::ShaderMaterial> material_;
};
