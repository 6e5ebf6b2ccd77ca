#include "run/run_outputs.h"

#include "run/output_writers.h"

namespace quiven {

// The run writes the bulletins, then the history, then the page (which shows what the history
// looked up), the standings (against the latest earlier night) and the JSON document last.
const OutputRow kOutputs[kOutputCount] = {
    {Output::ansi_bulletin,
     "QUIVENANSI",
     "QuivenAnsi file name too long",
     true,
     "a bulletin",
     {},
     true,
     GaugeSteps::one_per_node,
     0,
     true,
     false,
     FailureEnds::the_run,
     write_bulletin},
    {Output::text_bulletin,
     "QUIVENTEXT",
     "QuivenText file name too long",
     true,
     "a bulletin",
     {},
     true,
     GaugeSteps::one_per_node,
     1,
     true,
     true,
     FailureEnds::the_run,
     write_bulletin},
    {Output::web_page,
     "QUIVENHTML",
     "QuivenHtml file name too long",
     true,
     "the web page",
     {},
     false,
     GaugeSteps::one_without_bulletins,
     3,
     true,
     true,
     FailureEnds::the_run,
     write_web_page},
    // SQLite's rollback journal beside the database, and its write-ahead log and shared memory
    // should it ever use them: a file of the run under one of those names would be deleted.
    {Output::history,
     "QUIVENHISTORY",
     "QuivenHistory file name too long",
     true,
     "the history",
     {"-journal", "-wal", "-shm"},
     false,
     GaugeSteps::none,
     2,
     false,
     true,
     FailureEnds::the_run_after_the_rest,
     write_history},
    {Output::json_document,
     "QUIVENJSON",
     "QuivenJson file name too long",
     true,
     "the JSON document",
     {},
     false,
     GaugeSteps::none,
     6,
     false,
     true,
     FailureEnds::the_run,
     write_json_document},
    // The standings' names only: QuivenStandings turns both on.
    {Output::standings_ansi,
     "QUIVENSTANDANSI",
     "QuivenStandAnsi file name too long",
     false,
     "the other standings bulletin",
     {},
     false,
     GaugeSteps::one,
     4,
     false,
     true,
     FailureEnds::the_run,
     write_standings_bulletin},
    {Output::standings_text,
     "QUIVENSTANDTEXT",
     "QuivenStandText file name too long",
     false,
     "the other standings bulletin",
     {},
     false,
     GaugeSteps::one,
     5,
     false,
     true,
     FailureEnds::the_run,
     write_standings_bulletin},
};

const OutputRow& output_at_place(int place) {
    for (const OutputRow& row : kOutputs) {
        if (row.place == place) return row;
    }
    return kOutputs[0];
}

}  // namespace quiven
