// What "quiven history" shows, as columns or as CSV for a spreadsheet: a node's or an empire's
// nights, the latest night's nodes and empires, the seasons. Each listing is written through a
// text sink, a buffer at a time, to where the command sends it.
#pragma once

#include <cstddef>

#include "history/history_database.h"

namespace quiven {

// Where a listing goes, piece by piece; false when a write failed.
using HistoryOutput = bool (*)(const char* bytes, std::size_t length);

// How a listing went: read is false, with the failure, when the history could not be read;
// written is false when the output refused a write. rows counts the nights, nodes and empires,
// or seasons listed.
struct HistoryListing {
    bool read;
    bool written;
    int rows;
};

// The nights of the empire of that name (on node only, unless node is 0) or, with no empire,
// of the node.
HistoryListing show_history_nights(HistoryDatabase& history, const char* empire, int node, bool csv,
                                   HistoryOutput write, HistoryFailure& failure);

// The latest night's nodes, by number, then its empires, by place, as columns.
HistoryListing show_latest_night(HistoryDatabase& history, HistoryOutput write, HistoryFailure& failure);

// The seasons, oldest first: the first and the last night of each, and how many nights.
HistoryListing show_seasons(HistoryDatabase& history, bool csv, HistoryOutput write, HistoryFailure& failure);

}  // namespace quiven
