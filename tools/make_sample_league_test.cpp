/*
 * Checks the sample league in two ways, on a copy that the fixture generates afresh for each test.
 * The first test compares that copy with the committed files, so the two cannot drift apart. The
 * second reads it with the program's own readers and checks the special cases the sample is meant
 * to show, such as gaps in the numbering and boards without data. The readers take no path, so
 * that test has to work from inside the league's directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "league/node_list.h"
#include "league/planet_file.h"
#include "run/host_identity.h"
#include "run/settings_file.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> files_below(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const bool hidden = entry.path().filename().string()[0] == '.';  // such as .gitattributes
        // The generic form uses forward slashes on Windows too, which the expected name
        // DATA/PLANET.BRE relies on.
        if (entry.is_regular_file() && !hidden) files.push_back(fs::relative(entry.path(), root).generic_string());
    }
    // Directory iteration has no fixed order, so the lists are only comparable once sorted.
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

class SampleLeagueTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string command = std::string("\"") + QUIVEN_SAMPLE_GENERATOR + "\" \"" + scratch_.path() + "/league\"";
#ifdef _WIN32
        command = "\"" + command + "\"";  // cmd.exe takes off the outermost pair of quotes
#endif
        // A fatal failure here keeps the test body from running on a league that was not made.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        root_ = scratch_.path() + "/league";
    }

    testing::ScratchDirectory scratch_;
    std::string root_;
};

TEST_F(SampleLeagueTest, RegeneratesTheCommittedExamplesByteForByte) {
    const fs::path committed(QUIVEN_SAMPLE_LEAGUE);
    const std::vector<std::string> files = files_below(committed);
    EXPECT_EQ(files_below(root_), files);
    EXPECT_EQ(files, (std::vector<std::string>{"BBS.CFG", "BRNODES.DAT", "DATA/PLANET.BRE", "RESOURCE.DAT"}));
    for (const std::string& file : files) {
        const std::string made = bytes_of(fs::path(root_) / file);
        // bytes_of gives an empty string for a file it cannot open, so without this check two
        // unreadable files would count as equal.
        EXPECT_FALSE(made.empty()) << file;
        EXPECT_TRUE(made == bytes_of(committed / file))
            << file << " differs from the committed example; rerun make_sample_league";
    }
}

TEST_F(SampleLeagueTest, ReadsAsTheLeagueItDescribes) {
    testing::WorkingDirectory inside(root_);

    RunSettings settings;
    int error_number = 0;
    const char* stop = nullptr;
    EXPECT_EQ(read_settings(settings, error_number, stop), InputOutcome::read);
    EXPECT_EQ(stop, nullptr);
    EXPECT_EQ(settings_refusal(settings), nullptr);
    EXPECT_FALSE(settings.defaults_used);
    EXPECT_TRUE(settings.ansi_output());
    EXPECT_TRUE(settings.text_output());
    EXPECT_TRUE(settings.bulletin_format);
    EXPECT_TRUE(settings.include_index);
    EXPECT_FALSE(settings.score_column);
    EXPECT_STREQ(settings.ansi_file_name(), "BRSCORES.ANS");
    EXPECT_STREQ(settings.text_file_name(), "BRSCORES.TXT");

    NodeTable nodes;
    std::int16_t node_count = 0;
    EXPECT_EQ(read_node_list(nodes, node_count, error_number), InputOutcome::read);
    EXPECT_EQ(node_count, 10);
    // Node n sits at entries[n - 1]. Numbers 5 and 9 are left out of the league, so entries 4 and
    // 8 must still hold 0.
    const int listed[] = {1, 2, 3, 4, 6, 7, 8, 10, 11, 12};
    for (int number : listed) EXPECT_EQ(nodes.entries[number - 1].number, number);
    EXPECT_EQ(nodes.entries[4].number, 0);
    EXPECT_EQ(nodes.entries[8].number, 0);
    EXPECT_EQ(std::strlen(nodes.entries[6].name), 30u);

    HostIdentity host;
    EXPECT_EQ(read_host_identity(host, error_number), InputOutcome::read);
    EXPECT_FALSE(matches_target_marks(host));
    EXPECT_EQ(find_home_node(host, nodes), 2);
    for (int number : listed) EXPECT_FALSE(has_target_tag(nodes.entries[number - 1].name)) << number;

    // Static storage keeps the planet table off the stack.
    static PlanetFile planets;
    ASSERT_EQ(read_planet_file(planets, error_number), InputOutcome::read);
    int occupied_per_node[13] = {};
    for (int number : listed) {
        ASSERT_NE(planet_record(planets, number - 1), nullptr) << number;
        const PlanetRecord& record = *planet_record(planets, number - 1);
        // A slot counts as occupied when its regions are not zero; the comparison adds 0 or 1. The
        // array has 13 places so that node numbers 1 to 12 index it directly.
        for (int slot = 0; slot < kEmpireSlots; ++slot) occupied_per_node[number] += record.regions[slot] != 0;
        // Node 4 is listed and has a record, but its year of 0 means no data. Node 8 has data from
        // the year before.
        if (number == 4) {
            EXPECT_EQ(record.year, 0);
        } else if (number == 8) {
            EXPECT_EQ(record.year, 2025);
        } else {
            EXPECT_EQ(record.year, 2026) << number;
        }
        if (number == 7) {
            EXPECT_EQ(std::strlen(record.empire_name[1]), 30u);
        }
    }
    // Index 12 would be node 13, so the file ends with the record of node 12.
    EXPECT_EQ(planet_record(planets, 12), nullptr);
    EXPECT_EQ(occupied_per_node[6], 0);    // data, but everyone abdicated
    EXPECT_EQ(occupied_per_node[10], 25);  // a full planet
    EXPECT_EQ(occupied_per_node[3], 6);    // seats A B D G H K
    EXPECT_EQ(occupied_per_node[12], 1);
}

}  // namespace
}  // namespace quiven
