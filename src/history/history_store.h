// Tonight's snapshot into the history, in one transaction.
#pragma once

#include "history/history_database.h"
#include "history/league_snapshot.h"

namespace quiven {

// Stores the snapshot with every empire's place in the league standings, replacing a snapshot
// of the same date, as one transaction: the history holds all of it or, after any failure, what
// it held before.
bool store_snapshot(HistoryDatabase& history, const LeagueSnapshot& snapshot, HistoryFailure& failure);

}  // namespace quiven
