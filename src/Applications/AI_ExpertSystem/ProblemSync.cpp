// The sync of one problem with the business-data site.
#include "src/Applications/AI_ExpertSystem/ProblemSync.h"

#include "engine/core/Print.h"
#include "scenes/UI/WebServiceReply.h"
#include "src/Applications/AI_ExpertSystem/ProblemStore.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"
#include "src/lib/Lib_network_DataLayer.h"

using mx::Array;
using mx::Dictionary;
using mx::String;
using mx::Variant;
namespace ps = problem_store;

// Syncs one problem as a chain of web requests whose replies all come back to getData_Handler,
// where the tag sent with a request picks the next step. A problem without an id goes through
// INSERT_PROBLEM and GET_ID_PROBLEM before updateNetworkProblem sends its two link lists; one with
// an id starts there. The node ends itself through finish() when the last link reply is in or a
// step cannot go on.
MX_REGISTER_CLASS(ProblemSync)
void ProblemSync::_bind(mx::ClassBinder<ProblemSync>& b) {
    b.method("getData_Handler", &ProblemSync::getData_Handler);
    b.method("updateNetworkProblem", &ProblemSync::updateNetworkProblem);
}

// Built anew from the current user and key at each call, which lets the id reply be compared with
// what was asked. Without a user the label is just "_" and the key.
String ProblemSync::label() const {
    global_var* g = get_global_var();
    const String user = g && g->authenticatedUser ? mx::str(g->authenticatedUser->userId) : String();
    return ps::service_label(user, problem_.get("Key", Variant()));
}

ProblemSync* ProblemSync::make(const Dictionary& problem) {
    Lib_network_DataLayer* net = get_network_DataLayer();
    if (!net) return nullptr;
    auto* sync = new ProblemSync();
    sync->set_name("ProblemSync");
    // The dictionary is shared with the store, so the id set on it later is also in the store that
    // gets written.
    sync->problem_ = problem;
    net->add_child(sync);
    return sync;
}

ProblemSync* ProblemSync::start(const Dictionary& problem) {
    Lib_network_DataLayer* net = ps::business_data_layer();
    ProblemSync* sync = net ? make(problem) : nullptr;
    if (!sync) return nullptr;
    // "-1" means that the site has given no id yet, and a missing "ID" reads the same.
    if (mx::str(problem.get("ID", "-1")) == "-1") {
        global_var* g = get_global_var();
        net->getRemotePage(g->BUSINESS_DATA_WEBSITE + "/php/expertSystem/viewProblemList.php",
                           "OP=EDIT&BUTTONINSERT=TRUE&LABEL=" + Lib_network_DataLayer::urlEncode(sync->label()), sync,
                           "getData_Handler", Array{"INSERT_PROBLEM"});
    } else {
        sync->updateNetworkProblem();
    }
    return sync;
}

void ProblemSync::updateNetworkProblem() {
    const Variant id = problem_.get("ID", "-1");
    for (const char* list : {"Symptoms", "Solutions"}) {
        Lib_network_DataLayer* net = ps::business_data_layer();
        if (!net) break;
        const bool symptoms = String(list) == "Symptoms";
        ++pending_links_;
        net->getOperation(symptoms ? "replaceProblemSymptoms" : "replaceProblemSolutions",
                          Array{id, problem_.get(list, Array())}, this, "getData_Handler",
                          Array{symptoms ? "INSERT_PROBLEMS_SYMPTOMS" : "INSERT_PROBLEMS_SOLUTIONS"});
    }
    // With nothing sent, no reply will come to end the sync, so it ends here.
    if (pending_links_ == 0) finish();
}

void ProblemSync::finish() {
    if (!is_queued_for_deletion()) queue_free();
}

void ProblemSync::getData_Handler(const Variant& parameters) {
    web_reply::Reply r;
    // A reference, so that it shows the tag take() fills in below; a copy made here would keep the
    // value from before.
    const String& tag = r.tag;
    if (!web_reply::take(parameters, "getData_Handler", nullptr, r)) {
        // A failed creation or lookup ends the chain. A failed link request only counts as
        // answered: with two pending, the first failure leaves 1 and the node waits for the other
        // reply.
        if (tag.rfind("INSERT_PROBLEMS_", 0) != 0 || --pending_links_ <= 0) finish();
        return;
    }
    if (tag == "INSERT_PROBLEM") {
        Lib_network_DataLayer* net = ps::business_data_layer();
        if (!net) return finish();
        const String l = label();
        // The label travels along as the second argument, for the comparison when the reply comes.
        net->getOperation("getProblemIdByLabel", Array{l}, this, "getData_Handler", Array{"GET_ID_PROBLEM", l});
    } else if (tag == "GET_ID_PROBLEM") {
        Variant table = web_reply::table_of(r.body);
        Array rows = table.is_array() ? table.to_array() : Array();
        Variant value = rows.size() > 0 && rows[0].is_array() && rows[0].as_array_ref().size() > 0
                            ? rows[0].as_array_ref()[0]
                            : Variant();
        if (value.is_nil()) return finish();
        // The id counts only when it is a number and was asked for the problem's own label
        // (the key or the user may have changed meanwhile).
        const String asked = mx::str(r.args.get(1, ""));
        if (!ps::is_whole_number(value) || asked != label()) {
            mx::print_line("getData_Handler(" + r.id + ") GET_ID_PROBLEM: " +
                           (asked != label() ? "the id was asked for " + asked + ", not for " + label()
                                             : "the id '" + mx::str(value) + "' is not a whole number") +
                           ": \"ID\" stays \"-1\"");
            return finish();
        }
        // The id must be in the shared dictionary before the store is written and before the link
        // requests, which read it from there.
        problem_["ID"] = ps::key_text(value);
        ps::write(ps::PROBLEMS_FILE, ps::store());
        updateNetworkProblem();
    } else if (--pending_links_ <= 0) {
        finish();
    }
}
