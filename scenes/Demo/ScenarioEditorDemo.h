// `ScenarioEditorDemo`: the scenario editor and the shared scenarios, played through on their
// own. The first battle is opened in editor mode; the toolbar's palettes paint hills and a
// river ford and place Roman and Celtic units; the scenario is named and described, shared to
// the web service and saved with Back. The shared-scenario list then opens, the new scenario
// is downloaded and liked, and New game plays it. With `stop_at` "editor" or "list" the demo
// stays at that screen. Each step prints one line "ScenarioEditorDemo: ...".
#pragma once

#include "engine/core/Task.h"
#include "engine/scene/Node.h"

class ScenarioEditorDemo : public mx::Node {
    MX_CLASS(ScenarioEditorDemo, mx::Node)
public:
    mx::String scenario_file = "assets/data/BellatroxVetera/gameMap_BellatroxVetera.xml";
    mx::String scenario_name = "Vada_Rubra";
    mx::String battle_scene = "scenes/AppGames/BellatroxVetera/Scene_Level_Battle_Template";
    mx::String shared_scene = "scenes/AppGames/BellatroxVetera/Scene_UI_ListBattlesUserCustomized";
    mx::String stop_at = "";
    mx::String stage = "";

private:
    void _ready();
    mx::Task run();
    // Idle frames until the current scene is `path` and the network queue is idle (at most
    // `frames` frames); false when it did not happen.
    mx::Task wait_for_scene(mx::String path, int frames);
    mx::Task wait_idle(int frames);
    void say(const mx::String& line);
    bool arrived_ = false;
};
