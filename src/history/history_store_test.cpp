/*
 * Runs whole stores against a real SQLite file in a scratch directory, then reads the file back
 * through a connection of its own, so that what is compared is what reached the disk. Small
 * leagues made in memory go through the fixture's store, which opens, stores and closes, and the
 * rows found afterwards are compared as text joined by "|". A second suite on the same fixture
 * hands the store files it must refuse, and compares the words of the refusal and the bytes left
 * behind.
 */
#include "history/history_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "history/history_test_support.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::make_snapshot;
using testing::query_rows;
using testing::TestNode;

class HistoryStoreTest : public ::testing::Test {
protected:
    // Opens, stores and closes, as a run does; the failure's words, or empty.
    std::string store(const LeagueSnapshot& snapshot, const char* name = "QUIVEN.DB") {
        // The history is opened by a bare file name, which resolves against the working directory,
        // so the run has to happen inside the scratch one.
        testing::WorkingDirectory inside(directory.path());
        HistoryDatabase history{};
        HistoryFailure failure{};
        // A failed open skips the store, so the failure still describes the first step that went
        // wrong.
        const bool stored = open_history(name, HistoryAccess::read_write, history, failure) &&
                            testing::store_tonight(history, snapshot, failure);
        close_history(history);
        if (stored) return "";
        // A failure without words gives its number instead, since an empty answer would read as
        // success.
        return failure.reason[0] ? failure.reason : "error " + std::to_string(failure.error_number);
    }
    std::string database() const { return directory.file("QUIVEN.DB"); }

    testing::ScratchDirectory directory;
};

// The first store into a missing file has to make the schema as well as the rows. Node 9 has a
// zero date and no empires, to show how missing data is kept.
TEST_F(HistoryStoreTest, AFreshHistoryGetsTheSchemaAndTonightsLeague) {
    auto snapshot =
        make_snapshot(CalendarDate{2026, 12, 1},
                      {TestNode{2, {2026, 11, 27}, {{'B', "Frost", 900, 40, 7000}, {'D', "Caf\xC3\xA9", 1200}}},
                       TestNode{9, {0, 0, 0}, {}}});
    // Set by hand, as TestNode has no field for it.
    snapshot->nodes[0].stale = true;
    ASSERT_EQ(store(*snapshot), "");
    EXPECT_EQ(query_rows(database(), "PRAGMA user_version"), std::vector<std::string>{"2"});
    EXPECT_EQ(query_rows(database(), "PRAGMA application_id"), std::vector<std::string>{"1364610632"});
    EXPECT_EQ(query_rows(database(), "SELECT run_date, run_time FROM snapshots"),
              std::vector<std::string>{"2026-12-01|23:30:05"});
    // Node 2's totals are sums over its two empires, the second with the default 10 regions and
    // score 100: 40 + 10 = 50 regions, 900 + 1200 = 2100 net worth, 7000 + 100 = 7100 score. Node
    // 9 has sent no data, so its first night already counts as one silent night.
    EXPECT_EQ(
        query_rows(database(),
                   "SELECT n.number, name, city, state, address, last_data, stale, silent_nights, empire_count,"
                   " total_regions, total_net_worth, total_score FROM nodes n JOIN boards b ON b.id = n.board_id"),
        (std::vector<std::string>{"2|Board|Ames|IA|1:261/2|2026-11-27|1|0|2|50|2100|7100",
                                  "9|Board|Ames|IA|1:261/9||0|1|0|0|0|0"}));
    // Places go by net worth and not by score: 1200 comes before 900 although its score is 100
    // against 7000.
    EXPECT_EQ(query_rows(database(),
                         "SELECT e.node, e.slot, e.name, e.first_snapshot, n.regions, n.net_worth, n.score, n.place"
                         " FROM empires e JOIN empire_nights n ON n.empire_id = e.id ORDER BY e.slot"),
              (std::vector<std::string>{"2|B|Frost|1|40|900|7000|2", "2|D|Caf\xC3\xA9|1|10|1200|100|1"}));
    // query_rows prints NULL and empty text alike, so the column's type is asked for.
    EXPECT_EQ(query_rows(database(), "SELECT typeof(last_data) FROM nodes WHERE number = 9"),
              std::vector<std::string>{"null"});
}

// The second night is stored twice with different empires. An untouched first night shows that the
// replacement goes by date.
TEST_F(HistoryStoreTest, ASecondRunOnOneDateReplacesThatDatesSnapshotAlone) {
    ASSERT_EQ(store(*make_snapshot(CalendarDate{2026, 12, 1}, {TestNode{1, {2026, 12, 1}, {{'A', "Old", 10}}}})), "");
    ASSERT_EQ(store(*make_snapshot(CalendarDate{2026, 12, 2},
                                   {TestNode{1, {2026, 12, 2}, {{'A', "First try", 20}, {'B', "Gone later", 5}}}})),
              "");
    ASSERT_EQ(store(*make_snapshot(CalendarDate{2026, 12, 2}, {TestNode{1, {2026, 12, 2}, {{'A', "Second try", 30}}}})),
              "");
    EXPECT_EQ(query_rows(database(),
                         "SELECT s.run_date, e.name, n.net_worth FROM empire_nights n JOIN snapshots s"
                         " ON s.id = n.snapshot_id JOIN empires e ON e.id = n.empire_id ORDER BY run_date"),
              (std::vector<std::string>{"2026-12-01|Old|10", "2026-12-02|Second try|30"}));
    // One node row for each of the two dates; a row left over from the first try would make three.
    EXPECT_EQ(query_rows(database(), "SELECT count(*) FROM nodes"), std::vector<std::string>{"2"});
    // The empires first seen on the replaced night go with it.
    EXPECT_EQ(query_rows(database(), "SELECT name FROM empires ORDER BY id"),
              (std::vector<std::string>{"Old", "Second try"}));
}

// A node's figures go in by rows of several empires at once: every count of empires from a full
// node down comes back whole, each empire with its own figures.
TEST_F(HistoryStoreTest, EveryEmpireOfANodeOfAnySizeIsStoredWithItsOwnFigures) {
    std::vector<TestNode> nodes;
    std::vector<std::string> expected;
    for (int count : {25, 23, 15, 7, 1}) {
        TestNode node{count, {2026, 12, 1}, {}};
        for (int e = 0; e < count; ++e) {
            // Net worth differs between any two empires here, e.g. the third of the node of 25 has
            // 25 * 1000 + 2 = 25002, so figures stored under the wrong empire would show.
            const auto net_worth = static_cast<std::uint32_t>(count * 1000 + e);
            node.empires.push_back({static_cast<char>('A' + e), "E" + std::to_string(e), net_worth,
                                    static_cast<std::uint32_t>(e), static_cast<std::uint32_t>(count)});
        }
        nodes.push_back(node);
    }
    // The counts above run downwards, while the expected rows must come in the query's order of
    // node and slot; the slots already ascend from 'A'.
    std::sort(nodes.begin(), nodes.end(), [](const TestNode& a, const TestNode& b) { return a.number < b.number; });
    for (const TestNode& node : nodes) {
        for (const auto& empire : node.empires) {
            expected.push_back(std::to_string(node.number) + "|" + empire.slot + "|" + empire.name + "|" +
                               std::to_string(empire.regions) + "|" + std::to_string(empire.net_worth) + "|" +
                               std::to_string(empire.score));
        }
    }
    ASSERT_EQ(store(*make_snapshot(CalendarDate{2026, 12, 1}, nodes)), "");
    EXPECT_EQ(query_rows(database(),
                         "SELECT e.node, e.slot, e.name, n.regions, n.net_worth, n.score FROM empire_nights n"
                         " JOIN empires e ON e.id = n.empire_id ORDER BY e.node, e.slot"),
              expected);
}

// One file the history must not touch, and the exact words it is refused with.
struct RefusedFileCase {
    const char* title;
    std::string make;  // SQL run on a new database, or "" for the bytes below
    std::string bytes;
    const char* reason;
};

// GoogleTest finds this by its name and prints the title for a failing case instead of the
// struct's raw bytes.
void PrintTo(const RefusedFileCase& c, std::ostream* out) { *out << c.title; }

class HistoryRefusalTest : public HistoryStoreTest, public ::testing::WithParamInterface<RefusedFileCase> {};

// Refused and left byte for byte as it was.
TEST_P(HistoryRefusalTest, IsRefusedWithSqlitesOrItsOwnWordsAndLeftAsItIs) {
    const RefusedFileCase& c = GetParam();
    if (c.make.empty()) {
        directory.write("QUIVEN.DB", c.bytes);
    } else {
        // Running the statements also makes the file, so the refusal meets a true SQLite database.
        ASSERT_EQ(testing::execute_sql(database(), c.make), "");
    }
    // Read after the file is made and before the store runs, to be compared with what the store
    // leaves.
    const std::string before = directory.read("QUIVEN.DB");
    const auto snapshot = make_snapshot(CalendarDate{2026, 12, 1}, {TestNode{1, {2026, 12, 1}, {{'A', "One", 1}}}});
    EXPECT_EQ(store(*snapshot), c.reason);
    EXPECT_EQ(directory.read("QUIVEN.DB"), before);
    // SQLite keeps its rollback journal beside the database under this name; one left there would
    // mean a write had been started.
    EXPECT_FALSE(directory.exists("QUIVEN.DB-journal"));
}

// The first three are sound databases told apart by application id, schema number and tables; the
// last two fail in SQLite itself, whose own message is expected. The explicit length 16 keeps the
// zero byte that ends SQLite's header string, which a plain literal would lose.
INSTANTIATE_TEST_SUITE_P(
    Files, HistoryRefusalTest,
    ::testing::Values(
        RefusedFileCase{"a newer Quiven's history",
                        "CREATE TABLE snapshots (id INTEGER PRIMARY KEY); PRAGMA application_id = 1364610632;"
                        " PRAGMA user_version = 3;",
                        "", "its schema 3 is newer than this Quiven's 2: a newer Quiven made it"},
        RefusedFileCase{"another program's database", "CREATE TABLE accounts (id INTEGER PRIMARY KEY);", "",
                        "the file is a database but not a Quiven history"},
        RefusedFileCase{"a history rebuilt from a .dump",
                        "CREATE TABLE snapshots (id INTEGER PRIMARY KEY, run_date TEXT); PRAGMA user_version = 0;", "",
                        "it holds a history's tables without its application id, as a .dump rebuilds them: restore "
                        "a backup by copying its file back"},
        RefusedFileCase{"a text file", "", std::string(4096, 'x'), "file is not a database"},
        RefusedFileCase{"a file of another database's size with a damaged header", "",
                        std::string("SQLite format 3\0", 16) + std::string(8192 - 16, '\xFF'),
                        "file is not a database"}));

// SQLite takes a file of no bytes for an empty database, so it is filled like a missing one and
// not refused like the text file above.
TEST_F(HistoryStoreTest, AnEmptyFileBecomesAHistory) {
    directory.write("QUIVEN.DB", "");
    ASSERT_EQ(store(*make_snapshot(CalendarDate{2026, 12, 1}, {TestNode{1, {2026, 12, 1}, {{'A', "One", 1}}}})), "");
    EXPECT_EQ(query_rows(database(), "PRAGMA user_version"), std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace quiven
