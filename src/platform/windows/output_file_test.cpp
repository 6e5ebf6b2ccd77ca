#include "platform/output_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "platform/temporary_file_name.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::entries_of;
using testing::ScratchDirectory;
using testing::WorkingDirectory;

OutputFile g_bulletin;  // a megabyte of buffer: not on the stack

// A reader holding yesterday's bulletin without sharing it for deletion, as a board showing
// it to a caller does, for held_milliseconds; never let go with a negative time.
class HeldBulletin {
public:
    HeldBulletin(const wchar_t* name, int held_milliseconds)
        : handle_(CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {
        if (held_milliseconds >= 0) {
            release_ = std::thread([this, held_milliseconds] {
                std::this_thread::sleep_for(std::chrono::milliseconds(held_milliseconds));
                CloseHandle(handle_);
            });
        }
    }
    ~HeldBulletin() {
        if (release_.joinable()) {
            release_.join();
        } else {
            CloseHandle(handle_);
        }
    }
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
    std::thread release_;
};

// The replacement waits for a reader that lets go within a few seconds, and otherwise gives
// up with the reason, yesterday's bulletin kept and no temporary file left.
TEST(WindowsBulletinReplacement, WaitsAWhileForAReaderToLetGo) {
    const struct {
        int held_milliseconds;
        bool replaced;
    } cases[] = {{300, true}, {-1, false}};
    for (const auto& c : cases) {
        ScratchDirectory scratch;
        scratch.write("QUIVEN.ANS", "yesterday");
        WorkingDirectory inside(scratch.path());
        ASSERT_TRUE(output_create(g_bulletin, "QUIVEN.ANS"));
        output_write(g_bulletin, "today", 5);
        HeldBulletin reader(L"QUIVEN.ANS", c.held_milliseconds);
        ASSERT_TRUE(reader.held());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(output_close(g_bulletin, true), c.replaced) << c.held_milliseconds;
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (c.replaced) {
            EXPECT_GE(took.count(), 250) << "replaced while held";
            EXPECT_EQ(scratch.read("QUIVEN.ANS"), "today");
        } else {
            EXPECT_GE(took.count(), 4000) << "gave up at once";
            EXPECT_LE(took.count(), 8000) << "waited too long";
            EXPECT_EQ(static_cast<DWORD>(g_bulletin.error_number), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
            EXPECT_EQ(scratch.read("QUIVEN.ANS"), "yesterday");
        }
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(L".QUIVEN.ANS.*", &found);
        EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a temporary file is left";
        if (search != INVALID_HANDLE_VALUE) FindClose(search);
    }
}

// Whether another handle finds the file's lock taken, as a later run's clean-up does.
bool locked_for_others(const char* path) {
    const HANDLE other = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
    if (other == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED at{};
    at.OffsetHigh = 0x40000000u;
    const bool taken = !LockFileEx(other, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
    if (!taken) UnlockFileEx(other, 0, 1, 0, &at);
    CloseHandle(other);
    return taken;
}

// The temporary file carries the mark a later run knows, and is locked while the run holds it;
// a run's create removes the leftovers of killed runs (the mark, no holder) in the target's
// directory, and leaves a live run's file (held for writing and locked, as a run holds it) and
// every other name alone.
TEST(WindowsBulletinReplacement, TemporaryFilesAreMarkedLockedAndLeftoversRemoved) {
    ScratchDirectory scratch;
    WorkingDirectory inside(scratch.path());
    std::set<std::string> expected = {".QUIVEN.ANS.AbC123", "QUIVEN.ANS.quiven-AbC123", ".QUIVEN.ANS.quiven-AbC12",
                                      ".QUIVEN.ANS.quiven-AbC1_3", ".QUIVEN.TXT.quiven-Live01"};
    for (const std::string& name : expected) scratch.write(name, "not a leftover");
    scratch.write(".QUIVEN.TXT.quiven-Left01", "a killed run's");
    scratch.write(".QUIVEN.ANS.quiven-Left02", "a killed run's");
    const HANDLE live = CreateFileA(".QUIVEN.TXT.quiven-Live01", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(live, INVALID_HANDLE_VALUE);
    OVERLAPPED at{};
    at.OffsetHigh = 0x40000000u;
    ASSERT_TRUE(LockFileEx(live, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at));

    ASSERT_TRUE(output_create(g_bulletin, "QUIVEN.ANS"));
    output_write(g_bulletin, "ansi part", 9);
    ASSERT_TRUE(output_close(g_bulletin, false));  // pending: still held
    const char* last = std::strrchr(g_bulletin.temporary_path, '\\');
    ASSERT_NE(last, nullptr) << g_bulletin.temporary_path;
    const std::string made = last + 1;
    EXPECT_TRUE(is_temporary_file_name(made.c_str())) << made;
    EXPECT_EQ(made.rfind(".QUIVEN.ANS.quiven-", 0), 0u) << made;
    EXPECT_TRUE(locked_for_others(g_bulletin.temporary_path));
    expected.insert(made);
    EXPECT_EQ(entries_of(scratch.path()), expected);

    ASSERT_TRUE(output_reopen_for_append(g_bulletin));
    ASSERT_TRUE(output_close(g_bulletin, true));
    expected.erase(made);
    expected.insert("QUIVEN.ANS");
    EXPECT_EQ(entries_of(scratch.path()), expected);
    EXPECT_EQ(scratch.read("QUIVEN.ANS"), "ansi part");
    CloseHandle(live);
}

}  // namespace
}  // namespace quiven
