/*
 * Sums a planet record's occupied slots into a node's figures, chooses the unit in which the
 * summed net worth is shown, and tells by day numbers whether the record's data is stale.
 */
#include "league/node_figures.h"

#include "league/day_number.h"

namespace quiven {

NodeFigures node_sums(const PlanetRecord& planet) {
    NodeFigures figures{};
    for (int i = 0; i < kEmpireSlots; ++i) {
        if (planet.regions[i] == 0) continue;
        add_empire_figures(figures, planet.regions[i], planet.net_worth[i], planet.score[i]);
    }
    return figures;
}

ShownNetWorth shown_node_net_worth(const NodeFigures& figures) {
    // 9,999,999,500 is 9,999,999.5 thousand, already past the limit, and shows as 9999 millions.
    if (total_net_worth_in_millions(figures)) return {truncated(figures.total_net_worth / 1000 / 1000), true};
    return {truncated(figures.total_net_worth / 1000), false};
}

bool is_stale_date(const PlanetRecord& planet, CalendarDate today) {
    const std::int32_t data_day =
        day_number(planet.year, static_cast<std::int16_t>(planet.month), static_cast<std::int16_t>(planet.day));
    const std::int32_t today_day = day_number(today.year, today.month, today.day);
    // Data dated exactly two days ago is still fresh.
    return data_day < today_day - 2;
}

}  // namespace quiven
