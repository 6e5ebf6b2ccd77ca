// The league the writers' fuzzers take, from the node report fuzzer's kind of input: byte 0
// the options, bytes 1-4 today's date (year little-endian, month, day), the rest
// DATA\PLANET.BRE. Every record of the planet file (255 at most) is a listed node, numbered
// from 1 in file order, whose name, address, city and state are the record's first bytes (the
// name the first byte modulo 32 of them), so that league text of any content reaches every
// field; a last part record is one node more, without data.
//
// Options: bit 0 the score column, bit 1 a history (bit 2: with an earlier night in it), bit 3
// the night's news told, bits 4-7 the home node's place in the list (0: none).
//
// With an earlier night the movement is made from the records too: an empire's earlier net
// worth is its score (a score divisible by 5 makes it new), its earlier place follows from it;
// a node is silent when the first byte of its record is odd, for 1 to 6 nights by its second
// byte, and was silent before tonight for 0 to 5 nights by its third; a season starts when
// every empire is new. The news is made from that movement as a run makes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_input.h"
#include "history/league_movement.h"
#include "history/league_news.h"
#include "history/net_worth_trend.h"
#include "platform/shown_text.h"
#include "run/run_state.h"

namespace quiven::fuzzing {

constexpr std::size_t kLeagueHeaderSize = 5;

struct FuzzLeague {
    RunState run;             // the settings and tonight's night
    LeagueSnapshot snapshot;  // the night as the history views it, for the made-up movement and news
    LeagueMovement movement;
    NetWorthTrends trends;
    NightNews news;
    bool has_history;
    bool tells_news;
    int home_node;  // place in the list counted from 1, 0 when none
    int listed;     // nodes in the list
};

template <std::size_t N>
void fill_league_field(char (&field)[N], const std::uint8_t* bytes, std::size_t available) {
    const std::size_t length = available < N - 1 ? available : N - 1;
    std::memcpy(field, bytes, length);
    field[length] = '\0';
}

// What a board's league text can hold, as the league writes it: its control bytes made '?', or
// as they arrived; the writers' fuzzers compare the two.
using TameByte = unsigned char (*)(unsigned char);

inline void tame_bytes(std::uint8_t* bytes, std::size_t length, TameByte tame) {
    for (std::size_t i = 0; i < length; ++i) {
        if (bytes[i] != 0) bytes[i] = tame(bytes[i]);
    }
}

// Every empire name of every whole record: a length byte, then the name's room.
inline void tame_empire_names(std::uint8_t* planet, std::size_t size, TameByte tame) {
    constexpr std::size_t kFirstName = 3;
    constexpr std::size_t kNameSlotSize = kEmpireNameCapacity + 1;
    for (std::size_t record = 0; record + kPlanetRecordSize <= size; record += kPlanetRecordSize) {
        for (int slot = 0; slot < kEmpireSlots; ++slot) {
            tame_bytes(planet + record + kFirstName + kNameSlotSize * static_cast<std::size_t>(slot),
                       kEmpireNameCapacity, tame);
        }
    }
}

template <std::size_t N>
void tame_field(char (&field)[N], TameByte tame) {
    tame_bytes(reinterpret_cast<std::uint8_t*>(field), N, tame);
}

inline void make_movement(FuzzLeague& league, bool has_earlier) {
    const LeagueSnapshot& tonight = league.snapshot;
    LeagueMovement& movement = league.movement;
    movement_without_history(tonight, movement);
    if (!has_earlier) return;
    movement.has_earlier = true;
    movement.earlier_date =
        CalendarDate{static_cast<std::uint16_t>(tonight.date.year - 1), tonight.date.month, tonight.date.day};
    int empire_count = 0;
    for (int n = 0; n < tonight.node_count; ++n) empire_count += tonight.nodes[n].empire_count;
    for (int n = 0; n < tonight.node_count; ++n) {
        const SnapshotNode& node = tonight.nodes[n];
        std::int64_t earlier_total = 0;
        bool node_new = true;
        for (int e = 0; e < node.empire_count; ++e) {
            const SnapshotEmpire& empire = node.empires[e];
            EmpireMovement& moved = movement.empires[n][e];
            moved.is_new = empire.score % 5 == 0;
            if (moved.is_new) continue;
            node_new = false;
            earlier_total += empire.score;
            moved.earlier_place =
                static_cast<std::uint16_t>(1 + empire.score % static_cast<unsigned>(empire_count + 3));
            moved.net_worth_change = static_cast<std::int64_t>(empire.net_worth) - empire.score;
        }
        NodeMovement& moved = movement.nodes[n];
        moved.is_new = node_new && node.number % 2 == 0;
        if (!moved.is_new) {
            moved.earlier_place = static_cast<std::uint16_t>(1 + earlier_total % (tonight.node_count + 1));
            moved.net_worth_change = moved.total_net_worth - earlier_total;
        }
    }
    const PlanetFile& planet_file = league.run.night.planets;
    bool every_empire_new = empire_count > 0;
    for (int n = 0; n < tonight.node_count; ++n) {
        for (int e = 0; e < tonight.nodes[n].empire_count; ++e) every_empire_new &= movement.empires[n][e].is_new;
        const std::size_t at = static_cast<std::size_t>(n) * kPlanetRecordSize;
        const auto byte = [&](std::size_t i) { return at + i < planet_file.size ? planet_file.bytes[at + i] : 0; };
        movement.silent[n] = at < planet_file.size && (byte(0) & 1) != 0;
        movement.silent_nights[n] = movement.silent[n] ? 1 + byte(1) % 6 : 0;
        movement.earlier_silent_nights[n] = movement.silent[n] ? movement.silent_nights[n] - 1 : byte(2) % 6;
    }
    movement.new_season = every_empire_new;
    if (every_empire_new) movement.season_start = tonight.date;
}

inline void make_night_news(FuzzLeague& league) {
    if (!league.has_history) {
        news_without_history(league.run.night.date, league.news);
        return;
    }
    NewsFacts facts{};
    news_facts_of(league.snapshot, league.movement, facts);
    make_news(league.snapshot, league.movement, facts, league.news);
}

// Each node's trend: as many nights as its net worth's last digit and one, the totals climbing
// by its earlier total's steps.
inline void make_trends(FuzzLeague& league) {
    const LeagueSnapshot& tonight = league.snapshot;
    for (int n = 0; n < tonight.node_count; ++n) {
        NodeTrend& trend = league.trends.nodes[n];
        const std::int64_t total = league.movement.nodes[n].total_net_worth;
        trend.count = 1 + static_cast<int>(total % 10);
        for (int night = 0; night < trend.count; ++night) {
            trend.date[night] =
                CalendarDate{tonight.date.year, tonight.date.month, static_cast<std::uint8_t>(1 + night)};
            trend.total_net_worth[night] =
                total - league.movement.nodes[n].net_worth_change * (trend.count - 1 - night);
        }
    }
}

// Takes the league from the input; false for an input too short or a planet file not taken.
inline bool take_league(const std::uint8_t* data, std::size_t size, FuzzLeague& league, TameByte tame = nullptr) {
    if (size < kLeagueHeaderSize) return false;
    const std::uint8_t options = data[0];
    RunState& run = league.run;
    run.settings = RunSettings{};
    run.settings.score_column = (options & 1) != 0;
    if (run.settings.score_column) std::strcpy(run.settings.last_column_heading, "Score");
    league.has_history = (options & 2) != 0;
    league.tells_news = (options & 8) != 0;
    // Today is the machine's date, always a real one.
    run.night.date =
        CalendarDate{static_cast<std::uint16_t>(data[1] | data[2] << 8), static_cast<std::uint8_t>(1 + data[3] % 12),
                     static_cast<std::uint8_t>(1 + data[4] % 28)};

    static std::uint8_t planet[kNodeTableSize * kPlanetRecordSize];
    const std::size_t planet_size = size - kLeagueHeaderSize < sizeof planet ? size - kLeagueHeaderSize : sizeof planet;
    std::memcpy(planet, data + kLeagueHeaderSize, planet_size);

    std::memset(&run.night.table, 0, sizeof run.night.table);
    league.listed = static_cast<int>((planet_size + kPlanetRecordSize - 1) / kPlanetRecordSize);
    for (int k = 0; k < league.listed; ++k) {
        const std::uint8_t* bytes = planet + static_cast<std::size_t>(k) * kPlanetRecordSize;
        const std::size_t available = planet_size - static_cast<std::size_t>(k) * kPlanetRecordSize;
        NodeRecord& node = run.night.table.entries[k];
        node.number = static_cast<std::int16_t>(k + 1);
        const std::size_t name_length = bytes[0] % 32u;
        fill_league_field(node.name, bytes, name_length < available ? name_length : available);
        fill_league_field(node.address, bytes, available);
        fill_league_field(node.city, bytes, available);
        fill_league_field(node.state, bytes, available);
        if (tame) {
            tame_field(node.name, tame);
            tame_field(node.address, tame);
            tame_field(node.city, tame);
            tame_field(node.state, tame);
        }
    }
    if (tame) tame_empire_names(planet, planet_size, tame);
    MemoryInput input(planet, planet_size, false);
    if (!load_planet_file(input.file(), run.night.planets)) return false;
    league.home_node = (options >> 4) <= league.listed ? options >> 4 : 0;
    list_night_nodes(run.night);
    run.night.home = league.home_node - 1;  // every entry up to the listed ones is listed
    view_night(run.night, league.snapshot);
    make_movement(league, league.has_history && (options & 4) != 0);
    make_trends(league);
    make_night_news(league);
    return true;
}

// A league text as the bulletins show it: each byte up to the first NUL, a control byte "?".
inline std::string shown_league_text(const char* field, std::size_t capacity) {
    std::string shown;
    for (std::size_t i = 0; i < capacity && field[i] != '\0'; ++i) shown += shown_text_byte(field[i]);
    return shown;
}

// The empire a news item names, in the planet file's records; nullptr when there is none.
inline const PlanetRecord* news_empire_record(const FuzzLeague& league, const NewsEmpire& empire, int& slot) {
    slot = empire.slot - 'A';
    const PlanetRecord* planet = planet_record(league.run.night.planets, empire.node - 1);
    if (empire.node < 1 || empire.node > league.listed || slot < 0 || slot >= kEmpireSlots || !planet ||
        planet->regions[slot] == 0)
        return nullptr;
    return planet;
}

// The news items by the rules every output tells them by: at most one of each kind, in kind
// order; each empire one of tonight's, with its name and net worth, placed as the item says;
// each board one of the list with its name.
inline bool news_items_hold(const FuzzLeague& league) {
    const NightNews& news = league.news;
    if (news.item_count < 0 || news.item_count > kMostNewsItems) return false;
    if (news.item_count > 0 && news.state != NewsState::compared) return false;
    for (int i = 0; i < news.item_count; ++i) {
        const NewsItem& item = news.items[i];
        if (i > 0 && static_cast<int>(item.kind) <= static_cast<int>(news.items[i - 1].kind)) return false;
        if (item.empire_count < 0 || item.empire_count > kNewsNamesShown || item.board_count < 0 ||
            item.board_count > kNewsNamesShown)
            return false;
        for (int e = 0; e < item.empire_count; ++e) {
            const NewsEmpire& empire = item.empires[e];
            int slot = 0;
            const PlanetRecord* planet = news_empire_record(league, empire, slot);
            if (!planet || empire.net_worth != planet->net_worth[slot] || empire.place < 1) return false;
            char stored[kNewsNameCapacity];
            store_league_text(planet->empire_name[slot], kEmpireNameCapacity, stored);
            if (std::strcmp(stored, empire.name) != 0) return false;
        }
        for (int b = 0; b < item.board_count; ++b) {
            const NewsBoard& board = item.boards[b];
            if (board.node < 1 || board.node > league.listed) return false;
            const NodeRecord& node = league.run.night.table.entries[board.node - 1];
            char stored[kNewsNameCapacity];
            store_league_text(node.name, sizeof node.name - 1, stored);
            if (std::strcmp(stored, board.name) != 0) return false;
        }
        const NewsEmpire& first = item.empires[0];
        switch (item.kind) {
            case NewsKind::new_leader:
                if (item.empire_count < 1 || first.place != 1) return false;
                break;
            case NewsKind::biggest_climb:
                if (item.empire_count != 1 || first.earlier_place == 0 || item.amount <= 0 ||
                    item.amount != first.earlier_place - first.place)
                    return false;
                break;
            case NewsKind::biggest_fall:
                if (item.empire_count != 1 || first.earlier_place == 0 || item.amount <= 0 ||
                    item.amount != first.place - first.earlier_place)
                    return false;
                break;
            case NewsKind::milestone: {
                std::int64_t mark = 10000000;
                while (mark < item.amount) mark *= 10;
                if (item.empire_count != 1 || mark != item.amount || first.net_worth < item.amount) return false;
                break;
            }
            case NewsKind::new_empires:
                if (item.count < item.empire_count || item.empire_count < 1) return false;
                for (int e = 0; e < item.empire_count; ++e)
                    if (item.empires[e].earlier_place != 0) return false;
                break;
            case NewsKind::boards_silent:
            case NewsKind::boards_back:
                if (item.count < item.board_count || item.board_count < 1) return false;
                for (int b = 0; b < item.board_count; ++b)
                    if (item.boards[b].nights < kSilentNightsForNews) return false;
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace quiven::fuzzing
