/*
 * Prepares a scratch league directory for a run, and polls its entries to catch that run in the
 * middle of writing.
 */
#include "testing/yesterdays_bulletins.h"

#include "testing/eventually.h"
#include "testing/program_runner.h"

namespace quiven::testing {

void set_up_sample_league(const ScratchDirectory& league) {
    // The copy comes first, so the old bulletins stand whatever the sample holds.
    copy_tree(source_directory() + "/examples/sample-league", league.path());
    league.write("BRSCORES.ANS", kOldAnsi);
    league.write("BRSCORES.TXT", kOldText);
}

void slow_down(const ScratchDirectory& league) {
    league.write("BBS.CFG", "Oswin Grimsbeck\r\nNorthern Star Exchange\r\n1:261/1000\r\n");
}

bool wait_for_temporary_bulletin(const ScratchDirectory& league) {
    return eventually(
        [&] {
            for (const std::string& name : entries_of(league.path())) {
                // Matches only at the start: the finished BRSCORES.ANS, without the leading dot,
                // doesn't count.
                if (name.rfind(".BRSCORES.ANS.", 0) == 0) return true;
            }
            return false;
        },
        10000);
}

}  // namespace quiven::testing
