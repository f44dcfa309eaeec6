// Labels of score rows.
#include "scenes/UI/AppLeaderBoard/ScoreLabels.h"

#include "scenes/UI/WebServiceReply.h"
#include "src/AuthenticatedUser.h"
#include "src/global_var.h"

namespace score_labels {

// Score rows become label text here without any stored state; both label builders take the user
// name through this function, so a missing or empty name reads "Unknown" in either list.
mx::String userName(const mx::Variant& cell) {
    mx::String name = web_reply::restored(cell);
    return name.empty() ? mx::String("Unknown") : name;
}

// The cells "Maze", 120, 7, "Ann", 3 give "Maze v.3 Ann p.120"; the device id in cell 2 is not
// shown.
mx::String scenarioResult(const mx::Array& row) {
    return web_reply::restored(row.get(0, "")) + " v." + mx::str(row.get(4, "")) + " " + userName(row.get(3, "")) +
           " p." + mx::str(row.get(1, ""));
}

// Index 0 with the name "Ann" and the ranking 50 gives "1 Ann (50)".
mx::String rankingEntry(int index, const mx::Array& row) {
    return std::to_string(index + 1) + " " + userName(row.get(1, "")) + " (" + mx::str(row.get(6, "")) + ")";
}

// Ids are compared as text, so the number 7 matches the string "7". Without a local record the
// answer is false.
bool isLocalUser(const mx::Variant& deviceId) {
    global_var* g = get_global_var();
    return g && g->authenticatedUser && mx::str(deviceId) == mx::str(g->authenticatedUser->userId);
}

}  // namespace score_labels
