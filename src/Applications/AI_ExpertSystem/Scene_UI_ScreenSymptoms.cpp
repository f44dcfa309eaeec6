// The symptom screen: the frequent or the whole catalogue, and the marks of the problem.
#include "src/Applications/AI_ExpertSystem/Scene_UI_ScreenSymptoms.h"

#include "engine/core/Json.h"
#include "engine/core/Print.h"
#include "engine/io/FileAccess.h"
#include "scenes/UI/TreeView/TreeView.h"
#include "src/Applications/AI_ExpertSystem/ProblemStore.h"
#include "src/Singletons.h"
#include "src/global_var.h"
#include "src/lib/Lib_AutomaticTextParser.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
namespace ps = problem_store;

// Fetches the symptom catalogue, groups it, stores it in the tree view's data file and shows it
// with the problem's marks. Marking or unmarking a symptom deletes the problem's cached solutions,
// because those were requested by symptom ids.
MX_REGISTER_CLASS(Scene_UI_ScreenSymptoms)
void Scene_UI_ScreenSymptoms::_bind(mx::ClassBinder<Scene_UI_ScreenSymptoms>&) {}

void Scene_UI_ScreenSymptoms::refreshFromNetwork() {
    Lib_network_DataLayer* net = ps::business_data_layer();
    TreeView* tv = treeView();
    if (!net) return;
    const String file = tv ? tv->dataFile : String();
    // A problem with no symptoms yet gets the frequent ones; once one is marked, a refresh asks
    // for the whole catalogue.
    net->getOperation(problemList().empty() ? "listFrequentSymptoms" : "listAllSymptoms", Array(), this,
                      "getData_Handler", Array{"DATA_TO_DICTIONARY", file});
    markRows();
}

void Scene_UI_ScreenSymptoms::listReply(const String& id, const Variant& table, const String& body, const String& file) {
    Array rows = usableRows(table, "Scene_UI_ScreenSymptoms");
    Dictionary grouped = groupedList(rows);
    // Without a tree view the request carries an empty path; an empty path here skips the write
    // but still shows the list.
    if (!file.empty()) textParser()->writeToTextFile(file, mx::JSON::print(grouped));
    showList(grouped);
    if (rows.empty()) mx::print_line("DATASET EMPTY:" + id + " " + body);
}

void Scene_UI_ScreenSymptoms::dropSolutionsCache() {
    if (!ps::is_problem(problem)) return;
    // The path is derived from the problem's key just as the solution screen derives it, so both
    // mean the same file. It is empty for a key that is not a whole number, and then nothing is
    // deleted.
    const String cache = ps::solutions_cache_file(problem.to_dictionary().get("Key", Variant()));
    global_var* g = get_global_var();
    if (!cache.empty() && g) g->file_delete(cache);
}
