// A node's figures as its report prints them, the rules of a night's figures for every output
// that shows them: the sums over its occupied slots, the shares and the averages, the net worths
// as shown, and whether its data is stale.
#pragma once

#include <cstdint>

#include "league/planet_record.h"
#include "platform/calendar_date.h"

namespace quiven {

// Sums in double, as the report has always made them; the sums never reach 2^63.
struct NodeFigures {
    double players;
    double total_regions;
    double total_net_worth;
    double total_score;
};

inline void add_empire_figures(NodeFigures& figures, std::uint32_t regions, std::uint32_t net_worth,
                               std::uint32_t score) {
    figures.players += 1;
    figures.total_net_worth += net_worth;
    figures.total_regions += regions;
    figures.total_score += score;
}

// trunc(x), of which the low 32 bits are shown.
inline std::uint32_t truncated(double value) { return static_cast<std::uint32_t>(static_cast<std::int64_t>(value)); }

// A part's share of the total in percent; 0 of a total of 0.
inline float share_of(std::uint32_t part, double total) {
    return total > 0 ? static_cast<float>(static_cast<double>(part) / total * 100) : 0.0f;
}

// The following need at least one player.
inline double average_share(const NodeFigures& figures) { return 100 / figures.players; }
inline double average_regions(const NodeFigures& figures) { return figures.total_regions / figures.players; }
inline double average_net_worth(const NodeFigures& figures) { return figures.total_net_worth / figures.players; }
inline double average_score(const NodeFigures& figures) { return figures.total_score / figures.players; }

inline std::uint32_t node_net_worth_per_region(const NodeFigures& figures) {
    return figures.total_regions > 0 ? truncated(figures.total_net_worth / figures.total_regions) : 0;
}

// A total net worth past 9,999,999 thousand is shown in millions.
inline bool total_net_worth_in_millions(const NodeFigures& figures) { return figures.total_net_worth / 1000 > 9999999; }

// A node's sums over its occupied slots (regions above 0), from which its report's figures come.
NodeFigures node_sums(const PlanetRecord& planet);

// An empire's net worth as its report's row shows it, in thousands.
constexpr std::uint32_t shown_empire_net_worth(std::uint32_t net_worth) { return net_worth / 1000; }

// A node's total net worth as its report's totals line shows it: thousands, or millions once
// the thousands pass seven digits.
struct ShownNetWorth {
    std::uint32_t amount;
    bool in_millions;
};
ShownNetWorth shown_node_net_worth(const NodeFigures& figures);

// Stale data is more than two days older than today; a date in the future is not stale.
bool is_stale_date(const PlanetRecord& planet, CalendarDate today);

}  // namespace quiven
