// Small leagues in memory for the history's tests, and a look into a stored history with
// SQLite itself.
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "history/history_database.h"
#include "history/history_store.h"
#include "history/league_movement.h"
#include "history/league_news.h"
#include "history/league_snapshot.h"
#include "testing/scratch_directory.h"

namespace quiven::testing {

struct TestEmpire {
    char slot;
    std::string name;
    std::uint32_t net_worth;
    std::uint32_t regions = 10;
    std::uint32_t score = 100;
};

struct TestNode {
    int number;
    DataDate last_data;
    std::vector<TestEmpire> empires;
    std::string name = "Board";
};

inline std::unique_ptr<LeagueSnapshot> make_snapshot(CalendarDate date, const std::vector<TestNode>& nodes) {
    auto snapshot = std::make_unique<LeagueSnapshot>();
    snapshot->date = date;
    snapshot->time = SnapshotTime{23, 30, 5};
    snapshot->node_count = static_cast<int>(nodes.size());
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        SnapshotNode& node = snapshot->nodes[n];
        node.number = static_cast<std::int16_t>(nodes[n].number);
        std::snprintf(node.name, sizeof node.name, "%s", nodes[n].name.c_str());
        std::snprintf(node.city, sizeof node.city, "Ames");
        std::snprintf(node.state, sizeof node.state, "IA");
        std::snprintf(node.address, sizeof node.address, "1:261/%d", nodes[n].number);
        node.last_data = nodes[n].last_data;
        node.empire_count = static_cast<int>(nodes[n].empires.size());
        for (std::size_t e = 0; e < nodes[n].empires.size(); ++e) {
            const TestEmpire& from = nodes[n].empires[e];
            SnapshotEmpire& empire = node.empires[e];
            empire.slot = from.slot;
            std::snprintf(empire.name, sizeof empire.name, "%s", from.name.c_str());
            empire.net_worth = from.net_worth;
            empire.regions = from.regions;
            empire.score = from.score;
        }
    }
    return snapshot;
}

// Opens QUIVEN.DB in directory (made when missing, to write) and calls use(history, failure)
// on it; empty when both succeeded, else the failure's words.
template <typename Use>
std::string with_history_in(const std::string& directory, HistoryAccess access, Use use) {
    WorkingDirectory inside(directory);
    HistoryDatabase history{};
    HistoryFailure failure{};
    const bool done = open_history("QUIVEN.DB", access, history, failure) && use(history, failure);
    close_history(history);
    return done ? "" : std::string("failed: ") + failure.reason;
}

// Stores the snapshot as a run does, its movement and outcome set aside.
inline bool store_tonight(HistoryDatabase& history, const LeagueSnapshot& snapshot, HistoryFailure& failure,
                          StoredNight* outcome = nullptr) {
    auto movement = std::make_unique<LeagueMovement>();
    StoredNight stored{};
    const bool done = store_snapshot(history, snapshot, *movement, stored, failure);
    if (outcome) *outcome = stored;
    return done;
}

// Stores the snapshot in QUIVEN.DB in directory; empty, or the failure's words.
inline std::string store_in(const std::string& directory, const LeagueSnapshot& snapshot) {
    return with_history_in(
        directory, HistoryAccess::read_write,
        [&](HistoryDatabase& history, HistoryFailure& failure) { return store_tonight(history, snapshot, failure); });
}

// Tonight as a run with the history sees it: stored in QUIVEN.DB in directory, its movement
// against the nights stored before, and its news; empty, or the failure's words.
inline std::string store_and_make_news(const std::string& directory, const LeagueSnapshot& tonight,
                                       LeagueMovement& movement, NightNews& news) {
    std::string failed = store_in(directory, tonight);
    if (failed.empty()) {
        failed = with_history_in(directory, HistoryAccess::read_only,
                                 [&](HistoryDatabase& history, HistoryFailure& failure) {
                                     return look_up_movement(history, tonight, movement, failure);
                                 });
    }
    if (!failed.empty()) return failed;
    NewsFacts facts{};
    news_facts_of(tonight, movement, facts);
    make_news(tonight, movement, facts, news);
    return "";
}

// The rows of a query, each row's columns joined by "|", as the sqlite3 program prints them.
inline std::vector<std::string> query_rows(const std::string& database, const std::string& query) {
    std::vector<std::string> rows;
    sqlite3* connection = nullptr;
    if (sqlite3_open_v2(database.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(connection);
        return {"cannot open"};
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        rows.push_back(std::string("error: ") + sqlite3_errmsg(connection));
    } else {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::string row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const unsigned char* text = sqlite3_column_text(statement, column);
                row += (column ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(row);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(connection);
    return rows;
}

// The steps of SQLite's plan for the query that search no index or scan a table; empty when
// each step searches an index. A plan of no step at all is one such step.
inline std::vector<std::string> steps_not_by_index(const std::string& database, const std::string& query) {
    const std::vector<std::string> plan = query_rows(database, "EXPLAIN QUERY PLAN " + query);
    if (plan.empty()) return {"no plan"};
    std::vector<std::string> not_by_index;
    for (const std::string& step : plan) {
        if (step.find("SEARCH") == std::string::npos || step.find("SCAN") != std::string::npos) {
            not_by_index.push_back(step);
        }
    }
    return not_by_index;
}

// Runs statements on a database, made when missing; the error's words, or empty.
inline std::string execute_sql(const std::string& database, const std::string& statements) {
    sqlite3* connection = nullptr;
    sqlite3_open(database.c_str(), &connection);
    char* message = nullptr;
    std::string words;
    if (sqlite3_exec(connection, statements.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        words = message ? message : "failed";
    }
    sqlite3_free(message);
    sqlite3_close(connection);
    return words;
}

}  // namespace quiven::testing
