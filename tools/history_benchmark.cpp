// The league's history over a full league (255 nodes of 25 empires): storing one night's
// snapshot against a bare SQLite program that inserts the same rows in one transaction; the
// movement lookup and the store with a year of nights behind them against one night behind,
// with the bytes one night writes to the history and its journal (bytes_written); the page's
// trends with 30 nights and with a year stored; and the whole program's run with every output
// on and a year behind it, against a run with the bulletins and the page only. The history's
// size after the simulated year is reported as history_bytes.
//
// The files are made on tmpfs (/dev/shm), or below $QUIVEN_BENCHMARK_DIRECTORY to measure a
// disk.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "history/history_store.h"
#include "history/league_movement.h"
#include "history/net_worth_trend.h"
#include "league/night.h"
#include "league/node_list.h"
#include "league/planet_file.h"
#include "testing/league_fixture.h"
#include "testing/program_runner.h"

namespace {

using namespace quiven;

std::filesystem::path benchmark_directory() {
    if (const char* chosen = std::getenv("QUIVEN_BENCHMARK_DIRECTORY")) return chosen;
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// A full league on disk and tonight's snapshot of it, as a run takes it.
struct FullLeague {
    std::filesystem::path directory;
    std::unique_ptr<Night> night = std::make_unique<Night>();
    std::unique_ptr<LeagueSnapshot> snapshot = std::make_unique<LeagueSnapshot>();

    explicit FullLeague(const std::vector<std::string>& resource_lines = {}) {
        directory = benchmark_directory() / ("quiven-history-benchmark-" + std::to_string(std::random_device{}()));
        testing::League league = testing::full_league(2026, 12, 20);
        league.has_resource_dat = !resource_lines.empty();
        league.resource_lines = resource_lines;
        testing::write_league(directory.string(), league);
        InputFile file{};
        if (!open_input_file(file, (directory / "BRNODES.DAT").c_str(), true)) std::abort();
        load_node_list(file, night->table);
        close_input_file(file);
        if (!open_input_file(file, (directory / "DATA" / "PLANET.BRE").c_str(), false) ||
            !load_planet_file(file, night->planets)) {
            std::abort();
        }
        close_input_file(file);
        night->date = CalendarDate{2026, 12, 21};
        night->time = NightTime{23, 30, 0, 0};
        list_night_nodes(*night);
        view_night(*night, *snapshot);
    }
    ~FullLeague() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    std::string history() const { return (directory / "QUIVEN.DB").string(); }

    // Night n of a season that began on 1 January 2026, every net worth grown a little.
    void set_night(int n) {
        const int days_in_month[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        int month = 0, day = n;
        while (day >= days_in_month[month % 12]) day -= days_in_month[month++ % 12];
        snapshot->date = CalendarDate{static_cast<std::uint16_t>(2026 + month / 12),
                                      static_cast<std::uint8_t>(month % 12 + 1), static_cast<std::uint8_t>(day + 1)};
        for (int k = 0; k < snapshot->node_count; ++k) {
            for (int e = 0; e < snapshot->nodes[k].empire_count; ++e) snapshot->nodes[k].empires[e].net_worth += 1000;
        }
    }
};

// What this process has written so far, through write and pwrite, to any file (wchar).
double bytes_written_so_far() {
    std::ifstream io("/proc/self/io");
    std::string key;
    double value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") return value;
    }
    return 0;
}

void store_or_abort(const std::string& name, const LeagueSnapshot& snapshot) {
    static auto movement = std::make_unique<LeagueMovement>();
    StoredNight stored{};
    HistoryDatabase history{};
    HistoryFailure failure{};
    if (!open_history(name.c_str(), HistoryAccess::read_write, history, failure) ||
        !store_snapshot(history, snapshot, *movement, stored, failure)) {
        std::fprintf(stderr, "history: %s (%d)\n", failure.reason, failure.error_number);
        std::abort();
    }
    close_history(history);
}

// The history after nights nights of the full league, made once per process and copied.
struct KeptHistories {
    std::map<int, std::filesystem::path> files;
    ~KeptHistories() {
        std::error_code ignored;
        for (const auto& kept : files) std::filesystem::remove(kept.second, ignored);
    }
};

void store_nights(FullLeague& league, int nights) {
    static KeptHistories kept_histories;
    std::map<int, std::filesystem::path>& made = kept_histories.files;
    auto found = made.find(nights);
    if (found == made.end()) {
        for (int n = 0; n < nights; ++n) {
            league.set_night(n);
            store_or_abort(league.history(), *league.snapshot);
        }
        const std::filesystem::path kept =
            benchmark_directory() / ("quiven-history-benchmark-" + std::to_string(nights) + "-nights.db");
        std::filesystem::copy_file(league.history(), kept, std::filesystem::copy_options::overwrite_existing);
        made.emplace(nights, kept);
        return;
    }
    std::filesystem::copy_file(found->second, league.history(), std::filesystem::copy_options::overwrite_existing);
    for (int n = 0; n < nights; ++n) league.set_night(n);
}

void BM_StoreFullLeagueSnapshot(benchmark::State& state) {
    FullLeague league;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(league.history());
        state.ResumeTiming();
        store_or_abort(league.history(), *league.snapshot);
    }
}
BENCHMARK(BM_StoreFullLeagueSnapshot)->Unit(benchmark::kMillisecond);

// The same rows, schema and journal by SQLite alone: no path check, no schema check, no
// ranking, no vfs of ours.
void BM_BareSqliteInsertsTheSameRows(benchmark::State& state) {
    FullLeague league;
    const LeagueSnapshot& s = *league.snapshot;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(league.history());
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(league.history().c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; BEGIN IMMEDIATE;"
                     "CREATE TABLE snapshots (id INTEGER PRIMARY KEY, run_date TEXT NOT NULL UNIQUE,"
                     " run_time TEXT NOT NULL);"
                     "CREATE TABLE nodes (snapshot_id INTEGER NOT NULL, number INTEGER NOT NULL, name TEXT NOT NULL,"
                     " city TEXT NOT NULL, state TEXT NOT NULL, address TEXT NOT NULL, last_data TEXT,"
                     " stale INTEGER NOT NULL, PRIMARY KEY (snapshot_id, number)) WITHOUT ROWID;"
                     "CREATE TABLE empires (snapshot_id INTEGER NOT NULL, node INTEGER NOT NULL, slot TEXT NOT NULL,"
                     " name TEXT NOT NULL, regions INTEGER NOT NULL, net_worth INTEGER NOT NULL,"
                     " score INTEGER NOT NULL, place INTEGER NOT NULL, PRIMARY KEY (snapshot_id, node, slot))"
                     " WITHOUT ROWID;"
                     "CREATE INDEX nodes_by_number ON nodes (number, snapshot_id);"
                     "CREATE INDEX empires_by_name ON empires (name, snapshot_id);"
                     "INSERT INTO snapshots (run_date, run_time) VALUES ('2026-12-21', '23:30:00');",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* node = nullptr;
        sqlite3_stmt* empire = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO nodes VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &node, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO empires VALUES (1, ?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &empire, nullptr);
        int place = 0;
        for (int n = 0; n < s.node_count; ++n) {
            const SnapshotNode& record = s.nodes[n];
            sqlite3_bind_int(node, 1, record.number);
            sqlite3_bind_text(node, 2, record.name, -1, SQLITE_STATIC);
            sqlite3_bind_text(node, 3, record.city, -1, SQLITE_STATIC);
            sqlite3_bind_text(node, 4, record.state, -1, SQLITE_STATIC);
            sqlite3_bind_text(node, 5, record.address, -1, SQLITE_STATIC);
            sqlite3_bind_text(node, 6, "2026-12-20", -1, SQLITE_STATIC);
            sqlite3_bind_int(node, 7, record.stale);
            sqlite3_step(node);
            sqlite3_reset(node);
            sqlite3_bind_int(empire, 1, record.number);
            for (int e = 0; e < record.empire_count; ++e) {
                sqlite3_bind_text(empire, 2, &record.empires[e].slot, 1, SQLITE_STATIC);
                sqlite3_bind_text(empire, 3, record.empires[e].name, -1, SQLITE_STATIC);
                sqlite3_bind_int64(empire, 4, record.empires[e].regions);
                sqlite3_bind_int64(empire, 5, record.empires[e].net_worth);
                sqlite3_bind_int64(empire, 6, record.empires[e].score);
                sqlite3_bind_int(empire, 7, ++place);
                sqlite3_step(empire);
                sqlite3_reset(empire);
            }
        }
        sqlite3_finalize(node);
        sqlite3_finalize(empire);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}
BENCHMARK(BM_BareSqliteInsertsTheSameRows)->Unit(benchmark::kMillisecond);

// The lookup and the store of one more night with nights_behind nights stored before it.
void BM_LookUpAndStoreANight(benchmark::State& state) {
    FullLeague league;
    const int nights_behind = static_cast<int>(state.range(0));
    store_nights(league, nights_behind);
    state.counters["history_bytes"] = static_cast<double>(std::filesystem::file_size(league.history()));
    auto movement = std::make_unique<LeagueMovement>();
    int night = nights_behind;
    double written = 0;
    StoredNight stored{};
    for (auto _ : state) {
        league.set_night(night++);
        const double before = bytes_written_so_far();
        HistoryDatabase history{};
        HistoryFailure failure{};
        if (!open_history(league.history().c_str(), HistoryAccess::read_write, history, failure) ||
            !store_snapshot(history, *league.snapshot, *movement, stored, failure)) {
            std::abort();
        }
        close_history(history);
        written += bytes_written_so_far() - before;
    }
    state.counters["bytes_written"] = written / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LookUpAndStoreANight)->Arg(1)->Arg(365)->Unit(benchmark::kMillisecond)->Iterations(20);

// The page's trends, each node's totals over the latest 30 nights, with nights_stored nights in
// the history (tonight's the last): one query by key per night, whatever the nights stored.
void BM_LookUpTrends(benchmark::State& state) {
    FullLeague league;
    store_nights(league, static_cast<int>(state.range(0)));
    auto trends = std::make_unique<NetWorthTrends>();
    for (auto _ : state) {
        HistoryDatabase history{};
        HistoryFailure failure{};
        if (!open_history(league.history().c_str(), HistoryAccess::read_only, history, failure) ||
            !look_up_trends(history, *league.snapshot, TrendNights{CalendarDate{2026, 1, 1}, league.snapshot->date},
                            *trends, failure)) {
            std::abort();
        }
        close_history(history);
    }
    state.counters["points"] = static_cast<double>(trends->nodes[0].count);
}
BENCHMARK(BM_LookUpTrends)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond)->Iterations(20);

// The built program on the full league: the bulletins and the page only (0); the history on
// with a year behind it (1); and every output, the JSON document and the standings too (2).
void BM_WholeRun(benchmark::State& state) {
    const bool with_history = state.range(0) != 0;
    std::vector<std::string> resource_lines = {"QuivenText TRUE", "QuivenHtml TRUE"};
    if (with_history) resource_lines.push_back("QuivenHistory TRUE");
    if (state.range(0) == 2) {
        resource_lines.push_back("QuivenJson TRUE");
        resource_lines.push_back("QuivenStandings TRUE");
    }
    FullLeague league(resource_lines);
    if (with_history) {
        store_nights(league, 365);
        state.counters["history_bytes"] = static_cast<double>(std::filesystem::file_size(league.history()));
    }
    for (auto _ : state) {
        if (testing::run_program(testing::quiven_binary(), league.directory.string(), {}).exit_status != 0) {
            std::abort();
        }
    }
}
BENCHMARK(BM_WholeRun)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
