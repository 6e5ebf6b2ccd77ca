// Tonight's league, read and decoded once at the start of the run: the listed nodes in order
// with their records, figures and staleness, the board's own node, and the run's date and
// time. Every output of the run reads this one model, and only reads it, so that all of them
// show the same night.
#pragma once

#include <cstdint>

#include "league/node_figures.h"
#include "league/node_table.h"
#include "league/planet_file.h"
#include "league/planet_record.h"
#include "platform/calendar_date.h"

namespace quiven {

// Empires of the whole league, for places in the league standings.
constexpr int kMostLeagueEmpires = kNodeTableSize * kEmpireSlots;

// A date as a planet record holds it, unchecked.
struct DataDate {
    std::uint16_t year;  // 0: no data
    std::uint16_t month;
    std::uint16_t day;
};

// The run's time of day, read once with its date.
struct NightTime {
    int hour;
    int minute;
    int second;
    int utc_offset_minutes;  // local time less UTC
};

// A listed node. Its index in Night::nodes (the listed order, which is node number order) is
// the one index every output goes by.
struct NightNode {
    std::int16_t entry;  // its entry in the node table: its number less 1
    bool has_record;     // the planet file holds a whole record for it
    bool has_data;       // and that record is dated: the node has sent data
    bool stale;          // its data is more than two days older than tonight
    // Its occupied slots (regions above 0), in slot order, when it has data.
    std::uint8_t empire_count;
    std::uint8_t slots[kEmpireSlots];
    NodeFigures figures;  // the sums over those slots; zero without data
};

struct Night {
    CalendarDate date;
    NightTime time;
    NodeTable table;     // BRNODES.DAT as read
    PlanetFile planets;  // DATA\PLANET.BRE as read, its records decoded
    int node_count;
    NightNode nodes[kNodeTableSize];
    int home;  // the board's own node as its index in nodes; -1 for none
};

// Lists the table's nodes with their figures, for the date and the records already read; the
// home node is none until the run finds it.
void list_night_nodes(Night& night);

// The index in night.nodes of the node at that table entry, or -1 when it is not listed.
int listed_index_of_entry(const Night& night, int entry);

inline const NodeRecord& listing_of(const Night& night, int node) {
    return night.table.entries[night.nodes[node].entry];
}

// The listed node's decoded record; nullptr when the planet file holds none for it.
inline const PlanetRecord* record_of(const Night& night, int node) {
    return planet_record(night.planets, night.nodes[node].entry);
}

// The record of a node with data; call only when has_data.
inline const PlanetRecord& data_of(const Night& night, int node) {
    return night.planets.records[night.nodes[node].entry];
}

// The listed node's date of last data; all zero when it has sent none.
inline DataDate last_data_of(const Night& night, int node) {
    if (!night.nodes[node].has_data) return DataDate{0, 0, 0};
    const PlanetRecord& planet = data_of(night, node);
    return DataDate{planet.year, planet.month, planet.day};
}

// Where each empire stands in the league standings: by net worth, highest first, equal net
// worths by node number, then slot letter. place[n][e] belongs to the e-th empire of the n-th
// node (for tonight, night.nodes[n]'s e-th occupied slot); 1 is the leader.
struct LeaguePlaces {
    std::uint16_t place[kNodeTableSize][kEmpireSlots];
};
void rank_league(const Night& night, LeaguePlaces& places);

// The ranking's parts, for a night as the history holds it: an empire to rank, the one buffer
// a run ranks in (no allocation), and the ranking of count of them into places.
struct RankedEmpire {
    std::uint32_t net_worth;
    std::int16_t node_number;
    char slot;
    std::uint16_t node_index;
    std::uint8_t empire_index;
};
RankedEmpire* league_ranking_buffer();
void place_ranked_empires(RankedEmpire* ranked, int count, LeaguePlaces& places);

}  // namespace quiven
