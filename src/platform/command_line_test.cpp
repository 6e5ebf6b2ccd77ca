/*
 * Runs the command line reader over a table of argument lists and compares every field of its
 * answer with the expected one. Each case is turned into an argv like the one main receives, with
 * the program's name in front and a null at the end. The table covers short, long, joined and
 * abbreviated options, which request wins when several are given, and which word is named when one
 * is not understood.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiven {
namespace {

// One argument list and the answer it must give; a null directory or bad_argument means that the
// reader must leave it null.
struct CommandLineCase {
    std::vector<std::string> arguments;  // after the program's name
    CommandLineRequest request;
    const char* directory;
    const char* bad_argument;
    bool value_missing;
    // Defaulted so that only the cases with a quiet option need to spell it out.
    bool quiet = false;
};

TEST(CommandLineTest, ReadsEachRequestAndNamesTheArgumentNotUnderstood) {
    // Help beats version in either order of reading, and both beat --check, but a word not
    // understood beats them all: "-h stray" is bad usage naming "stray". For "-hx" the whole word
    // is expected, not just "-x". A missing value is reported only where -C or --directory comes
    // last.
    const CommandLineCase cases[] = {
        {{}, CommandLineRequest::run, nullptr, nullptr, false},
        {{"-h"}, CommandLineRequest::help, nullptr, nullptr, false},
        {{"--help"}, CommandLineRequest::help, nullptr, nullptr, false},
        {{"-V"}, CommandLineRequest::version, nullptr, nullptr, false},
        {{"--version"}, CommandLineRequest::version, nullptr, nullptr, false},
        {{"--vers"}, CommandLineRequest::version, nullptr, nullptr, false},  // an unambiguous prefix
        {{"-C", "/srv/bbs"}, CommandLineRequest::run, "/srv/bbs", nullptr, false},
        {{"-C/srv/bbs"}, CommandLineRequest::run, "/srv/bbs", nullptr, false},
        {{"--directory=/srv/bbs"}, CommandLineRequest::run, "/srv/bbs", nullptr, false},
        {{"--directory", "/srv/bbs"}, CommandLineRequest::run, "/srv/bbs", nullptr, false},
        {{"-C", "/srv/bbs", "-V"}, CommandLineRequest::version, "/srv/bbs", nullptr, false},
        {{"-V", "-h"}, CommandLineRequest::help, nullptr, nullptr, false},
        {{"--check", "-C", "/srv/bbs"}, CommandLineRequest::check, "/srv/bbs", nullptr, false},
        {{"--check", "-V"}, CommandLineRequest::version, nullptr, nullptr, false},
        {{"--check=yes"}, CommandLineRequest::bad_usage, nullptr, "--check=yes", false},
        {{"-x"}, CommandLineRequest::bad_usage, nullptr, "-x", false},
        {{"-hx"}, CommandLineRequest::bad_usage, nullptr, "-hx", false},
        {{"--bogus"}, CommandLineRequest::bad_usage, nullptr, "--bogus", false},
        {{"-h", "--bogus"}, CommandLineRequest::bad_usage, nullptr, "--bogus", false},
        {{"-C"}, CommandLineRequest::bad_usage, nullptr, "-C", true},
        {{"--directory"}, CommandLineRequest::bad_usage, nullptr, "--directory", true},
        {{"--help=yes"}, CommandLineRequest::bad_usage, nullptr, "--help=yes", false},
        {{"RESOURCE.DAT"}, CommandLineRequest::bad_usage, nullptr, "RESOURCE.DAT", false},
        {{"-h", "stray"}, CommandLineRequest::bad_usage, nullptr, "stray", false},
        {{"-q"}, CommandLineRequest::run, nullptr, nullptr, false, true},
        {{"--quiet", "-C", "/srv/bbs"}, CommandLineRequest::run, "/srv/bbs", nullptr, false, true},
        {{"-qC/srv/bbs"}, CommandLineRequest::run, "/srv/bbs", nullptr, false, true},
        {{"-q", "--"}, CommandLineRequest::run, nullptr, nullptr, false, true},
        {{"--"}, CommandLineRequest::run, nullptr, nullptr, false},
        {{"--", "-q"}, CommandLineRequest::bad_usage, nullptr, "-q", false},  // no longer an option
        {{"-C", "--"}, CommandLineRequest::run, "--", nullptr, false},        // a value, not the end
        {{"-q", "-h"}, CommandLineRequest::help, nullptr, nullptr, false, true},
        {{"--quiet=yes"}, CommandLineRequest::bad_usage, nullptr, "--quiet=yes", false},
    };
    for (const CommandLineCase& test : cases) {
        std::vector<std::string> words{"quiven"};
        words.insert(words.end(), test.arguments.begin(), test.arguments.end());
        std::vector<char*> argv;
        // The pointers go into the strings themselves, so words must be complete before this loop:
        // a later insertion could move them.
        for (std::string& word : words) argv.push_back(word.data());
        // Ends the array as main's argv ends; the count passed below leaves it out.
        argv.push_back(nullptr);
        // The directory and bad_argument returned may point into words, which therefore has to
        // outlive the checks.
        const CommandLine line = read_command_line(static_cast<int>(words.size()), argv.data());
        // Labels a failure with the first two arguments at most, enough to find the case in the
        // table.
        const std::string shown = words.size() > 1 ? words[1] + (words.size() > 2 ? " " + words[2] : "") : "(none)";
        EXPECT_EQ(line.request, test.request) << shown;
        // A std::string cannot be made from null, so "-" stands for it on both sides; no case may
        // expect a real "-" here, as the two would look alike.
        EXPECT_EQ(line.directory ? std::string(line.directory) : "-", test.directory ? test.directory : "-") << shown;
        EXPECT_EQ(line.bad_argument ? std::string(line.bad_argument) : "-", test.bad_argument ? test.bad_argument : "-")
            << shown;
        EXPECT_EQ(line.value_missing, test.value_missing) << shown;
        EXPECT_EQ(line.quiet, test.quiet) << shown;
    }
}

}  // namespace
}  // namespace quiven
