#include "bulletin/json_feed.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "bulletin/node_figures.h"

namespace quiven {
namespace {

void put(OutputFile& file, const char* text) { output_write(file, text, std::strlen(text)); }

void put_integer(OutputFile& file, std::int64_t value) {
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%" PRId64, value);
    output_write(file, digits, static_cast<std::size_t>(length));
}

// Three decimals: the bulletins print one, so the document never rounds otherwise than they.
void put_share(OutputFile& file, double value) {
    char digits[32];
    const int length = std::snprintf(digits, sizeof digits, "%.3f", value);
    output_write(file, digits, static_cast<std::size_t>(length));
}

void put_key(OutputFile& file, const char* key) {
    put(file, "\"");
    put(file, key);
    put(file, "\": ");
}

// As the record holds it, unchecked: "YYYY-MM-DD" for any real date.
void put_date(OutputFile& file, unsigned year, unsigned month, unsigned day) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "\"%04u-%02u-%02u\"", year, month, day);
    output_write(file, text, static_cast<std::size_t>(length));
}

std::uint64_t node_net_worth(const SnapshotNode& node) {
    std::uint64_t sum = 0;
    for (int e = 0; e < node.empire_count; ++e) sum += node.empires[e].net_worth;
    return sum;
}

NodeFigures figures_of(const SnapshotNode& node) {
    NodeFigures figures{};
    for (int e = 0; e < node.empire_count; ++e) {
        const SnapshotEmpire& empire = node.empires[e];
        add_empire_figures(figures, empire.regions, empire.net_worth, empire.score);
    }
    return figures;
}

void write_empire(OutputFile& file, const SnapshotEmpire& empire, const NodeFigures& figures) {
    const char slot[2] = {empire.slot, '\0'};
    put(file, "        {\"slot\": \"");
    put(file, slot);
    put(file, "\", ");
    put_key(file, "name");
    write_json_string(file, empire.name);
    put(file, ", ");
    put_key(file, "regions");
    put_integer(file, empire.regions);
    put(file, ", ");
    put_key(file, "net_worth");
    put_integer(file, empire.net_worth);
    put(file, ", ");
    put_key(file, "score");
    put_integer(file, empire.score);
    put(file, ", ");
    put_key(file, "region_share");
    put_share(file, share_of(empire.regions, figures.total_regions));
    put(file, ", ");
    put_key(file, "net_worth_share");
    put_share(file, share_of(empire.net_worth, figures.total_net_worth));
    put(file, ", ");
    put_key(file, "net_worth_per_region");
    put_integer(file, empire.regions > 0 ? empire.net_worth / empire.regions : 0);
    put(file, "}");
}

void write_totals_and_averages(OutputFile& file, const NodeFigures& figures) {
    if (!(figures.players > 0)) {
        put(file, "      \"totals\": null,\n      \"averages\": null\n");
        return;
    }
    put(file, "      \"totals\": {");
    put_key(file, "players");
    put_integer(file, static_cast<std::int64_t>(figures.players));
    put(file, ", ");
    put_key(file, "regions");
    put_integer(file, static_cast<std::int64_t>(figures.total_regions));
    put(file, ", ");
    put_key(file, "net_worth");
    put_integer(file, static_cast<std::int64_t>(figures.total_net_worth));
    put(file, ", ");
    put_key(file, "score");
    put_integer(file, static_cast<std::int64_t>(figures.total_score));
    put(file, ", ");
    put_key(file, "net_worth_per_region");
    put_integer(file, node_net_worth_per_region(figures));
    put(file, "},\n      \"averages\": {");
    put_key(file, "regions");
    put_integer(file, truncated(average_regions(figures)));
    put(file, ", ");
    put_key(file, "net_worth");
    put_integer(file, static_cast<std::int64_t>(average_net_worth(figures)));
    put(file, ", ");
    put_key(file, "score");
    put_integer(file, static_cast<std::int64_t>(average_score(figures)));
    put(file, ", ");
    put_key(file, "share");
    put_share(file, average_share(figures));
    put(file, "}\n");
}

void write_node(OutputFile& file, const SnapshotNode& node) {
    put(file, "    {");
    put_key(file, "number");
    put_integer(file, node.number);
    const struct {
        const char* key;
        const char* text;
    } texts[] = {{"name", node.name}, {"city", node.city}, {"state", node.state}, {"address", node.address}};
    for (const auto& field : texts) {
        put(file, ", ");
        put_key(file, field.key);
        write_json_string(file, field.text);
    }
    put(file, ",\n      ");
    put_key(file, "last_data");
    if (node.last_data.year == 0)
        put(file, "null");
    else
        put_date(file, node.last_data.year, node.last_data.month, node.last_data.day);
    put(file, ", ");
    put_key(file, "stale");
    put(file, node.stale ? "true" : "false");
    put(file, ",\n      \"empires\": [");
    const NodeFigures figures = figures_of(node);
    for (int e = 0; e < node.empire_count; ++e) {
        put(file, e == 0 ? "\n" : ",\n");
        write_empire(file, node.empires[e], figures);
    }
    put(file, node.empire_count > 0 ? "\n      ],\n" : "],\n");
    write_totals_and_averages(file, figures);
    put(file, "    }");
}

struct PlacedEmpire {
    std::uint16_t node_index;
    std::uint8_t empire_index;
};

// The document's working storage: no allocation while it is written.
LeaguePlaces g_places;
PlacedEmpire g_empire_order[kMostLeagueEmpires];
int g_node_order[kNodeTableSize];

void write_movement(OutputFile& file, const LeagueSnapshot& tonight, const LeagueMovement* movement) {
    put_key(file, "movement");
    if (!movement) {
        put(file, "null,\n");
        return;
    }
    put(file, "{");
    put_key(file, "earlier_date");
    if (movement->has_earlier)
        put_date(file, movement->earlier_date.year, movement->earlier_date.month, movement->earlier_date.day);
    else
        put(file, "null");
    put(file, ", ");
    put_key(file, "silent_nodes");
    put(file, "[");
    bool first = true;
    for (int n = 0; n < tonight.node_count; ++n) {
        if (!movement->silent[n]) continue;
        if (!first) put(file, ", ");
        first = false;
        put_integer(file, tonight.nodes[n].number);
    }
    put(file, "]},\n");
}

void write_empire_standings(OutputFile& file, const LeagueSnapshot& tonight, const LeagueMovement* movement) {
    rank_league(tonight, g_places);
    int count = 0;
    for (int n = 0; n < tonight.node_count; ++n) {
        for (int e = 0; e < tonight.nodes[n].empire_count; ++e) {
            g_empire_order[g_places.place[n][e] - 1] =
                PlacedEmpire{static_cast<std::uint16_t>(n), static_cast<std::uint8_t>(e)};
            ++count;
        }
    }
    put(file, "    \"empires\": [");
    for (int i = 0; i < count; ++i) {
        const SnapshotNode& node = tonight.nodes[g_empire_order[i].node_index];
        const SnapshotEmpire& empire = node.empires[g_empire_order[i].empire_index];
        const char slot[2] = {empire.slot, '\0'};
        put(file, i == 0 ? "\n      {" : ",\n      {");
        put_key(file, "place");
        put_integer(file, i + 1);
        put(file, ", ");
        put_key(file, "node");
        put_integer(file, node.number);
        put(file, ", \"slot\": \"");
        put(file, slot);
        put(file, "\", ");
        put_key(file, "name");
        write_json_string(file, empire.name);
        put(file, ", ");
        put_key(file, "net_worth");
        put_integer(file, empire.net_worth);
        put(file, ", ");
        put_key(file, "movement");
        if (!movement) {
            put(file, "null}");
            continue;
        }
        const EmpireMovement& moved = movement->empires[g_empire_order[i].node_index][g_empire_order[i].empire_index];
        put(file, "{");
        put_key(file, "new");
        put(file, moved.is_new ? "true" : "false");
        put(file, ", ");
        put_key(file, "earlier_place");
        if (moved.is_new)
            put(file, "null");
        else
            put_integer(file, moved.earlier_place);
        put(file, ", ");
        put_key(file, "net_worth_change");
        if (moved.is_new)
            put(file, "null");
        else
            put_integer(file, moved.net_worth_change);
        put(file, "}}");
    }
    put(file, count > 0 ? "\n    ],\n" : "],\n");
}

void write_node_standings(OutputFile& file, const LeagueSnapshot& tonight, const LeagueMovement* movement) {
    for (int n = 0; n < tonight.node_count; ++n) g_node_order[n] = n;
    std::sort(g_node_order, g_node_order + tonight.node_count, [&](int a, int b) {
        const std::uint64_t worth_a = node_net_worth(tonight.nodes[a]);
        const std::uint64_t worth_b = node_net_worth(tonight.nodes[b]);
        if (worth_a != worth_b) return worth_a > worth_b;
        return tonight.nodes[a].number < tonight.nodes[b].number;
    });
    put(file, "    \"nodes\": [");
    for (int i = 0; i < tonight.node_count; ++i) {
        const SnapshotNode& node = tonight.nodes[g_node_order[i]];
        put(file, i == 0 ? "\n      {" : ",\n      {");
        put_key(file, "place");
        put_integer(file, i + 1);
        put(file, ", ");
        put_key(file, "node");
        put_integer(file, node.number);
        put(file, ", ");
        put_key(file, "name");
        write_json_string(file, node.name);
        put(file, ", ");
        put_key(file, "net_worth");
        put_integer(file, static_cast<std::int64_t>(node_net_worth(node)));
        put(file, ", ");
        put_key(file, "silent");
        put(file, !movement ? "null}" : movement->silent[g_node_order[i]] ? "true}" : "false}");
    }
    put(file, tonight.node_count > 0 ? "\n    ]\n" : "]\n");
}

}  // namespace

void write_json_string(OutputFile& file, const char* text) {
    put(file, "\"");
    const char* run = text;
    for (const char* c = text;; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte != '\0' && byte != '"' && byte != '\\' && byte >= 0x20) continue;
        output_write(file, run, static_cast<std::size_t>(c - run));
        if (byte == '\0') break;
        if (byte == '"' || byte == '\\') {
            const char escaped[2] = {'\\', static_cast<char>(byte)};
            output_write(file, escaped, 2);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            output_write(file, escaped, 6);
        }
        run = c + 1;
    }
    put(file, "\"");
}

void write_json_feed(OutputFile& file, const LeagueSnapshot& tonight, const LeagueMovement* movement,
                     std::int16_t home_node) {
    put(file, "{\n  ");
    put_key(file, "schema");
    put_integer(file, kJsonFeedSchema);
    put(file, ",\n  ");
    char date[kIsoTextCapacity];
    char time[kIsoTextCapacity];
    format_iso_date(tonight.date.year, tonight.date.month, tonight.date.day, date);
    format_iso_time(tonight.time, time);
    put_key(file, "generated");
    put(file, "\"");
    put(file, date);
    put(file, "T");
    put(file, time);
    put(file, "\",\n  ");
    put_key(file, "home_node");
    if (home_node == 0)
        put(file, "null");
    else
        put_integer(file, home_node);
    put(file, ",\n  \"nodes\": [");
    for (int n = 0; n < tonight.node_count; ++n) {
        put(file, n == 0 ? "\n" : ",\n");
        write_node(file, tonight.nodes[n]);
    }
    put(file, tonight.node_count > 0 ? "\n  ],\n  " : "],\n  ");
    write_movement(file, tonight, movement);
    put(file, "  \"standings\": {\n");
    write_empire_standings(file, tonight, movement);
    write_node_standings(file, tonight, movement);
    put(file, "  }\n}\n");
}

}  // namespace quiven
