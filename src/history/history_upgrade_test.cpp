// A schema-1 history, made by the program when it wrote schema 1 (tools/make_old_history.cpp),
// upgraded by tonight's store: every night's figures are the ones it held, and its schema is a
// new history's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "history/history_test_support.h"
#include "testing/scratch_directory.h"

namespace quiven {
namespace {

using testing::make_snapshot;
using testing::query_rows;
using testing::TestNode;
using Rows = std::vector<std::string>;

std::string old_history_bytes() {
    std::ifstream file(QUIVEN_OLD_HISTORY, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// Every night's figures, by date, node and slot: schema 1 kept them in one table a night.
struct Figures {
    Rows nights;
    Rows nodes;
    Rows empires;
};

Figures schema_1_figures(const std::string& database) {
    return Figures{query_rows(database, "SELECT run_date, run_time FROM snapshots ORDER BY run_date"),
                   query_rows(database,
                              "SELECT s.run_date, n.number, n.name, n.city, n.state, n.address, n.last_data, n.stale,"
                              " n.total_net_worth FROM nodes n JOIN snapshots s ON s.id = n.snapshot_id ORDER BY 1, 2"),
                   query_rows(database,
                              "SELECT s.run_date, e.node, e.slot, e.name, e.regions, e.net_worth, e.score, e.place"
                              " FROM empires e JOIN snapshots s ON s.id = e.snapshot_id ORDER BY 1, 2, 3")};
}

Figures schema_2_figures(const std::string& database) {
    return Figures{
        query_rows(database, "SELECT run_date, run_time FROM snapshots ORDER BY run_date"),
        query_rows(database,
                   "SELECT s.run_date, n.number, b.name, b.city, b.state, b.address, n.last_data, n.stale,"
                   " n.total_net_worth FROM nodes n JOIN snapshots s ON s.id = n.snapshot_id"
                   " JOIN boards b ON b.id = n.board_id ORDER BY 1, 2"),
        query_rows(database,
                   "SELECT s.run_date, e.node, e.slot, e.name, f.regions, f.net_worth, f.score, f.place"
                   " FROM empire_nights f JOIN snapshots s ON s.id = f.snapshot_id JOIN empires e ON e.id = f.empire_id"
                   " ORDER BY 1, 2, 3")};
}

const char kSchemaQuery[] = "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name";

TEST(HistoryUpgrade, TonightsStoreUpgradesASchema1HistoryKeepingEveryNight) {
    testing::ScratchDirectory directory;
    directory.write("QUIVEN.DB", old_history_bytes());
    const std::string database = directory.file("QUIVEN.DB");
    ASSERT_EQ(query_rows(database, "PRAGMA user_version"), Rows{"1"});
    const Figures before = schema_1_figures(database);
    // The fixture's nights: the 2nd run twice, the 3rd missing, node 3 away on the 4th.
    ASSERT_EQ(before.nights.size(), 5u);
    ASSERT_EQ(before.empires.size(), 28u);

    // Tonight, node 1 alone with a fraction of the league's net worth: a new season.
    const auto tonight = make_snapshot(CalendarDate{2026, 12, 7}, {TestNode{1, {2026, 12, 7}, {{'A', "Borealis", 1}}}});
    ASSERT_EQ(testing::store_in(directory.path(), *tonight), "");

    EXPECT_EQ(query_rows(database, "PRAGMA user_version"), Rows{"2"});
    const Figures after = schema_2_figures(database);
    Rows nights_before_tonight(after.nights.begin(), after.nights.end() - 1);
    EXPECT_EQ(nights_before_tonight, before.nights);
    Rows nodes_before_tonight(after.nodes.begin(), after.nodes.end() - 1);
    EXPECT_EQ(nodes_before_tonight, before.nodes);
    Rows empires_before_tonight(after.empires.begin(), after.empires.end() - 1);
    EXPECT_EQ(empires_before_tonight, before.empires);
    EXPECT_EQ(query_rows(database, "PRAGMA integrity_check"), Rows{"ok"});

    // What schema 1 did not keep comes out as if each night had been stored so: the silence of
    // node 2 (its data stays of the 1st) and node 5 (never sent any), and one identity for each
    // empire, Red Sunset new on the 4th, the night it was renamed.
    EXPECT_EQ(query_rows(database,
                         "SELECT number, group_concat(silent_nights) FROM"
                         " (SELECT n.number, n.silent_nights FROM nodes n JOIN snapshots s ON s.id = n.snapshot_id"
                         " ORDER BY n.number, s.run_date) GROUP BY number"),
              (Rows{"1|0,0,0,0,0,0", "2|0,1,2,3,4", "3|0,0,0,1", "5|1,2,3,4,5"}));
    EXPECT_EQ(query_rows(database,
                         "SELECT e.node, e.slot, e.name, s.run_date FROM empires e JOIN snapshots s"
                         " ON s.id = e.first_snapshot WHERE e.node = 1 ORDER BY e.id"),
              (Rows{"1|A|Borealis|2026-12-01", "1|B|Red Dawn|2026-12-01", "1|C|=SUM(A1)|2026-12-01",
                    "1|B|Red Sunset|2026-12-04"}));
    EXPECT_EQ(query_rows(database, "SELECT DISTINCT season_start FROM snapshots WHERE run_date < '2026-12-07'"),
              Rows{"2026-12-01"});

    // The upgraded file's schema is a new history's, and nothing of schema 1 is left.
    testing::ScratchDirectory fresh;
    ASSERT_EQ(testing::store_in(fresh.path(), *tonight), "");
    EXPECT_EQ(query_rows(database, kSchemaQuery), query_rows(fresh.file("QUIVEN.DB"), kSchemaQuery));
}

}  // namespace
}  // namespace quiven
