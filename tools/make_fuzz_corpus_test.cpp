/*
 * Runs the corpus generator into a scratch directory and compares what it made with the committed
 * corpus, so a change to a builder or fixture fails here until the seeds are regenerated.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/scratch_directory.h"

namespace quiven {
namespace {

namespace fs = std::filesystem;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The committed seeds are the generator's output; regression inputs from fuzzing sit beside
// them and are not generated.
TEST(FuzzCorpusTest, TheCommittedSeedsAreTheGeneratorsOutput) {
    testing::ScratchDirectory scratch;
    const std::string made = scratch.path() + "/corpus";
    const std::string command = std::string("\"") + QUIVEN_FUZZ_CORPUS_GENERATOR + "\" \"" + made + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path committed(QUIVEN_FUZZ_CORPUS);
    for (const char* target :
         {"settings_fuzzer", "node_list_fuzzer", "bbs_cfg_fuzzer", "node_report_fuzzer", "json_feed_fuzzer",
          "html_page_fuzzer", "standings_fuzzer", "atom_feed_fuzzer", "history_reader_fuzzer"}) {
        int seeds = 0;
        // Walks the generated files, not the committed ones, so a seed that the generator no
        // longer makes goes unnoticed.
        for (const auto& entry : fs::directory_iterator(fs::path(made) / target)) {
            const fs::path in_tree = committed / target / entry.path().filename();
            ASSERT_TRUE(fs::exists(in_tree)) << in_tree << " is not committed";
            // Comparing inside EXPECT_TRUE keeps raw binary out of the failure message.
            EXPECT_TRUE(bytes_of(entry.path()) == bytes_of(in_tree)) << in_tree << " differs from the generator's";
            ++seeds;
        }
        // Guards against a generator that makes next to nothing, which the loop above would pass.
        EXPECT_GE(seeds, 4) << target;
    }
}

}  // namespace
}  // namespace quiven
