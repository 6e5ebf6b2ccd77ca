// Its own test program: it replaces the global operator new to count what the output passes
// allocate, which must be nothing (see doc/developers.md).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "platform/local_date.h"
#include "platform/pauses.h"
#include "platform/screen.h"
#include "run/run_driver.h"
#include "run/run_state.h"
#include "testing/league_fixture.h"
#include "testing/scratch_directory.h"

namespace {

// Atomic, because operator new can be called from any thread; an allocation another thread makes
// while this is set is counted too.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

// Passes the pointer through unchanged. A null one is counted as well, so an attempt that failed
// still shows.
void* counted(void* allocated) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    return allocated;
}

void* allocate(std::size_t size) {
    // malloc may return null for a size of 0, which would look like a failure here, while operator
    // new must return a pointer; hence at least one byte.
    if (void* allocated = counted(std::malloc(size == 0 ? 1 : size))) return allocated;
    throw std::bad_alloc();
}

void* allocate_aligned(std::size_t size, std::align_val_t alignment) {
    const auto bytes = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + bytes - 1) / bytes * bytes;
    // A size of 100 at an alignment of 64 is rounded to 128. A size of 0 stays 0 and takes one
    // alignment's worth instead.
    if (void* allocated = counted(std::aligned_alloc(bytes, rounded == 0 ? bytes : rounded))) return allocated;
    throw std::bad_alloc();
}

}  // namespace

// Replacements must stand in the global namespace and serve the whole program, the test library
// included. Memory the C library takes with malloc for itself does not pass through them and is
// not counted.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow forms do not go through allocate: its bad_alloc would leave a noexcept function and
// end the program, where the caller expects null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(std::malloc(size ? size : 1)); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(std::malloc(size ? size : 1)); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocate_aligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocate_aligned(size, alignment); }
// Every form of delete ends in free, which fits both malloc and aligned_alloc. A new form added
// above must take its memory from one of these too.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { std::free(memory); }

namespace quiven {
namespace {

using quiven::testing::League;
using quiven::testing::ScratchDirectory;
using quiven::testing::WorkingDirectory;

// The allocations made while `work` runs.
template <typename Work>
long allocations_during(Work work) {
    // The count starts afresh on each call, and counting stops before the result is read, so what
    // the caller does with it is not included.
    g_allocations = 0;
    g_counting = true;
    work();
    g_counting = false;
    return g_allocations;
}

// Seen by the compiler as used, so that no allocation below can be left out.
std::string* volatile g_kept;

// A count of zero in the tests below means something only if the replaced operators are really in
// use, which this shows.
TEST(AllocationCount, SeesAStringTheProgramMakes) {
    const long counted = allocations_during([] {
        // A hundred characters are more than a string keeps inside itself, so they need an
        // allocation of their own.
        g_kept = new std::string(100, 'x');
        delete g_kept;
    });
    EXPECT_GE(counted, 2);  // the string and its characters
}

struct PassesCase {
    // Ends the test's name, so it holds letters and digits only.
    const char* name;
    std::vector<std::string> resource_lines;
    bool painting;    // on a terminal, frame by frame, or only the dump at the end
    bool slow_board;  // the target board, whose reports pause and repaint
    int files;        // bulletins and page the passes write
};

// GoogleTest finds this by its name and prints the case with it, instead of the bytes of the
// struct.
void PrintTo(const PassesCase& c, std::ostream* out) { *out << c.name; }

class PassesAllocateNothingTest : public ::testing::TestWithParam<PassesCase> {};

TEST_P(PassesAllocateNothingTest, OnAFullLeague) {
    const PassesCase& c = GetParam();
    ScratchDirectory directory;
    League league = quiven::testing::full_league();
    league.has_resource_dat = true;
    league.resource_lines = c.resource_lines;
    // This sysop name is what makes prepare_run choose the slow mode; the check of slow_mode below
    // confirms it.
    if (c.slow_board) league.host.sysop_name = "Oswin Grimsbeck";
    write_league(directory.path(), league);

    // The slow board's pauses take no time, but its reports still go through the pausing code.
    set_instant_pauses_for_tests(true);
    const CalendarDate today{2026, 12, 22};
    set_local_date_for_tests(&today);
    // A temporary file stands in for the terminal, so that painting runs without one.
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    screen_start_with(ScreenSetup{c.painting, fileno(terminal), nullptr});
    // Allocated before the counting starts, as is whatever prepare_run needs; the passes must
    // manage with what is there by then.
    auto run = std::make_unique<RunState>();
    {
        WorkingDirectory inside(directory.path());
        ASSERT_EQ(prepare_run(*run, process_console()), 0) << run->progress.failure.message;
        ASSERT_EQ(run->setup.slow_mode, c.slow_board);
        bool passed = false;
        // The result leaves through passed and is checked afterwards, so that building a failure
        // message is not counted.
        EXPECT_EQ(allocations_during([&] { passed = run_passes(*run, process_console()); }), 0);
        EXPECT_TRUE(passed) << run->progress.failure.message;
    }
    // The screen is finished before the file it writes to is closed.
    screen_finish();
    std::fclose(terminal);
    // The date and the pauses are settings of the whole process, so they are put back for the
    // tests that follow.
    set_local_date_for_tests(nullptr);
    set_instant_pauses_for_tests(false);
    // The passes did their whole work: every file in place, one gauge step per node and pass.
    EXPECT_EQ(run->progress.written_count, c.files);
    // Passes that wrote next to nothing would also allocate nothing; the size shows that the full
    // league was written.
    for (int i = 0; i < run->progress.written_count; ++i)
        EXPECT_GT(run->progress.written[i].bytes, 100000u) << run->progress.written[i].name;
    // The gauge ends one above its total: with a total of 300, steps is 301.
    EXPECT_EQ(run->progress.gauge.steps, 1.0f + static_cast<float>(run->progress.gauge.total));
}

// The cases differ in painting, in encoding and in pauses. The combined file takes both passes but
// is noted once, when it replaces its target, so its case expects one file.
INSTANTIATE_TEST_SUITE_P(
    Runs, PassesAllocateNothingTest,
    ::testing::Values(
        PassesCase{"BothBulletinsAndThePage",
                   {"QUIVENTEXT TRUE", "QUIVENBULLETIN TRUE", "QUIVENHTML TRUE", "QUIVENSCORE TRUE"},
                   true,
                   false,
                   3},
        PassesCase{"OneCombinedFileInUtf8",
                   {"QUIVENTEXT \"QUIVEN.ANS\"", "QUIVENBULLETIN TRUE", "QUIVENSCORE TRUE", "QUIVENUTF8 TRUE"},
                   false,
                   false,
                   1},
        PassesCase{"TheSlowBoardsPausesWithRealNames", {"QUIVENBULLETIN TRUE", "QUIVENREALNAME TRUE"}, true, true, 1}),
    [](const ::testing::TestParamInfo<PassesCase>& info) { return std::string(info.param.name); });

// With a history the page follows the history step, which may allocate: the page, with its
// standings and charts, allocates nothing.
TEST(PassesAllocateNothingTest, ThePageWithTheHistorysStandingsAndCharts) {
    ScratchDirectory directory;
    League league = quiven::testing::full_league();
    league.has_resource_dat = true;
    league.resource_lines = {"QUIVENTEXT TRUE", "QUIVENHTML TRUE", "QUIVENHISTORY TRUE"};
    write_league(directory.path(), league);
    std::FILE* terminal = std::tmpfile();
    ASSERT_NE(terminal, nullptr);
    screen_start_with(ScreenSetup{false, fileno(terminal), nullptr});
    // One state serves both nights, so prepare_run must also clear what the first night left in
    // it.
    auto run = std::make_unique<RunState>();
    // Two nights, so that the second has an earlier one to be measured against. The dates must
    // rise: a night before the latest one stored is not stored.
    for (const CalendarDate today : {CalendarDate{2026, 12, 21}, CalendarDate{2026, 12, 22}}) {
        set_local_date_for_tests(&today);
        WorkingDirectory inside(directory.path());
        ASSERT_EQ(prepare_run(*run, process_console()), 0) << run->progress.failure.message;
        EXPECT_EQ(allocations_during([&] { EXPECT_TRUE(run_passes(*run, process_console())); }), 0);
        // Outside the count, because the history step may allocate.
        ASSERT_TRUE(run_history_step(*run, process_console())) << run->progress.failure.message;
        // Without this the page would leave out its charts, and a count of zero would say nothing
        // about them.
        ASSERT_TRUE(run->history.movement_known);
        EXPECT_EQ(allocations_during([&] { EXPECT_TRUE(run_html_pass(*run, process_console())); }), 0);
    }
    screen_finish();
    std::fclose(terminal);
    set_local_date_for_tests(nullptr);
    // One point for each night stored, the 21st and the 22nd.
    EXPECT_EQ(run->history.trends.nodes[0].count, 2);
    // The second night's files only: the two bulletins, then the history, then the page, in the
    // order they were written.
    ASSERT_EQ(run->progress.written_count, 4);
    EXPECT_STREQ(run->progress.written[2].name, "QUIVEN.DB");
    EXPECT_STREQ(run->progress.written[2].note, "night 2026-12-22, 2 nights");
    EXPECT_STREQ(run->progress.written[3].name, "QUIVEN.HTM");
    EXPECT_GT(run->progress.written[3].bytes, 100000u);
}

}  // namespace
}  // namespace quiven
