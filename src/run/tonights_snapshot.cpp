/*
 * Copies the node list and the planet records from the run's state into a snapshot for the
 * history. One pass over the node table packs the used entries together, fills in their texts,
 * then adds date, staleness and empires from the matching planet record. A reused snapshot is not
 * cleared beyond the two counts, so readers must stop at node_count and empire_count.
 */
#include "run/tonights_snapshot.h"

#include "bulletin/node_report.h"

namespace quiven {

void take_tonights_snapshot(const RunState& run, LeagueSnapshot& snapshot) {
    snapshot.date = run.today;
    snapshot.time = SnapshotTime{run.started.hour, run.started.minute, run.started.second};
    snapshot.node_count = 0;
    for (int k = 0; k < kNodeTableSize; ++k) {
        const NodeRecord& record = run.nodes.entries[k];
        if (record.number == 0) continue;
        SnapshotNode& node = snapshot.nodes[snapshot.node_count++];
        node.number = record.number;
        store_league_text(record.name, sizeof record.name - 1, node.name);
        store_league_text(record.city, sizeof record.city - 1, node.city);
        store_league_text(record.state, sizeof record.state - 1, node.state);
        store_league_text(record.address, sizeof record.address - 1, node.address);
        // Set before the early continue below, which leaves these values standing for a node
        // without data.
        node.empire_count = 0;
        node.last_data = DataDate{0, 0, 0};
        node.stale = false;
        // Looked up by table entry k, not by the packed position: with nodes 1, 2 and 5, node 5 is
        // stored third but has record 4.
        const PlanetRecord* record_read = planet_record(run.planet_file, k);
        if (!record_read || record_read->year == 0) continue;
        const PlanetRecord& planet = *record_read;
        node.last_data = DataDate{planet.year, planet.month, planet.day};
        node.stale = is_stale_date(planet, run.today);
        for (int slot = 0; slot < kEmpireSlots; ++slot) {
            if (planet.regions[slot] == 0) continue;
            SnapshotEmpire& empire = node.empires[node.empire_count++];
            empire.slot = static_cast<char>('A' + slot);
            store_league_text(planet.empire_name[slot], kEmpireNameCapacity, empire.name);
            empire.regions = planet.regions[slot];
            empire.net_worth = planet.net_worth[slot];
            empire.score = planet.score[slot];
        }
    }
}

}  // namespace quiven
