// Tonight's league as the history keeps it: the figures the bulletins print from, league text
// in UTF-8 as the bulletins show it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "league/night.h"
#include "league/node_table.h"
#include "league/planet_record.h"
#include "platform/calendar_date.h"
#include "platform/cp437.h"

namespace quiven {

// Room for a league text of width bytes in UTF-8, and its NUL.
constexpr std::size_t league_text_capacity(std::size_t width) { return width * kMaxGlyphBytes + 1; }

struct SnapshotEmpire {
    char slot;  // 'A' to 'Y'
    char name[league_text_capacity(kEmpireNameCapacity)];
    std::uint32_t regions;
    std::uint32_t net_worth;
    std::uint32_t score;
};

struct SnapshotNode {
    std::int16_t number;
    char name[league_text_capacity(sizeof NodeRecord::name - 1)];
    char city[league_text_capacity(sizeof NodeRecord::city - 1)];
    char state[league_text_capacity(sizeof NodeRecord::state - 1)];
    char address[league_text_capacity(sizeof NodeRecord::address - 1)];
    DataDate last_data;  // year 0: the node has sent no data
    bool stale;
    int empire_count;
    SnapshotEmpire empires[kEmpireSlots];  // the occupied slots, in slot order
};

struct SnapshotTime {
    int hour;
    int minute;
    int second;
};

struct LeagueSnapshot {
    CalendarDate date;  // the run's date: one snapshot per date
    SnapshotTime time;
    int node_count;
    SnapshotNode nodes[kNodeTableSize];  // in node number order
};

// Tonight's league as the history keeps it, made from the night: its listed nodes in order
// (snapshot.nodes[n] is night.nodes[n]), their occupied slots, league text in UTF-8.
void view_night(const Night& night, LeagueSnapshot& snapshot);

// The same into the history's one view of tonight, which it returns: the history steps of a run
// make it where they store or tell tonight, and nothing outside the history keeps it.
const LeagueSnapshot& view_of_tonight(const Night& night);

// The index in snapshot.nodes of the node of that number (they are in number order), or -1.
int node_index_of(const LeagueSnapshot& snapshot, int number);

// "YYYY-MM-DD" and "HH:MM:SS", as the history stores dates and times.
constexpr std::size_t kIsoTextCapacity = 16;
void format_iso_date(unsigned year, unsigned month, unsigned day, char (&out)[kIsoTextCapacity]);
void format_iso_time(SnapshotTime time, char (&out)[kIsoTextCapacity]);
// A date of last data as the history stores it, whole whatever its figures: "YYYY-MM-DD" for a
// real one, up to "65535-65535-65535" for a damaged record.
constexpr std::size_t kDataDateTextCapacity = 18;
void format_data_date(DataDate date, char (&out)[kDataDateTextCapacity]);
// A stored "YYYY-MM-DD" as a date; all zero for a missing (null) one.
CalendarDate iso_date_of(const char* text);

// A league text field of at most width bytes (ending at its first NUL) as the bulletins show
// it, in UTF-8: control bytes as "?", bytes from 128 up as their code page 437 characters.
void store_league_text(const char* field, std::size_t width, char* out);

// Where each empire of the snapshot stands in the league standings, as rank_league ranks
// tonight's: place[n][e] belongs to snapshot.nodes[n].empires[e].
void rank_league(const LeagueSnapshot& snapshot, LeaguePlaces& places);

}  // namespace quiven
