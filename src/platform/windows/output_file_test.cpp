#include "platform/output_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "testing/scratch_directory.h"

namespace quiven {
namespace {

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

}  // namespace
}  // namespace quiven
