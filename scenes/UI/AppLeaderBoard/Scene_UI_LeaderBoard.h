// `Scene_UI_LeaderBoard`: the ranking of every user of the title and, for a picked user,
// that user's results; both lists load themselves from the web service's export pages.
#pragma once

#include "src/Scene.h"

class List;

class Scene_UI_LeaderBoard : public Scene {
    MX_CLASS(Scene_UI_LeaderBoard, Scene)
public:
    void updateRankingList();
    void updateScenarioList();
    void _on_ListUserRanking__on_ItemList_items_loaded() { updateRankingList(); }
    void _on_ListGameScenario__on_ItemList_items_loaded() { updateScenarioList(); }
    void _on_ListUserRanking__on_ItemList_item_selected(int index);

    List* rankingList() const;
    List* scenarioList() const;
};
