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

// What the run was told: RESOURCE.DAT's words beside its settings, and the board it runs on.
struct RunSetup {
    UnknownSettingWords unknown_setting_words;  // words of RESOURCE.DAT that look like keys and are none
    bool checking_setup;                        // quiven --check: prepare_run alone, said on standard output
    HostIdentity host;
    bool slow_mode;
};

// The fatal error that ended the run; empty after a complete run.
struct RunFailure {
    // Its message as its box shows it (names in capitals).
    char message[kFailureMessageCapacity];
    // The same message with a file named as RESOURCE.DAT spells it, for standard error and the
    // log line, which a sysop reads beside the directory's listing.
    char message_as_written[kFailureMessageCapacity];
    // The failed system call's error behind that message, 0 when none failed.
    int error_number;
    // Or the words of a library that gave its reason as text (SQLite's for the history); empty
    // when error_number says it.
    char reason_words[kFailureMessageCapacity];
};

// How far the run has come: its counts and gauge, the file being written, the files written,
// and what ended it.
struct RunProgress {
    RunCounters counters;
    ProgressGauge gauge;
    OutputFile bulletin_file;   // each bulletin in turn, then the web page
    OutputFile section_memory;  // a node's ANSI section for the web page
    OutputPass current_pass;
    WrittenBulletin written[kMostWrittenFiles];
    int written_count;
    RunFailure failure;
};

// What the history says of tonight, looked up as tonight is stored, for the standings, the
// page, the JSON document and the feed.
struct NightHistory {
    // Since the latest earlier night; without a history, tonight's places alone.
    LeagueMovement movement;
    bool movement_known;  // looked up in the history
    StoredNight stored_night;
    char note[kHistoryNoteCapacity];
    bool stored;            // tonight's transaction ended; a failure after it was in reading back
    NetWorthTrends trends;  // looked up with the movement when the run writes the page
    // Why the history step failed, for the error's words, kept until the standings and the JSON
    // document are written.
    HistoryFailure failure;
    // Tonight's news, made from the movement (without a history, that it needs one), and for the
    // feed the latest earlier nights', newest first.
    NightNews news;
    NightNews earlier_news[kFeedNights - 1];
    int earlier_news_count;
};

// The run: its settings, tonight's league as it read it (which every output reads and none
// changes), what the history says of the night, and how far the run has come.
struct RunState {
    RunSettings settings;
    RunSetup setup;
    Night night;  // read once in prepare_run
    NightHistory history;
    RunProgress progress;
};

// The one run of the process; zero-filled at start like the rest of static storage.
extern RunState the_run;

}  // namespace quiven
