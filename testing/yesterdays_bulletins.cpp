#include "testing/yesterdays_bulletins.h"

#include <filesystem>

#include "testing/program_runner.h"

namespace quiven::testing {

std::set<std::string> entries_of(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

void set_up_sample_league(const ScratchDirectory& league) {
    copy_tree(source_directory() + "/examples/sample-league", league.path());
    league.write("BRSCORES.ANS", kOldAnsi);
    league.write("BRSCORES.TXT", kOldText);
}

}  // namespace quiven::testing
