// `MiniMap`: a radar-style map of the nodes of the group "minimap_objects" around the
// `player` node, covering `zoom` viewports; the wheel over it zooms between 0.5 and 5.
#pragma once

#include <vector>

#include "engine/ui/Control.h"

class MiniMap : public mx::Control {
    MX_CLASS(MiniMap, mx::Control)
public:
    static constexpr double ZOOM_MIN = 0.5, ZOOM_MAX = 5.0, ZOOM_STEP = 0.1;

    mx::String player = "";  // path of the node the map is centred on; "" = no updates
    double zoom = 1.5;
    mx::Vector2 grid_scale;

    void set_zoom(double value);
    double get_zoom() const { return zoom; }
    void _on_object_removed(const mx::Variant& object);
    void _on_MiniMap_gui_input(const mx::Variant& event);
    // The marker kept for a tracked object, or nullptr.
    mx::Node* marker_of(const mx::Node* object) const;
    int marker_count() const { return int(markers_.size()); }

private:
    void _ready();
    void _process(double delta);
    mx::Control* grid() const;
    void update_grid_scale();

    struct Tracked {
        mx::WeakRef<mx::Node> object;
        mx::WeakRef<mx::Node> marker;
    };
    std::vector<Tracked> markers_;
};
