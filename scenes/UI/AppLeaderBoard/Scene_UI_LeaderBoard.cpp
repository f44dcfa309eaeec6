// The leaderboard: relabelling of the two lists and the picked user's results.
#include "scenes/UI/AppLeaderBoard/Scene_UI_LeaderBoard.h"

#include "scenes/UI/AppLeaderBoard/ScoreLabels.h"
#include "scenes/UI/List/List.h"
#include "scenes/UI/WebServiceReply.h"

using mx::Array;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

namespace {
// Both lists load their own rows, and when one reports that it is loaded, its handler rewrites the
// label and icon of the rows in place. The raw row array stays the value of each entry, because a
// later pick reads the device id from it. Picking a ranking row puts that id into the scenario
// list's request and reloads that list, whose loaded signal leads back to the relabelling. The
// class keeps no data of its own: the rows live in the two lists.
const char* const BOX = "UserInterface/UserInterfaceCanvasLayer/HSeparator/HBoxContainer/";

// The icons are children of the ranking list, yet both lists take theirs from here. A missing node
// gives nil instead of a texture.
Variant icon(const mx::Node* self, const char* name) {
    mx::Node* n = self->get_node(String(BOX) + "ListUserRanking/" + name);
    return n && n->has_property("texture") ? n->get("texture") : Variant();
}
}  // namespace

MX_REGISTER_CLASS(Scene_UI_LeaderBoard)
void Scene_UI_LeaderBoard::_bind(mx::ClassBinder<Scene_UI_LeaderBoard>& b) {
    b.method("updateRankingList", &Scene_UI_LeaderBoard::updateRankingList);
    b.method("updateScenarioList", &Scene_UI_LeaderBoard::updateScenarioList);
    b.method("_on_ListUserRanking__on_ItemList_items_loaded", &Scene_UI_LeaderBoard::_on_ListUserRanking__on_ItemList_items_loaded);
    b.method("_on_ListGameScenario__on_ItemList_items_loaded", &Scene_UI_LeaderBoard::_on_ListGameScenario__on_ItemList_items_loaded);
    b.method("_on_ListUserRanking__on_ItemList_item_selected", &Scene_UI_LeaderBoard::_on_ListUserRanking__on_ItemList_item_selected);
}

List* Scene_UI_LeaderBoard::rankingList() const { return dynamic_cast<List*>(get_node(String(BOX) + "ListUserRanking")); }
List* Scene_UI_LeaderBoard::scenarioList() const { return dynamic_cast<List*>(get_node(String(BOX) + "ListGameScenario")); }

void Scene_UI_LeaderBoard::updateRankingList() {
    List* l = rankingList();
    if (!l) return;
    const Variant fame = icon(this, "IconHallOfFame"), empty = icon(this, "IconEmpty");
    for (int i = 0; i < l->ItemListValues.size(); ++i) {
        Array row = l->ItemListValues[i].to_array();
        // rankingEntry() reads column 6, so a row needs seven cells; a shorter one keeps the label
        // it was loaded with.
        if (row.size() < 7) continue;
        l->setRow(i, score_labels::rankingEntry(i, row), row, score_labels::isLocalUser(row[0]) ? fame : empty);
    }
}

void Scene_UI_LeaderBoard::updateScenarioList() {
    List* l = scenarioList();
    if (!l) return;
    const Variant fame = icon(this, "IconHallOfFame"), empty = icon(this, "IconEmpty");
    for (int i = 0; i < l->ItemListValues.size(); ++i) {
        Array row = l->ItemListValues[i].to_array();
        // scenarioResult() reads up to column 4. The device id is in column 2 here, but in column
        // 0 of a ranking row.
        if (row.size() < 5) continue;
        l->setRow(i, score_labels::scenarioResult(row), row, score_labels::isLocalUser(row[2]) ? fame : empty);
    }
}

void Scene_UI_LeaderBoard::_on_ListUserRanking__on_ItemList_item_selected(int index) {
    List* ranking = rankingList();
    List* scenarios = scenarioList();
    if (!ranking || !scenarios || index < 0 || index >= ranking->ItemListValues.size()) return;
    Array row = ranking->ItemListValues[index].to_array();
    if (row.size() <= 3) return;
    // The title stays a placeholder: the queue fills it in when the page is asked for.
    const String filter = wr::filter_title("APPLICATION_TITLE") + " " + wr::filter_equals("DEVICE_ID", row[0]);
    // The filter is one value inside a string of parameters joined by "&", so it goes through
    // form_value(); a raw "&" in it would end the value early. The string must be set before
    // reload(), which makes the request with it.
    scenarios->urlDataParam = "OP=EXPORT DATA&page=0&FILTER=" + wr::form_value(filter);
    scenarios->reload();
}
