// The solution screen: the cached or fetched list, the CSV copy, and the sync on an addition.
#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenSolutions.h"

#include "engine/core/Json.h"
#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "scenes/UI/TreeView/TreeView.h"
#include "src/Applications/AI_ExpertSystem/ProblemStore.h"
#include "src/Applications/AI_ExpertSystem/ProblemSync.h"
#include "src/Singletons.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/global_var.h"
#include "src/lib/Lib_io_jsonParser.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
namespace ps = problem_store;

// Lists the solutions that match the selected problem's symptoms, from a cache file when there is
// one and from the site otherwise. The ready step fixes the cache path, which the load handler
// reads and the request passes along. A reply is copied as CSV, relabelled, grouped, written as
// JSON and shown, so a later load can do without the network. Adding a solution starts a sync of
// the whole problem.
MX_REGISTER_CLASS(Scene_UI_ScreenSolutions)
void Scene_UI_ScreenSolutions::_bind(mx::ClassBinder<Scene_UI_ScreenSolutions>& b) {
    b.property("cacheFile", &Scene_UI_ScreenSolutions::cacheFile);
    b.method("updateNetworkProblem", &Scene_UI_ScreenSolutions::updateNetworkProblem);
    b.ready(&Scene_UI_ScreenSolutions::_ready);
}

void Scene_UI_ScreenSolutions::_ready() {
    // Without a selected problem the path stays empty, which sends the load handler straight to
    // the network.
    cacheFile = ps::is_problem(problem) ? ps::solutions_cache_file(problem.to_dictionary().get("Key", Variant()))
                                        : String();
    if (TreeView* tv = treeView()) tv->dataFile = cacheFile;
}

void Scene_UI_ScreenSolutions::_on_Scene__on_Scene_Loaded() {
    // The file's presence is the whole test; its age and content are not compared with the
    // problem. The symptom screen deletes this file when a mark changes, and that makes the next
    // load ask the site again.
    if (!cacheFile.empty() && mx::FileAccess::file_exists(cacheFile)) {
        showList(jsonParser()->json_2_dictionary(cacheFile).to_dictionary());
        return;
    }
    refreshFromNetwork();
}

void Scene_UI_ScreenSolutions::refreshFromNetwork() {
    String ids;
    // Symptoms 4, 7 and 9 become "4,7,9". With no problem or no symptoms the text is empty and the
    // request is still sent.
    for (const Variant& s : ps::is_problem(problem) ? problem.to_dictionary().get("Symptoms", Array()).to_array() : Array())
        ids += (ids.empty() ? "" : ",") + mx::str(s);
    Lib_network_DataLayer* net = ps::business_data_layer();
    global_var* g = get_global_var();
    if (!net || !g) return;
    net->getRemotePage(g->BUSINESS_DATA_WEBSITE + SOLUTION_PAGE,
                       "OP=SEARCH&EXPORT_DATA=TRUE&SEARCH_ID=" + Lib_network_DataLayer::urlEncode(ids), this,
                       "getData_Handler", Array{"DATA_TO_DICTIONARY", cacheFile});
    markRows();
}

String Scene_UI_ScreenSolutions::csvText(const Array& table) {
    String out;
    out.reserve(size_t(table.size()) * 48);
    for (const Variant& row : table) {
        // An entry that is not an array adds no line at all. The rows [1, "a"] and [2, "b"] give
        // "1,a" and "2,b", each ended by a newline, the last one too.
        if (!row.is_array()) continue;
        const Array& r = row.as_array_ref();
        for (int i = 0; i < r.size(); ++i) {
            if (i) out += ',';
            if (r[i].is_string()) out += r[i].as_string_ref();
            else out += mx::str(r[i]);
        }
        out += '\n';
    }
    return out;
}

void Scene_UI_ScreenSolutions::listReply(const String& id, const Variant& table, const String& body, const String& file) {
    // The CSV copy holds the table as it came; without a table it is left as it was.
    if (!file.empty() && table.is_array()) textParser()->writeToTextFile(file + ".csv", csvText(table.to_array()));
    Array rows = usableRows(table, "Scene_UI_ScreenSolutions");
    // The rows are this reply's own: their labels change in place.
    if (!rows.empty() && rows[0].as_array_ref().size() > 3) {
        // The first row decides for the list: if it has no fourth column, no label changes.
        // Otherwise "Restart" with a fourth value of 80 becomes "Restart (80)". This must come
        // before the grouping, which builds the displayed list from these rows.
        for (Variant& row : rows) {
            Array r = row.to_array();
            if (r.size() > 3) r[2] = mx::str(r[2]) + " (" + mx::str(r[3]) + ")";
        }
    }
    Dictionary grouped = groupedList(rows);
    // Written for an empty list as well, so the load handler will then find a file and read it.
    if (!file.empty()) textParser()->writeToTextFile(file, mx::JSON::print(grouped));
    showList(grouped);
    if (rows.empty()) mx::print_line("DATASET EMPTY:" + id + " " + body);
}

void Scene_UI_ScreenSolutions::rowAdded(const String&) { updateNetworkProblem(); }

// A problem without an id is created on the site first; the links follow the id.
void Scene_UI_ScreenSolutions::updateNetworkProblem() {
    if (ps::is_problem(problem)) ProblemSync::start(problem.to_dictionary());
}
