// The league of tonight as one JSON document, for programs that read the league: every node
// with its figures and empires, the league standings, and with a history the movement.
#pragma once

#include <cstdint>

#include "history/league_movement.h"
#include "history/league_news.h"
#include "league/night.h"
#include "platform/output_file.h"

namespace quiven {

// The document's version, "schema" in it: raised when a field changes its meaning or goes.
constexpr int kJsonFeedSchema = 2;

// text (UTF-8, ending at its NUL) as a JSON string, quotes and all. League text holds no
// control byte (the bulletins show them as "?"); one that came anyway goes out as \u00XX.
void write_json_string(OutputFile& file, const char* text);

// Writes the whole document into file (created, not closed); the night's home node is marked.
// movement is nullptr when the run keeps no history; news
// is nullptr when the run tells no news, and the document then has no "news". The figures are
// the node reports' own: shares and averages computed as the reports compute them.
void write_json_feed(OutputFile& file, const Night& tonight, const LeagueMovement* movement,
                     const NightNews* news = nullptr);

}  // namespace quiven
