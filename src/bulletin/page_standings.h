// The league standings at the top of the web page, when the run keeps a history: the same
// tables as the standings bulletin's, with the same rows and figures, as HTML tables whose
// movement a screen reader reads in words.
#pragma once

#include "bulletin/standings_selection.h"
#include "platform/text_sink.h"

namespace quiven {

// The section "League standings": the league's top empires, the nodes by total net worth, the
// night's biggest gainers and losers, and the boards gone silent. Written whole or not at all.
void write_page_standings(TextSink& out, const StandingsContext& context);

// The rules the standings need in the page's style sheet: the colours of a climb and a fall.
// Both on the page's black; in print every cell is dark on white.
// The silent boards' heading is a step below the section's and no larger than it; it keeps the
// text's colour, which the print rules turn black.
inline constexpr char kPageStandingsStyle[] =
    "td.up { color: #5f5; } td.dn { color: #f55; }\n"
    "h3 { font-size: 1em; margin: 1em 0 0.5em; }\n";

}  // namespace quiven
