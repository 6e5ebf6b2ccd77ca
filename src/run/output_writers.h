// Each output's writer, as the table of outputs names it: one write step each, which creates
// the file, writes it, closes it, notes it for the log line and says what went wrong.
#pragma once

#include "run/run_outputs.h"
#include "run/run_state.h"

namespace quiven {

// The ANSI or the plain-text bulletin: its index, then every listed node's log line, section
// and gauge step in the node list's order.
WriteResult write_bulletin(RunState& run, Console& console, Output bulletin);

// The web page; with its history's standings and charts once the history step looked them up.
WriteResult write_web_page(RunState& run, Console& console, Output page);

// Tonight's league into the history, then the movement since the latest earlier night and
// (for the page) each node's trend looked up. May allocate.
WriteResult write_history(RunState& run, Console& console, Output history);

// The JSON document, with the history's movement when the run keeps one.
WriteResult write_json_document(RunState& run, Console& console, Output document);

// A standings bulletin beside its bulletin, after the history took tonight's league.
WriteResult write_standings_bulletin(RunState& run, Console& console, Output standings);

// The night's news as an Atom feed: tonight's entry and the earlier nights' the history step
// made again.
WriteResult write_news_feed_file(RunState& run, Console& console, Output feed);

}  // namespace quiven
