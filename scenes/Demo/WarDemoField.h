// The war demos' battlefields, one letter a cell, row by row: G grass, F forest, H hill,
// M mountain, W water, R road, A and B the Roman and Celtic strategic places; and what the
// demos' directors work with.
#pragma once

#include <string>

#include "engine/core/Print.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/global_var.h"

inline const char* war_demo_cell_kind(char c) {
    switch (c) {
        case 'F': return "Forest";
        case 'H': return "Hill";
        case 'M': return "Mountain";
        case 'W': return "Water";
        case 'R': return "Road";
        case 'A': return "StrategicROMAN";
        case 'B': return "StrategicCELTIC";
        default: return "Grass";
    }
}

// Places the field's cells on the war map through the type table, as far as the grid goes.
inline void war_demo_place_field(WarMap& war, const char* const* field, int rows, int cols) {
    for (int r = 0; r < rows && r < war.getRowCount(); ++r)
        for (int c = 0; c < cols && c < war.getColCount(); ++c) {
            const char* kind = war_demo_cell_kind(field[r][c]);
            war.buildMapSingleCell(mx::String(kind) + "_" + std::to_string(r) + "_" + std::to_string(c), kind, -1, r, c,
                                   mx::Variant());
        }
}

// What a war demo's director works with: global_var, the war map, the scene's session of the
// demo's own kind and the players container; `ok` is false when the scene lacks one of them.
template <class Session>
struct WarDemoParts {
    global_var* g = nullptr;
    WarMap* war = nullptr;
    Session* session = nullptr;
    mx::Node* players = nullptr;
    bool ok = false;
};

template <class Session>
WarDemoParts<Session> war_demo_parts() {
    WarDemoParts<Session> p;
    p.g = get_global_var();
    if (!p.g) return p;
    p.war = dynamic_cast<WarMap*>(p.g->map.get());
    p.session = dynamic_cast<Session*>(p.g->gameSession.get());
    p.players = p.g->playersNodeContainer.get();
    p.ok = p.war && p.session && p.players;
    return p;
}

// The opening of a director's scene-loaded step: the parts, with global_var set for Bellatrox
// Vetera in real time or in turns; without them one line naming the director, and `ok` false.
template <class Session>
WarDemoParts<Session> war_demo_open(const char* director, bool realtime) {
    WarDemoParts<Session> p = war_demo_parts<Session>();
    if (!p.ok) {
        mx::print_line(mx::String(director) +
                       ":_on_Scene_Loaded() the scene has no war map, demo session or players");
        return p;
    }
    p.g->APPLICATION_TITLE_KEYNAME = "BellatroxVetera";
    p.g->realtimeMode = realtime;
    return p;
}
