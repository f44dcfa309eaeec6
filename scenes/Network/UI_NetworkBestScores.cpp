// The best-scores panel: one page request when ready, one row per result.
#include "scenes/Network/UI_NetworkBestScores.h"

#include "scenes/UI/AppLeaderBoard/ScoreLabels.h"
#include "scenes/UI/List/List.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/global_var.h"

using mx::Array;
using mx::String;
using mx::Variant;
namespace wr = web_reply;

namespace {
// Fills a list with the best results of the current scenario. When ready, the panel empties the
// list and posts one request that names the handler to call; the handler unpacks the reply and
// passes its table on to be shown as rows. Icons are taken from the textures of two nodes in the
// scene, and a missing node or one without a texture gives a nil icon.
Variant icon_of(mx::Node* holder) {
    return holder && holder->has_property("texture") ? holder->get("texture") : Variant();
}
}  // namespace

MX_REGISTER_CLASS(UI_NetworkBestScores)
void UI_NetworkBestScores::_bind(mx::ClassBinder<UI_NetworkBestScores>& b) {
    b.property("scenarioName", &UI_NetworkBestScores::scenarioName);
    b.method("networkBestScore_HttpHandler", &UI_NetworkBestScores::networkBestScore_HttpHandler);
    b.method("updateScenarioList", &UI_NetworkBestScores::updateScenarioList);
    b.method("_on_Exit_Button_button_up", &UI_NetworkBestScores::_on_Exit_Button_button_up);
    b.ready(&UI_NetworkBestScores::_ready);
}

void UI_NetworkBestScores::_ready() {
    global_var* g = get_global_var();
    scenarioName = g ? g->gameSession_scenarioName : String();
    wr::data_layer();
    // Emptied before the request goes out, so no old rows stand there while the answer is on its
    // way.
    if (auto* l = dynamic_cast<List*>(get_node("UserInterface/ListContainer_Panel"))) l->setDataAndIcons({}, {}, {});
    const String filter = wr::filter_title() + " " + wr::filter_starts("GAME_SCENARIO", scenarioName);
    // The handler is passed by name and must stay bound under it. The REFRESH tag comes back with
    // the reply and tells the handler what to do with it. The filter is encoded because it travels
    // as a form value.
    wr::post_page(this, "php/SoftwareDistribution/viewUserStatListGroupByGameScenario.php",
                  "OP=EXPORT DATA&FILTER=" + wr::form_value(filter), "networkBestScore_HttpHandler", Variant("REFRESH"));
}

void UI_NetworkBestScores::networkBestScore_HttpHandler(const Variant& parameters) {
    wr::print("networkBestScore_HttpHandler ----------------------");
    wr::Reply r;
    // When take() reports no usable reply, the handler ends and the list stays as it is.
    if (!wr::take(parameters, "networkBestScore_HttpHandler", this, r)) return;
    wr::print("networkBestScore_HttpHandler(" + r.id + ") get http SUCCESS");
    if (r.tag == "REFRESH") updateScenarioList(wr::table_of(r.body));
}

void UI_NetworkBestScores::updateScenarioList(const Variant& table) {
    auto* l = dynamic_cast<List*>(get_node("UserInterface/ListContainer_Panel"));
    if (!l) return;
    // A reply without a table clears the list rather than leaving earlier rows on show.
    if (!table.is_array()) {
        l->setDataAndIcons({}, {}, {});
        return;
    }
    // Looked up once, since all rows share the same two icons.
    const Variant fame = icon_of(get_node("IconHallOfFame")), empty = icon_of(get_node("IconEmpty"));
    Array labels, icons;
    for (const Variant& row : table.as_array_ref()) {
        Array c = row.to_array();
        // Short rows are skipped before any column is read; this also covers the user in column 2.
        if (c.size() < 5) continue;
        labels.push_back(score_labels::scenarioResult(c));
        // One icon is added for each label, after the skip, so the two arrays keep the same length
        // and order.
        icons.push_back(score_labels::isLocalUser(c[2]) ? fame : empty);
    }
    l->setDataAndIcons(labels, labels, icons);
}
