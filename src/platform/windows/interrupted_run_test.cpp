#include "platform/windows/interrupted_run.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/output_file.h"
#include "platform/screen.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::entries_of;
using testing::ScratchDirectory;
using testing::WorkingDirectory;

OutputFile g_bulletin;  // a megabyte of buffer: not on the stack
DWORD g_ended_with = 0;

void record_ending(DWORD status) { g_ended_with = status; }

// Every console control event that ends a run, closing the window too (which no test can send
// to a console under wine), removes the half-written bulletin while the run still holds it and
// ends the process as Ctrl-C does; any other event is left to the next handler.
TEST(WindowsControlEvents, EndTheRunWithoutItsTemporaryFile) {
    const struct {
        DWORD event;
        const char* name;
        bool ends;
    } cases[] = {
        {CTRL_C_EVENT, "Ctrl-C", true},
        {CTRL_BREAK_EVENT, "Ctrl-Break", true},
        {CTRL_CLOSE_EVENT, "closing the window", true},
        {CTRL_LOGOFF_EVENT, "logging off", false},
        {CTRL_SHUTDOWN_EVENT, "shutting down", false},
    };
    set_interrupted_ending_for_tests(record_ending);
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        scratch.write("QUIVEN.ANS", "yesterday");
        WorkingDirectory inside(scratch.path());
        screen_start_with(ScreenSetup{false, 2, nullptr});
        ASSERT_TRUE(output_create(g_bulletin, "QUIVEN.ANS")) << c.name;
        output_write(g_bulletin, "half of today", 13);
        output_flush(g_bulletin);
        ASSERT_EQ(entries_of(scratch.path()).size(), 2u) << c.name;
        g_ended_with = 0;
        EXPECT_EQ(end_interrupted_run(c.event), c.ends ? TRUE : FALSE) << c.name;
        EXPECT_EQ(g_ended_with, c.ends ? static_cast<DWORD>(STATUS_CONTROL_C_EXIT) : 0u) << c.name;
        // The run's own handle goes when the process does; the name is gone with it.
        const bool replaced = output_close(g_bulletin, true);
        EXPECT_EQ(replaced, !c.ends) << c.name;
        EXPECT_EQ(entries_of(scratch.path()), std::set<std::string>{"QUIVEN.ANS"}) << c.name;
        EXPECT_EQ(scratch.read("QUIVEN.ANS"), c.ends ? "yesterday" : "half of today") << c.name;
    }
    set_interrupted_ending_for_tests(nullptr);
}

}  // namespace
}  // namespace quiven
