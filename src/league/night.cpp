/*
 * Turns the node table and planet records already read into the list of nodes, and ranks the
 * empires on that list. Nodes are listed in table order, which the search by entry depends on. The
 * ranking gathers empires in one shared buffer, so only one ranking can be under way at a time.
 */
#include "league/night.h"

#include <algorithm>

namespace quiven {

void list_night_nodes(Night& night) {
    night.node_count = 0;
    night.home = -1;
    for (int entry = 0; entry < kNodeTableSize; ++entry) {
        if (night.table.entries[entry].number == 0) continue;
        NightNode& node = night.nodes[night.node_count++];
        node = NightNode{};
        node.entry = static_cast<std::int16_t>(entry);
        const PlanetRecord* planet = planet_record(night.planets, entry);
        node.has_record = planet != nullptr;
        // An undated record keeps has_record but no slots or figures, whatever it holds.
        if (!planet || planet->year == 0) continue;
        node.has_data = true;
        node.stale = is_stale_date(*planet, night.date);
        for (int slot = 0; slot < kEmpireSlots; ++slot) {
            if (planet->regions[slot] != 0) node.slots[node.empire_count++] = static_cast<std::uint8_t>(slot);
        }
        node.figures = node_sums(*planet);
    }
}

int listed_index_of_entry(const Night& night, int entry) {
    const NightNode* const end = night.nodes + night.node_count;
    // The binary search works because list_night_nodes appends entries in ascending order. It
    // finds the first entry not below the wanted one, so equality still has to be tested.
    const NightNode* const found = std::lower_bound(
        night.nodes, end, entry, [](const NightNode& node, int wanted) { return node.entry < wanted; });
    return found != end && found->entry == entry ? static_cast<int>(found - night.nodes) : -1;
}

namespace {

RankedEmpire g_ranked[kMostLeagueEmpires];

}  // namespace

RankedEmpire* league_ranking_buffer() { return g_ranked; }

void place_ranked_empires(RankedEmpire* ranked, int count, LeaguePlaces& places) {
    // Node number and slot settle ties completely, so the result does not hang on std::sort, which
    // may reorder equals.
    std::sort(ranked, ranked + count, [](const RankedEmpire& a, const RankedEmpire& b) {
        if (a.net_worth != b.net_worth) return a.net_worth > b.net_worth;
        if (a.node_number != b.node_number) return a.node_number < b.node_number;
        return a.slot < b.slot;
    });
    for (int i = 0; i < count; ++i) {
        // Only ranked empires are written; the other places keep what they held.
        places.place[ranked[i].node_index][ranked[i].empire_index] = static_cast<std::uint16_t>(i + 1);
    }
}

void rank_league(const Night& night, LeaguePlaces& places) {
    int count = 0;
    for (int n = 0; n < night.node_count; ++n) {
        const NightNode& node = night.nodes[n];
        // Without data planet is null, but then empire_count is 0 and the loop below never uses
        // it.
        const PlanetRecord* planet = node.has_data ? &data_of(night, n) : nullptr;
        for (int e = 0; e < node.empire_count; ++e) {
            const int slot = node.slots[e];
            g_ranked[count++] =
                RankedEmpire{planet->net_worth[slot], listing_of(night, n).number, static_cast<char>('A' + slot),
                             static_cast<std::uint16_t>(n), static_cast<std::uint8_t>(e)};
        }
    }
    place_ranked_empires(g_ranked, count, places);
}

}  // namespace quiven
