// `OsmDemo`: four imported OpenStreetMap tiles near the Colosseum in Rome, drawn from map
// data that ships with the demo (copied into the per-user cache when it is missing, so the
// demo runs offline); tiles the view reaches beyond them are fetched from the services.
#pragma once

#include "scenes/Demo/MapViewDemo.h"

class OsmDemo : public MapViewDemo {
    MX_CLASS(OsmDemo, MapViewDemo)
public:
    mx::String data_dir = "res://assets/data/OsmDemo";

    void _on_Camera2D__on_ChangeLoc(mx::Vector2 last, mx::Vector2 now);

private:
    void _enter_tree();
};
