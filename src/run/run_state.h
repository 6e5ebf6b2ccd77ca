// The run's process-wide records, alive for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bulletin/atom_feed.h"
#include "bulletin/output_pass.h"
#include "bulletin/run_settings.h"
#include "console/progress_gauge.h"
#include "history/history_database.h"
#include "history/history_store.h"
#include "history/league_movement.h"
#include "history/league_news.h"
#include "history/league_snapshot.h"
#include "history/net_worth_trend.h"
#include "league/night.h"
#include "platform/calendar_date.h"
#include "platform/output_file.h"
#include "run/host_identity.h"
#include "run/run_counters.h"
#include "run/settings_file.h"

namespace quiven {

// "Can't open " or "Can't write ", a file name of up to 80 characters (and a suffix its output
// adds, such as "-journal"), and the words of a refusal.
constexpr int kFailureMessageCapacity = 192;

// The bulletins, the web page, the history, the two standings bulletins, the JSON document and
// the feed.
constexpr int kMostWrittenFiles = 8;

// A file the run finished, for the log line: its name as written and its size, or what the
// history says of tonight instead.
struct WrittenBulletin {
    const char* name;
    std::size_t bytes;
    const char* note = nullptr;  // "night 2027-01-03, 365 nights", for the history
};

constexpr std::size_t kHistoryNoteCapacity = 128;

struct RunState {
    RunSettings settings;
    UnknownSettingWords unknown_setting_words;  // words of RESOURCE.DAT that look like keys and are none
    bool checking_setup;                        // quiven --check: prepare_run alone, said on standard output
    // Tonight's league, its date and time, read once in prepare_run; every output reads it.
    Night night;
    RunCounters counters;
    ProgressGauge gauge;
    HostIdentity host;
    OutputFile bulletin_file;   // each bulletin in turn, then the web page
    OutputFile section_memory;  // a node's ANSI section for the web page
    OutputPass current_pass;
    bool slow_mode;
    // The message of the fatal error that ended the run, as its box shows it (names in
    // capitals); empty after a complete run.
    char failure_message[kFailureMessageCapacity];
    // The same message with a file named as RESOURCE.DAT spells it, for standard error and
    // the log line, which a sysop reads beside the directory's listing.
    char failure_message_as_written[kFailureMessageCapacity];
    // The failed system call's error behind that message, 0 when none failed.
    int failure_error_number;
    // Or the words of a library that gave its reason as text (SQLite's for the history);
    // empty when failure_error_number says it.
    char failure_reason_words[kFailureMessageCapacity];
    WrittenBulletin written[kMostWrittenFiles];
    int written_count;
    LeagueSnapshot snapshot;  // tonight's league, for the history, the standings and the JSON document
    bool snapshot_taken;
    // Since the latest earlier snapshot, looked up as tonight's is stored, for the standings, the
    // page and the JSON document.
    LeagueMovement movement;
    StoredNight stored_night;
    char history_note[kHistoryNoteCapacity];
    bool history_stored;  // tonight's transaction ended; a failure after it was in reading back
    bool movement_known;
    NetWorthTrends trends;  // looked up with the movement when the run writes the page
    // Why the history step failed, for the error's words, kept until the standings and the JSON
    // document are written.
    HistoryFailure history_failure;
    // Tonight's news, made from the movement (without a history, that it needs one), and for the
    // feed the latest earlier nights', newest first.
    NightNews news;
    NightNews earlier_news[kFeedNights - 1];
    int earlier_news_count;
};

// The one run of the process; zero-filled at start like the rest of static storage.
extern RunState the_run;

}  // namespace quiven
