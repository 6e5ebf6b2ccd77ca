/*
 * Runs the output file functions against real files in a scratch directory. A test goes from
 * output_create through writes, or output_reserve with output_commit, to output_close, whose last
 * argument tells whether the text is moved to its target or kept pending for
 * output_reopen_for_append. Text goes in with bare line feeds and is expected on disk with CR LF.
 * The outcome is read from the target's contents and mode and from the directory listing, where a
 * forgotten temporary shows up as an extra name. Write and sync failures are injected through
 * setters that take no file, so the fixture clears them after each test.
 */
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/failure_reason.h"
#include "platform/output_fault.h"
#include "platform/posix/temporary_files.h"
#include "platform/temporary_files.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::ScratchDirectory;

// The iterator gives names in no fixed order, so they are sorted to compare with a whole expected
// list. Names with a leading dot are included, which is how the temporary is seen.
std::vector<std::string> entries_of(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The permission bits with set-user-ID, set-group-ID and sticky, but without the file type. Links
// are followed. A file that cannot be looked up gives 0, a mode no test expects, so the comparison
// fails instead of passing by chance.
unsigned int mode_of(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777u;
}

// Several buffers' worth of lines, so that the buffer is written out more than once and
// line ends fall on the buffer's edge.
std::string long_text() {
    std::string text;
    for (int line = 0; text.size() < 3 * kOutputBufferSize; ++line) {
        text += "line " + std::to_string(line) + std::string(static_cast<std::size_t>(line % 97), '=') + "\n";
    }
    return text;
}

// The tests' own model of the conversion, kept apart from the code under test: "a\nb" becomes
// "a\r\nb".
std::string as_text_mode(const std::string& text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

// Each test gets an empty directory and one OutputFile. Several tests run create and close on the
// same OutputFile again and again, so they also check that nothing of a finished or failed round
// is carried into the next.
struct OutputFileTest : ::testing::Test {
    ScratchDirectory scratch;
    std::unique_ptr<OutputFile> file = std::make_unique<OutputFile>();

    // This runs even when an ASSERT has ended the test early; a fault left set would otherwise hit
    // the next test in the process.
    void TearDown() override {
        set_output_fault_for_tests(0, false);
        set_output_sync_fault_for_tests(false, false);
    }

    // No result is checked here: a write that fails is remembered in the file and reported by
    // output_close.
    void write(const std::string& text) { output_write(*file, text.data(), text.size()); }
    void write_in_pieces(const std::string& text, std::size_t piece) {
        for (std::size_t at = 0; at < text.size(); at += piece) {
            // The last piece is cut to what is left: 2500 bytes in pieces of 1000 go out as 1000,
            // 1000 and 500.
            output_write(*file, text.data() + at, std::min(piece, text.size() - at));
        }
    }
};

TEST_F(OutputFileTest, WritesTextModeAndAppearsOnlyWhenClosed) {
    const std::string target = scratch.file("QUIVEN.ANS");
    ASSERT_TRUE(output_create(*file, target.c_str()));
    const std::string text = long_text();
    // A line end as the very first byte must get its carriage return although nothing stands
    // before it.
    write("\n");
    // The pieces end in the middle of lines, so the conversion must not depend on a call holding
    // whole lines.
    write_in_pieces(text, 1000);
    write("tail without line end");
    // Several buffers have been written out by now, yet nothing may show under the target's name
    // before the commit.
    EXPECT_FALSE(scratch.exists("QUIVEN.ANS"));
    ASSERT_EQ(entries_of(scratch.path()).size(), 1u);  // the temporary, beside the target
    ASSERT_TRUE(output_close(*file, true));
    EXPECT_EQ(scratch.read("QUIVEN.ANS"), "\r\n" + as_text_mode(text) + "tail without line end");
    EXPECT_EQ(entries_of(scratch.path()), std::vector<std::string>{"QUIVEN.ANS"});
}

TEST_F(OutputFileTest, WriteLargerThanTheBufferInOneCall) {
    const std::string target = scratch.file("big.txt");
    ASSERT_TRUE(output_create(*file, target.c_str()));
    const std::string text = long_text();
    // One byte already held makes the large write start inside the buffer and not at its
    // beginning.
    write("x");
    write(text);
    ASSERT_TRUE(output_close(*file, true));
    EXPECT_EQ(scratch.read("big.txt"), "x" + as_text_mode(text));
}

// A writer that fills the buffer itself gets room only where it may write, and the room
// comes after what is already buffered: a full buffer is written out first.
TEST_F(OutputFileTest, ReservedRoomFollowsTheBufferedBytesAndFitsTheBuffer) {
    EXPECT_EQ(output_reserve(*file, 1), nullptr);  // not open
    ASSERT_TRUE(output_create(*file, scratch.file("reserved.txt").c_str()));
    // More than the whole buffer can never be given, even when it is empty.
    EXPECT_EQ(output_reserve(*file, kOutputBufferSize + 1), nullptr);
    write("head\n");
    char* room = output_reserve(*file, 3);
    ASSERT_NE(room, nullptr);
    std::memcpy(room, "abc", 3);
    // The commit takes the end of what was filled in, not a length; three bytes were put at room,
    // so the end is room + 3.
    output_commit(*file, room + 3);
    EXPECT_EQ(output_buffered(*file), "head\r\nabc");

    // Room for a whole buffer exists only when nothing is held, so the nine bytes from before must
    // go out first.
    room = output_reserve(*file, kOutputBufferSize);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(output_buffered(*file), "");  // flushed to make the room
    const std::string whole_buffer(kOutputBufferSize, 'z');
    std::memcpy(room, whole_buffer.data(), whole_buffer.size());
    output_commit(*file, room + whole_buffer.size());
    EXPECT_EQ(output_buffered(*file), "");  // more than a write out's worth: gone out at once
    // "head\r\n" is 6 bytes and "abc" 3, which makes the 9; the carriage return counts because
    // written_bytes is measured after the conversion.
    EXPECT_EQ(file->written_bytes, 9 + kOutputBufferSize);
    ASSERT_TRUE(output_close(*file, true));
    EXPECT_EQ(scratch.read("reserved.txt"), "head\r\nabc" + whole_buffer);
}

// Text one byte short of a write out's worth stays in memory; the byte that makes it up,
// written or reserved, sends it all to the file.
TEST_F(OutputFileTest, TextGoesOutOnceAWriteOutsWorthIsHeld) {
    // Both ways of adding the last byte must reach the same threshold check.
    for (const bool by_reserve : {true, false}) {
        const std::string name = by_reserve ? "reserve.txt" : "write.txt";
        ASSERT_TRUE(output_create(*file, scratch.file(name).c_str()));
        // The fill has no line ends, since each would add a carriage return and upset the exact
        // count.
        const std::string fill(kWriteOutLength - 1, 'f');
        write(fill);
        EXPECT_EQ(output_buffered(*file).size(), kWriteOutLength - 1) << name;
        EXPECT_EQ(file->written_bytes, 0u) << name;
        if (by_reserve) {
            char* const room = output_reserve(*file, 1);
            ASSERT_NE(room, nullptr);
            *room = 'n';
            output_commit(*file, room + 1);
        } else {
            write("n");
        }
        EXPECT_EQ(file->written_bytes, kWriteOutLength) << name;
        EXPECT_EQ(output_buffered(*file), "") << name;
        EXPECT_FALSE(file->text.overflowed) << name;
        // Text after the write out must start in an emptied buffer and follow the earlier bytes,
        // neither lost nor repeated.
        write("after");
        ASSERT_TRUE(output_close(*file, true));
        EXPECT_EQ(scratch.read(name), fill + "nafter") << name;
    }
}

TEST_F(OutputFileTest, NoRoomOnceAWriteHasFailed) {
    ASSERT_TRUE(output_create(*file, scratch.file("failed.txt").c_str()));
    // The first write to the file from here on fails. The "x" only goes into the buffer, so the
    // failure does not come before the reservation has to empty it.
    set_output_fault_for_tests(1, false);
    write("x");
    char* room = output_reserve(*file, kOutputBufferSize);  // the flush for this room fails
    EXPECT_EQ(room, nullptr);
    // A single byte would fit, but the failure sticks: once a write is lost, nothing more is
    // accepted and the close must fail too.
    EXPECT_EQ(output_reserve(*file, 1), nullptr);
    EXPECT_FALSE(output_close(*file, true));
}

TEST_F(OutputFileTest, ReplacedFileKeepsItsPermissions) {
    scratch.write("QUIVEN.TXT", "old");
    // 0604 is a mode that a usual umask would not give a new file, so finding it afterwards shows
    // that it was taken from the old one.
    chmod(scratch.file("QUIVEN.TXT").c_str(), 0604);
    ASSERT_TRUE(output_create(*file, scratch.file("QUIVEN.TXT").c_str()));
    write("new\n");
    ASSERT_TRUE(output_close(*file, true));
    EXPECT_EQ(scratch.read("QUIVEN.TXT"), "new\r\n");
    EXPECT_EQ(mode_of(scratch.file("QUIVEN.TXT")), 0604u);
}

// Permissions, not privileges: a set-user-ID, set-group-ID or sticky bit of the old file is
// not handed on to a file of bulletin text.
TEST_F(OutputFileTest, ReplacedFileKeepsOnlyItsReadWriteAndExecuteBits) {
    // Only the low nine bits are expected to survive: 04755 & 0777 is 0755, and 06777 & 0777 is
    // 0777.
    const struct {
        unsigned old_mode;
        unsigned new_mode;
    } cases[] = {{04755, 0755}, {02750, 0750}, {01644, 0644}, {06777, 0777}};
    for (const auto& c : cases) {
        // The trace prints the mode in decimal, so a failure for 04755 is reported as 2541.
        SCOPED_TRACE(c.old_mode);
        scratch.write("QUIVEN.ANS", "old");
        ASSERT_EQ(chmod(scratch.file("QUIVEN.ANS").c_str(), c.old_mode), 0);
        // The kernel may drop a set-group-ID bit without an error, as when the file's group is not
        // the caller's. Without this check the case would then pass having tested nothing.
        ASSERT_EQ(mode_of(scratch.file("QUIVEN.ANS")), c.old_mode);
        ASSERT_TRUE(output_create(*file, scratch.file("QUIVEN.ANS").c_str()));
        write("new\n");
        ASSERT_TRUE(output_close(*file, true));
        EXPECT_EQ(mode_of(scratch.file("QUIVEN.ANS")), c.new_mode);
    }
}

TEST_F(OutputFileTest, NewFileGetsTheUsualModeLessTheUmask) {
    // 0666 less 027 gives the expected 0640. The umask belongs to the whole process, so the
    // results are kept in variables and the old value is put back before an ASSERT can leave the
    // test.
    const mode_t previous = umask(027);
    const bool created = output_create(*file, scratch.file("new.ans").c_str());
    write("x");
    const bool closed = created && output_close(*file, true);
    umask(previous);
    ASSERT_TRUE(closed);
    EXPECT_EQ(mode_of(scratch.file("new.ans")), 0640u);
}

TEST_F(OutputFileTest, DosNameFindsTheExistingFileInAnyLetterCase) {
    scratch.write("text/quiven.ans", "old");
    // Both the directory and the file name differ from the disk in letter case. The single entry
    // left at the end shows that the old spelling was kept and no second file made.
    const std::string name = scratch.path() + "/TEXT/QUIVEN.ANS";
    ASSERT_TRUE(output_create(*file, name.c_str()));
    write("new");
    ASSERT_TRUE(output_close(*file, true));
    EXPECT_EQ(scratch.read("text/quiven.ans"), "new");
    EXPECT_EQ(entries_of(scratch.file("text")), std::vector<std::string>{"quiven.ans"});
}

TEST_F(OutputFileTest, SymbolicLinkStaysAndItsRealFileIsReplaced) {
    scratch.write("real/bulletin.ans", "old");
    std::filesystem::create_directories(scratch.file("board"));
    // The target is relative to board, the directory that holds the link, and not to the working
    // directory.
    ASSERT_EQ(symlink("../real/bulletin.ans", scratch.file("board/QUIVEN.ANS").c_str()), 0);
    ASSERT_TRUE(output_create(*file, scratch.file("board/QUIVEN.ANS").c_str()));
    write("new\n");
    // The old file and the temporary. Being in one directory, they are on one file system, which
    // rename needs to replace the file in a single step.
    EXPECT_EQ(entries_of(scratch.file("real")).size(), 2u);  // the temporary sits beside the real file
    ASSERT_TRUE(output_close(*file, true));
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.file("board/QUIVEN.ANS")));
    EXPECT_EQ(scratch.read("board/QUIVEN.ANS"), "new\r\n");
    EXPECT_EQ(entries_of(scratch.file("real")), std::vector<std::string>{"bulletin.ans"});
    EXPECT_EQ(entries_of(scratch.file("board")), std::vector<std::string>{"QUIVEN.ANS"});
}

TEST_F(OutputFileTest, PendingFileIsAppendedToAndMovedInPlaceOnCommit) {
    scratch.write("QUIVEN.ANS", "previous run");
    ASSERT_TRUE(output_create(*file, scratch.file("QUIVEN.ANS").c_str()));
    write("ansi part\n");
    ASSERT_TRUE(output_close(*file, false));
    // Closing without a commit must leave the earlier bulletin readable; the new text so far
    // exists only in the temporary.
    EXPECT_EQ(scratch.read("QUIVEN.ANS"), "previous run");
    ASSERT_TRUE(output_reopen_for_append(*file));
    write("text part\n");
    ASSERT_TRUE(output_close(*file, true));
    EXPECT_EQ(scratch.read("QUIVEN.ANS"), "ansi part\r\ntext part\r\n");
    EXPECT_EQ(entries_of(scratch.path()), std::vector<std::string>{"QUIVEN.ANS"});
}

TEST_F(OutputFileTest, FailedWriteOrCloseLeavesThePreviousFileAndNoTemporary) {
    // failing_write counts writes to the file from 1, and 0 means that no write fails.
    const struct {
        const char* what;
        int failing_write;
        bool failing_close;
        bool commit_first;  // the failure comes in the appending part of a combined file
    } cases[] = {
        {"first write", 1, false, true},
        {"second write", 2, false, true},
        {"last write, at the close's flush", 4, false, true},
        {"close", 0, true, true},
        // The pending part keeps its descriptor: the close, and its failure, come at the commit.
        {"close of the combined file", 0, true, false},
    };
    const std::string text = long_text();  // three buffers and a bit: four writes
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch.write("QUIVEN.TXT", "previous bulletin");
        chmod(scratch.file("QUIVEN.TXT").c_str(), 0644);
        ASSERT_TRUE(output_create(*file, scratch.file("QUIVEN.TXT").c_str()));
        // Set after the create, so that counting starts with the text. Setting it again in the
        // next round starts the count anew.
        set_output_fault_for_tests(c.failing_write, c.failing_close);
        write(text);
        // With commit_first false the text is closed as pending and reopened with nothing added,
        // so the failing close is the one that commits.
        if (!c.commit_first) {
            ASSERT_TRUE(output_close(*file, false));
            ASSERT_TRUE(output_reopen_for_append(*file));
        }
        EXPECT_FALSE(output_close(*file, true));
        // Cleared before the checks and the next round, which need a file that works.
        set_output_fault_for_tests(0, false);
        EXPECT_EQ(scratch.read("QUIVEN.TXT"), "previous bulletin");
        EXPECT_EQ(mode_of(scratch.file("QUIVEN.TXT")), 0644u);
        EXPECT_EQ(entries_of(scratch.path()), std::vector<std::string>{"QUIVEN.TXT"});
    }
}

// A failed flush of the temporary file keeps yesterday's file; a failed flush of the
// directory comes after the rename, with the new file in place, and says so.
TEST_F(OutputFileTest, FailedFlushToDiskIsAFailure) {
    const struct {
        const char* what;
        bool file_sync_fails;
        bool directory_sync_fails;
        const char* left;
    } cases[] = {
        {"the temporary file's flush", true, false, "previous bulletin"},
        {"the directory's flush", false, true, "new\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scratch.write("QUIVEN.TXT", "previous bulletin");
        ASSERT_TRUE(output_create(*file, scratch.file("QUIVEN.TXT").c_str()));
        write("new\n");
        set_output_sync_fault_for_tests(c.file_sync_fails, c.directory_sync_fails);
        EXPECT_FALSE(output_close(*file, true));
        set_output_sync_fault_for_tests(false, false);
        // Both failures give the same error number; only replaced tells whether the target already
        // holds the new text.
        EXPECT_EQ(file->error_number, EIO);
        EXPECT_EQ(file->replaced, c.directory_sync_fails);
        EXPECT_EQ(scratch.read("QUIVEN.TXT"), c.left);
        EXPECT_EQ(entries_of(scratch.path()), std::vector<std::string>{"QUIVEN.TXT"});
    }
}

// The temporary file carries Quiven's mark, so that a later run knows it, and is locked for
// as long as the run holds it, so that a later run leaves it alone.
TEST_F(OutputFileTest, TemporaryFileIsMarkedAndLockedWhileWritten) {
    ASSERT_TRUE(output_create(*file, scratch.file("QUIVEN.ANS").c_str()));
    write("ansi part\n");
    ASSERT_TRUE(output_close(*file, false));  // pending: still held
    EXPECT_TRUE(is_temporary_file_name(file->temporary_path)) << file->temporary_path;
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // the text.
    EXPECT_EQ(std::string(file->temporary_path).rfind(".QUIVEN.ANS.quiven-", 0), 0u) << file->temporary_path;
    // A lock from flock belongs to the open file description. A second open gets its own, so it
    // conflicts with the first even inside one process, just as another run would.
    const int other = open(scratch.file(file->temporary_path).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ASSERT_TRUE(output_reopen_for_append(*file));
    ASSERT_TRUE(output_close(*file, true));
    // The descriptor still refers to the same file after the rename, so this shows that the commit
    // has let go of the lock.
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << "a finished file is no longer locked";
    close(other);
    // Each name lacks one thing: the mark, the leading dot, the sixth character of the ending, an
    // ending of letters and digits only, and the target's name before the mark.
    for (const char* not_ours : {".QUIVEN.ANS.AbC123", "QUIVEN.ANS.quiven-AbC123", ".QUIVEN.ANS.quiven-AbC12",
                                 ".QUIVEN.ANS.quiven-AbC1_3", ".quiven-AbC123"}) {
        EXPECT_FALSE(is_temporary_file_name(not_ours)) << not_ours;
    }
}

// Between the parts another user may swap the temporary file for a link to any file: the
// second part still goes where the first did, and the swapped-in file is never installed.
TEST_F(OutputFileTest, PendingFileIsAppendedThroughItsDescriptorNotItsName) {
    scratch.write("victim", "precious");
    ASSERT_TRUE(output_create(*file, scratch.file("QUIVEN.ANS").c_str()));
    write("ansi part\n");
    ASSERT_TRUE(output_close(*file, false));
    // The temporary's name is kept without its directory, so the scratch path is put before it.
    const std::string temporary = scratch.file(file->temporary_path);
    // A rename does not disturb an open descriptor: the second part must end up in "moved", behind
    // the first.
    ASSERT_EQ(rename(temporary.c_str(), scratch.file("moved").c_str()), 0);
    ASSERT_EQ(symlink(scratch.file("victim").c_str(), temporary.c_str()), 0);
    ASSERT_TRUE(output_reopen_for_append(*file));
    write("text part\n");
    EXPECT_FALSE(output_close(*file, true));
    // The commit has to notice that the name no longer leads to the file it wrote; a plain rename
    // would have installed the link as the bulletin.
    EXPECT_EQ(file->error_number, kReasonTemporaryFileReplaced);
    EXPECT_EQ(scratch.read("victim"), "precious");
    EXPECT_EQ(scratch.read("moved"), "ansi part\r\ntext part\r\n");
    EXPECT_FALSE(scratch.exists("QUIVEN.ANS"));
    EXPECT_TRUE(std::filesystem::is_symlink(temporary)) << "another's file is left where it was put";
}

TEST_F(OutputFileTest, FailureInTheAppendedPartLeavesThePreviousFile) {
    scratch.write("QUIVEN.ANS", "previous bulletin");
    ASSERT_TRUE(output_create(*file, scratch.file("QUIVEN.ANS").c_str()));
    write("ansi part\n");
    ASSERT_TRUE(output_close(*file, false));
    ASSERT_TRUE(output_reopen_for_append(*file));
    // Set only after the reopening, so the first part has gone well and the failure belongs to the
    // second. The good half must not be installed alone.
    set_output_fault_for_tests(1, false);
    write("text part\n");
    EXPECT_FALSE(output_close(*file, true));
    EXPECT_EQ(scratch.read("QUIVEN.ANS"), "previous bulletin");
    EXPECT_EQ(entries_of(scratch.path()), std::vector<std::string>{"QUIVEN.ANS"});
}

TEST_F(OutputFileTest, InterruptedRunRemovesTheTemporary) {
    ASSERT_TRUE(output_create(*file, scratch.file("QUIVEN.ANS").c_str()));
    write("half a bulletin");
    ASSERT_EQ(entries_of(scratch.path()).size(), 1u);
    // No file is passed: the temporary is known apart from the OutputFile, as a signal handler
    // needs. The descriptor stays open, and the test closes it itself because output_close is not
    // called.
    remove_temporary_file_now();  // what the signal handlers and a fatal exit do
    EXPECT_TRUE(entries_of(scratch.path()).empty());
    ::close(file->descriptor);
}

TEST_F(OutputFileTest, CannotCreateInAMissingDirectoryOrOverADirectory) {
    // The target's own name is taken by a directory, which a file cannot replace.
    std::filesystem::create_directories(scratch.file("QUIVEN.ANS"));
    EXPECT_FALSE(output_create(*file, scratch.file("QUIVEN.ANS").c_str()));
    EXPECT_FALSE(output_create(*file, scratch.file("missing/QUIVEN.ANS").c_str()));
    EXPECT_EQ(entries_of(scratch.path()), std::vector<std::string>{"QUIVEN.ANS"});
}

// Runs check as an unprivileged user when the tests run as root, who may write anywhere.
bool holds_without_privileges(bool (*check)(const char* directory), const std::string& directory) {
    // Without root the permissions already apply, so the check runs in this process.
    if (geteuid() != 0) return check(directory.c_str());
    // Giving up root cannot be undone, so it happens in a child, which can answer only through its
    // exit status.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first: once the user is changed, the process may no longer change its
        // group.
        const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
        // _exit skips the exit handlers and buffered output copied from the parent, so the child
        // does not repeat them. A failed drop of privileges counts as a failed check.
        _exit(dropped && check(directory.c_str()) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(OutputFileTest, CannotCreateWithoutWritePermission) {
    // The other user must be able to pass through the scratch directory, or each create would be
    // refused for the wrong reason.
    chmod(scratch.path().c_str(), 0755);
    scratch.write("locked/QUIVEN.ANS", "previous bulletin");
    scratch.write("open/QUIVEN.ANS", "previous bulletin");
    chmod(scratch.file("locked").c_str(), 0555);
    chmod(scratch.file("open").c_str(), 0777);
    // The directory is writable, so a rename over this file would succeed. The refusal has to come
    // from the file's own read-only mode.
    chmod(scratch.file("open/QUIVEN.ANS").c_str(), 0444);
    // The lambda captures nothing, because only then does it convert to the function pointer the
    // helper takes; hence its own OutputFile in place of the fixture's.
    const auto refused = [](const char* directory) {
        auto local = std::make_unique<OutputFile>();
        const std::string base = directory;
        return !output_create(*local, (base + "/locked/QUIVEN.ANS").c_str()) &&
               !output_create(*local, (base + "/locked/NEW.ANS").c_str()) &&
               !output_create(*local, (base + "/open/QUIVEN.ANS").c_str());
    };
    EXPECT_TRUE(holds_without_privileges(refused, scratch.path()));
    EXPECT_EQ(scratch.read("open/QUIVEN.ANS"), "previous bulletin");
    EXPECT_EQ(entries_of(scratch.file("open")), std::vector<std::string>{"QUIVEN.ANS"});
    EXPECT_EQ(entries_of(scratch.file("locked")), std::vector<std::string>{"QUIVEN.ANS"});
    // Entries of a directory without write permission cannot be removed by an ordinary user, so it
    // is given back for the cleanup.
    chmod(scratch.file("locked").c_str(), 0755);
}

// Not a regular file: a FIFO would block the run, a device would take raw bytes. Neither
// is opened, nor replaced.
TEST_F(OutputFileTest, TargetThatIsNotARegularFileIsRefused) {
    ASSERT_EQ(mkfifo(scratch.file("QUIVEN.ANS").c_str(), 0644), 0);
    // The link itself would be acceptable; it is the device at its end that must be refused.
    ASSERT_EQ(symlink("/dev/null", scratch.file("NULL.ANS").c_str()), 0);
    for (const char* name : {"QUIVEN.ANS", "NULL.ANS"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(output_create(*file, scratch.file(name).c_str()));
    }
    struct stat info;
    // lstat does not open the FIFO and shows that it is still one, not a regular file put in its
    // place.
    ASSERT_EQ(lstat(scratch.file("QUIVEN.ANS").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(entries_of(scratch.path()), (std::vector<std::string>{"NULL.ANS", "QUIVEN.ANS"}));
}

}  // namespace
}  // namespace quiven
