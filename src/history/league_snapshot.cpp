/*
 * Turns a night into the snapshot the history keeps, and a snapshot into standings. view_night
 * copies listed nodes and their occupied slots, passing each text through store_league_text, and
 * view_of_tonight does the same into one static snapshot. rank_league flattens a snapshot into a
 * list for place_ranked_empires, which works out the places. The date and time functions write the
 * stored text forms, and iso_date_of reads a date back.
 */
#include "history/league_snapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/iso_date.h"
#include "platform/shown_text.h"

namespace quiven {

namespace {

// format_data_date copies without a limit and rests on this: three figures of five digits and two
// dashes make 17 characters, and the NUL is the 18th.
static_assert(kDataDateTextCapacity > 3 * 5 + 2, "a date of three 16-bit figures fits whole");

// What fits of the text, and its NUL.
void keep_as_fits(const char* text, std::size_t length, char (&out)[kIsoTextCapacity]) {
    length = std::min(length, sizeof out - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

}  // namespace

int node_index_of(const LeagueSnapshot& snapshot, int number) {
    const SnapshotNode* const end = snapshot.nodes + snapshot.node_count;
    // The search halves the range, so it needs nodes in ascending number order. It stops at the
    // first number not below the wanted one, hence the equality test: among 1, 3 and 7, a search
    // for 4 stops at 7 and gives -1.
    const SnapshotNode* const found = std::lower_bound(
        snapshot.nodes, end, number, [](const SnapshotNode& node, int wanted) { return node.number < wanted; });
    return found != end && found->number == number ? static_cast<int>(found - snapshot.nodes) : -1;
}

void format_iso_date(unsigned year, unsigned month, unsigned day, char (&out)[kIsoTextCapacity]) {
    char text[kIsoTextLongest];
    keep_as_fits(text, write_iso_date(text, year, month, day), out);
}

void format_data_date(DataDate date, char (&out)[kDataDateTextCapacity]) {
    char text[kIsoTextLongest];
    const std::size_t length = write_iso_date(text, date.year, date.month, date.day);
    std::memcpy(out, text, length);  // a record's figures of 16 bits each fit whole
    out[length] = '\0';
}

void format_iso_time(SnapshotTime time, char (&out)[kIsoTextCapacity]) {
    char text[kIsoTextLongest];
    keep_as_fits(text, write_iso_time(text, time.hour, time.minute, time.second), out);
}

CalendarDate iso_date_of(const char* text) {
    unsigned year = 0, month = 0, day = 0;
    // Figures not reached keep their 0: "2027-01" gives year 2027, month 1, day 0.
    if (text) std::sscanf(text, "%u-%u-%u", &year, &month, &day);
    return CalendarDate{static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                        static_cast<std::uint8_t>(day)};
}

// Writes without checking the room in out, which must hold league_text_capacity(width) bytes.
// Control bytes are replaced before the conversion, and the unsigned cast keeps bytes from 128 up
// from turning negative.
void store_league_text(const char* field, std::size_t width, char* out) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < width && field[i] != '\0'; ++i) {
        length += cp437_to_utf8(static_cast<unsigned char>(shown_text_byte(field[i])), out + length);
    }
    out[length] = '\0';
}

void view_night(const Night& night, LeagueSnapshot& snapshot) {
    snapshot.date = night.date;
    snapshot.time = SnapshotTime{night.time.hour, night.time.minute, night.time.second};
    snapshot.node_count = night.node_count;
    for (int n = 0; n < night.node_count; ++n) {
        const NightNode& listed = night.nodes[n];
        const NodeRecord& record = listing_of(night, n);
        SnapshotNode& node = snapshot.nodes[n];
        node.number = record.number;
        store_league_text(record.name, sizeof record.name - 1, node.name);
        store_league_text(record.city, sizeof record.city - 1, node.city);
        store_league_text(record.state, sizeof record.state - 1, node.state);
        store_league_text(record.address, sizeof record.address - 1, node.address);
        node.last_data = last_data_of(night, n);
        node.stale = listed.stale;
        node.empire_count = listed.empire_count;
        for (int e = 0; e < listed.empire_count; ++e) {
            // Asked for inside the loop, so a node with no occupied slot never needs a planet
            // record.
            const PlanetRecord& planet = data_of(night, n);
            // e counts occupied slots while slot is the position in the record: with slots 0 and 3
            // occupied, empires[1] is slot 'D'.
            const int slot = listed.slots[e];
            SnapshotEmpire& empire = node.empires[e];
            empire.slot = static_cast<char>('A' + slot);
            store_league_text(planet.empire_name[slot], kEmpireNameCapacity, empire.name);
            empire.regions = planet.regions[slot];
            empire.net_worth = planet.net_worth[slot];
            empire.score = planet.score[slot];
        }
    }
}

const LeagueSnapshot& view_of_tonight(const Night& night) {
    // Every call overwrites the same snapshot, so a reference from an earlier call shows the
    // latest night viewed.
    static LeagueSnapshot tonight;
    view_night(night, tonight);
    return tonight;
}

void rank_league(const LeagueSnapshot& snapshot, LeaguePlaces& places) {
    RankedEmpire* const ranked = league_ranking_buffer();
    int count = 0;
    for (int n = 0; n < snapshot.node_count; ++n) {
        const SnapshotNode& node = snapshot.nodes[n];
        for (int e = 0; e < node.empire_count; ++e) {
            // n and e travel with the entry so that its place can be written to place[n][e] once
            // the order has changed. Ties go by node number, not by n.
            ranked[count++] = RankedEmpire{node.empires[e].net_worth, node.number, node.empires[e].slot,
                                           static_cast<std::uint16_t>(n), static_cast<std::uint8_t>(e)};
        }
    }
    place_ranked_empires(ranked, count, places);
}

}  // namespace quiven
