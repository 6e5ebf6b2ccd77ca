/*
 * Turns one night's league and its movement into orders, picks and printable figures, all written
 * into storage the caller passes in. order_standings inverts the places into lookup arrays and
 * must run before pick_new_empires, which walks them; pick_movers scans the movement directly. A
 * picked empire's node and index are what empire_figures takes for its row. Places must be
 * distinct and run from 1 without gaps, since they serve as array positions and break ties.
 */
#include "bulletin/standings_selection.h"

#include "bulletin/node_report.h"

namespace quiven {
namespace {

// Whether empire a's change comes before b's among the gainers (sign 1) or the losers (-1):
// the larger change, then the higher place.
bool comes_before(const LeagueMovement& movement, int sign, StandingsEmpire a, StandingsEmpire b) {
    const EmpireMovement& moved_a = movement.empires[a.node][a.empire];
    const EmpireMovement& moved_b = movement.empires[b.node][b.empire];
    if (moved_a.net_worth_change != moved_b.net_worth_change) {
        // Multiplying by the sign lets one test serve both lists: for losers, -500 and -200 become
        // 500 and 200, so -500 comes first.
        return sign * moved_a.net_worth_change > sign * moved_b.net_worth_change;
    }
    return moved_a.place < moved_b.place;
}

}  // namespace

void order_standings(const StandingsContext& context, StandingsOrder& order) {
    const Night& night = context.night;
    order.empire_count = 0;
    for (int n = 0; n < night.node_count; ++n) {
        order.empire_count += night.nodes[n].empire_count;
        order.node[context.movement.nodes[n].place - 1] = n;
        for (int e = 0; e < night.nodes[n].empire_count; ++e) {
            const int place = context.movement.empires[n][e].place;
            order.empire_node[place - 1] = n;
            order.empire_index[place - 1] = e;
        }
    }
}

int silent_longest_first(const Night& night, const LeagueMovement& movement, int (&silent)[kNodeTableSize]) {
    int count = 0;
    for (int n = 0; n < night.node_count; ++n) {
        if (movement.silent[n]) silent[count++] = n;
    }
    // An insertion sort keeps equal silences in order and allocates nothing, as the page's pass
    // must not.
    const int* nights = movement.silent_nights;
    for (int i = 1; i < count; ++i) {
        const int n = silent[i];
        int j = i;
        // Only a strictly shorter silence is shifted: nodes 0, 3 and 4, silent for 2, 5 and 5
        // nights, end as 3, 4, 0.
        for (; j > 0 && nights[silent[j - 1]] < nights[n]; --j) silent[j] = silent[j - 1];
        silent[j] = n;
    }
    return count;
}

int pick_movers(const StandingsContext& context, int sign, StandingsEmpire (&movers)[kStandingsGainersAndLosers]) {
    const LeagueMovement& movement = context.movement;
    // Each is the best of those after the one before, so that no list is sorted.
    int count = 0;
    for (; count < kStandingsGainersAndLosers; ++count) {
        StandingsEmpire best{-1, -1};
        for (int n = 0; n < context.night.node_count; ++n) {
            for (int e = 0; e < context.night.nodes[n].empire_count; ++e) {
                const EmpireMovement& moved = movement.empires[n][e];
                if (moved.is_new || sign * moved.net_worth_change <= 0) continue;
                const StandingsEmpire candidate{n, e};
                // A candidate must rank strictly after the last pick, which also shuts out that
                // pick itself. Gains of 900, 700 and 700 at places 4, 2 and 6 are taken in that
                // order.
                if (count > 0 && !comes_before(movement, sign, movers[count - 1], candidate)) continue;
                if (best.node < 0 || comes_before(movement, sign, candidate, best)) best = candidate;
            }
        }
        if (best.node < 0) break;
        movers[count] = best;
    }
    return count;
}

int pick_new_empires(const StandingsContext& context, const StandingsOrder& order, StandingsEmpire* picked,
                     int capacity) {
    const LeagueMovement& movement = context.movement;
    if (!context.has_history || !movement.has_earlier || movement.new_season) return 0;
    int count = 0;
    for (int place = 1; place <= order.empire_count; ++place) {
        const StandingsEmpire empire{order.empire_node[place - 1], order.empire_index[place - 1]};
        if (!movement.empires[empire.node][empire.empire].is_new) continue;
        // Counting goes on past capacity: with 5 new empires and room for 3, picked holds the
        // first 3 and 5 is returned, so reading picked must stop at the smaller number.
        if (count < capacity) picked[count] = empire;
        ++count;
    }
    return count;
}

char board_mark(const StandingsContext& context, int node) {
    if (context.night.nodes[node].stale) return '!';
    return node == context.night.home ? '*' : ' ';
}

PlaceMove place_move(bool has_history, bool is_new, int place, int earlier_place) {
    if (!has_history) return PlaceMove::unknown;
    if (is_new) return PlaceMove::new_here;
    if (earlier_place > place) return PlaceMove::up;
    if (earlier_place < place) return PlaceMove::down;
    return PlaceMove::same;
}

ShownChange shown_change(bool has_history, bool is_new, std::int64_t change) {
    if (!has_history) return {"no history", 0, 'k'};
    if (is_new) return {"new", 0, 'k'};
    constexpr std::int64_t kMostThousands = 99999999;
    // Division truncates toward zero: -1999 shows as -1, while 999 and -999 both give 0 and need
    // the words below to keep their sign.
    const std::int64_t thousands = change / 1000;
    // A change of 100,000,000,000 is 100,000,000 thousands, one past the limit, so it becomes
    // 100000 with unit M.
    if (thousands > kMostThousands || thousands < -kMostThousands) return {nullptr, change / 1000000, 'M'};
    if (thousands != 0) return {nullptr, thousands, 'k'};
    return {change > 0 ? "+0k" : change < 0 ? "-0k" : "0k", 0, 'k'};
}

bool empire_figures(const Night& night, StandingsEmpire empire, StandingsFigures& figures) {
    const PlanetRecord* planet = record_of(night, empire.node);
    if (!planet) return false;
    // The record is indexed by slot, not by empire: with slots 0, 2 and 5 occupied, empire 1 reads
    // slot 2.
    const int slot = night.nodes[empire.node].slots[empire.empire];
    // The name is pointed at, not copied, so the figures hold only as long as the night's record
    // does.
    figures = StandingsFigures{planet->empire_name[slot], kEmpireNameCapacity, listing_of(night, empire.node).number,
                               shown_empire_net_worth(planet->net_worth[slot]), 'k'};
    return true;
}

void node_figures(const Night& night, int node, StandingsFigures& figures) {
    const NodeRecord& listing = listing_of(night, node);
    const ShownNetWorth total =
        night.nodes[node].has_data ? shown_node_net_worth(night.nodes[node].figures) : ShownNetWorth{0, false};
    figures = StandingsFigures{listing.name, sizeof listing.name - 1, listing.number, total.amount,
                               total.in_millions ? 'M' : 'k'};
}

}  // namespace quiven
