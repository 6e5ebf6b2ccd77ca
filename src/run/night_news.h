// The night's news in the run: made once from the movement the history step looks up, told by
// the standings, the page and the JSON document with QuivenNews, and written as a feed with
// QuivenFeed.
#pragma once

#include "history/history_database.h"
#include "platform/output_file.h"
#include "run/run_state.h"

namespace quiven {

// Whether any output of the run tells the news.
bool wants_news(const RunSettings& settings);

// Before the history is read: the news says that it needs one.
void start_news(RunState& run);

// Tonight's news from the movement just looked up, and the feed's earlier nights from the
// history, which tonight's night is stored in.
bool look_up_news(RunState& run, HistoryDatabase& history, HistoryFailure& failure);

// The news the standings, the page and the JSON document tell; nullptr without QuivenNews.
const NightNews* told_news(const RunState& run);

// The feed into file (created, not closed): tonight's entry, then the earlier nights'.
void write_news_feed(OutputFile& file, const RunState& run);

}  // namespace quiven
