// The manual pages against the program: every key the settings reader knows is described in
// the settings page, and every option the usage names is in the page of its command.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "run/command_line_actions.h"
#include "run/history_command.h"
#include "run/settings_file.h"
#include "testing/program_runner.h"

namespace quiven {
namespace {

// The page's source with roff's escaped hyphens ("\-") and no-break marks ("\%") plain, so that
// an option or a key is found as it is printed.
std::string page_text(const char* name) {
    std::ifstream page(testing::source_directory() + "/doc/" + name);
    EXPECT_TRUE(page) << name;
    std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    const struct {
        const char* escape;
        std::size_t dropped;  // bytes of it that go
    } escapes[] = {{"\\-", 1}, {"\\%", 2}};
    for (const auto& escape : escapes) {
        for (std::size_t at; (at = text.find(escape.escape)) != std::string::npos;) text.erase(at, escape.dropped);
    }
    return text;
}

bool is_option_character(char c) { return c == '-' || std::isalnum(static_cast<unsigned char>(c)); }

// Every option a usage text names: "-q", "--directory" (of "--directory=DIR"), "--".
std::set<std::string> options_of(const std::string& usage) {
    std::set<std::string> options;
    for (std::size_t i = 0; i < usage.size(); ++i) {
        const bool starts_word = i == 0 || usage[i - 1] == ' ' || usage[i - 1] == '[' || usage[i - 1] == '|';
        if (usage[i] != '-' || !starts_word) continue;
        std::size_t end = i;
        while (end < usage.size() && is_option_character(usage[end])) ++end;
        options.insert(usage.substr(i, end - i));
        i = end;
    }
    return options;
}

bool names_option(const std::string& page, const std::string& option) {
    for (std::size_t at = page.find(option); at != std::string::npos; at = page.find(option, at + 1)) {
        const std::size_t end = at + option.size();
        const bool starts = at == 0 || !is_option_character(page[at - 1]);
        const bool ends = end == page.size() || !is_option_character(page[end]);
        if (starts && ends) return true;
    }
    return false;
}

TEST(ManualPagesTest, TheSettingsPageDescribesEveryKeyTheProgramKnows) {
    const std::string page = page_text("quiven-resource.5");
    for (int i = 0; i < kSettingsKeyCount; ++i) {
        // Each key has an entry of its own under KEYS: a tag line of the key alone.
        EXPECT_NE(page.find(std::string("\n.TP\n.B ") + kSettingsKeys[i] + "\n"), std::string::npos)
            << kSettingsKeys[i] << " has no entry in quiven-resource(5)";
    }
}

TEST(ManualPagesTest, TheManualPageNamesEveryOptionOfTheUsage) {
    const std::string page = page_text("quiven.1");
    const std::set<std::string> run_options = options_of(kUsageText);
    const std::set<std::string> history_options = options_of(kHistoryUsageText);
    // The parsing above must find what the usages plainly hold, or the test proves nothing.
    for (const char* option : {"-q", "--quiet", "-C", "--directory", "-h", "-V", "--version", "--"}) {
        EXPECT_EQ(run_options.count(option), 1u) << option;
    }
    EXPECT_EQ(history_options.count("--csv"), 1u);
    for (const std::set<std::string>* options : {&run_options, &history_options}) {
        for (const std::string& option : *options) {
            EXPECT_TRUE(names_option(page, option)) << option << " is not in quiven(1)";
        }
    }
}

}  // namespace
}  // namespace quiven
