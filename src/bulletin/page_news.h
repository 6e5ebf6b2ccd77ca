// The night's news at the head of the web page's standings: the standings bulletins' sentences,
// each name linked to its board's section.
#pragma once

#include "history/league_news.h"
#include "platform/text_sink.h"

namespace quiven {

// The section "Tonight in the league" (#news), a list of the night's sentences. Written whole
// or not at all.
void write_page_news(TextSink& out, const NightNews& news);

}  // namespace quiven
