// The news of nights already stored, made again from them as it was made on their night: for
// a feed that tells the latest nights, not tonight's alone.
#pragma once

#include "history/history_database.h"
#include "history/league_news.h"

namespace quiven {

// The news of up to most stored nights before the date, newest first, into nights; count says
// how many. Each night is read back and compared with the latest stored night before it by the
// movement's own lookups, so that its news is the one its own run told.
bool look_up_earlier_news(HistoryDatabase& history, CalendarDate date, int most, NightNews* nights, int& count,
                          HistoryFailure& failure);

}  // namespace quiven
