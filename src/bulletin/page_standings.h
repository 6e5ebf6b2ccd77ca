// The league standings at the top of the web page: the same
// tables as the standings bulletin's, with the same rows and figures, as HTML tables whose
// movement a screen reader reads in words.
#pragma once

#include "bulletin/standings_selection.h"
#include "platform/text_sink.h"

namespace quiven {

// The section "League standings": the league's top empires, the nodes by total net worth and,
// with a history, the night's biggest gainers and losers and the boards gone silent; without
// one, tonight's places alone. The rows of the board's own node (night.home) are
// marked. Written whole or not at all.
void write_page_standings(TextSink& out, const StandingsContext& context);

// Its rules in the page's style sheet: page_standings.css (kPageStandingsStyle).

}  // namespace quiven
