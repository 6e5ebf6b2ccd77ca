// The night's news in the JSON document: its items as data (kind and figures) beside the
// sentences the bulletins tell them in.
#pragma once

#include "history/league_news.h"
#include "platform/output_file.h"

namespace quiven {

// The member "news": {...} of the document, its key included, written where the document's
// members go; it ends without a line end.
void write_json_news(OutputFile& file, const NightNews& news);

}  // namespace quiven
