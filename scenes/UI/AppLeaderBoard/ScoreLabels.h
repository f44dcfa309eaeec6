// Row labels and local-user icons shared by the best-scores panel and the leaderboard.
#pragma once

#include "engine/core/Variant.h"

namespace score_labels {

// Scenario result: key + " v." + version + " " + user name + " p." + points, from a row of
// the scenario page (0 key, 1 points, 2 device id, 3 user name, 4 version).
mx::String scenarioResult(const mx::Array& row);
// Ranking entry: position + " " + user name + " (" + ranking + ")", from a row of the
// ranking page (0 device id, 1 user name, ..., 6 ranking); `index` counts from 0.
mx::String rankingEntry(int index, const mx::Array& row);
// The user name of a row, "Unknown" when empty.
mx::String userName(const mx::Variant& cell);
// Whether a device id is the local user's.
bool isLocalUser(const mx::Variant& deviceId);

}  // namespace score_labels
