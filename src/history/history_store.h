// Tonight's snapshot into the history, in one transaction.
#pragma once

#include "history/history_database.h"
#include "history/league_movement.h"
#include "history/league_snapshot.h"

namespace quiven {

// Whether tonight's snapshot went into the history, and why not.
enum class NightKept {
    stored,
    no_empire,      // no empire in the whole league: a failed transfer, not a night
    before_latest,  // tonight's date is before the latest night stored: a clock gone wrong
};

struct StoredNight {
    NightKept kept;
    CalendarDate latest;  // the latest night the history holds now; all zero when none
    long long nights;     // the nights it holds now
};

// Looks tonight's movement up against the latest night of another date and stores the snapshot
// with every empire's place in the league standings, replacing a snapshot of the same date, as
// one transaction: the history holds all of it or, after any failure, what it held before. A
// night with no empire, or of a date before the latest stored night, is not stored (the
// movement is still measured against the latest night); false only for a failure.
bool store_snapshot(HistoryDatabase& history, const LeagueSnapshot& snapshot, LeagueMovement& movement,
                    StoredNight& stored, HistoryFailure& failure);

// The same for tonight's night, its view made here.
bool store_night(HistoryDatabase& history, const Night& night, LeagueMovement& movement, StoredNight& stored,
                 HistoryFailure& failure);

// Inside a write transaction of the current schema: the night's rows, with the silence and
// season the movement found, replacing a snapshot of the same date.
bool write_night(HistoryDatabase& history, const LeagueSnapshot& snapshot, const LeagueMovement& movement);

}  // namespace quiven
