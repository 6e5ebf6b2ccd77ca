/*
 * Makes one night's news and, for a feed, joins it with earlier nights. start_news first puts a
 * state without history into run.history; look_up_news replaces it once the movement is known;
 * told_news and write_news_feed then only read it.
 */
#include "run/night_news.h"

#include "history/stored_news.h"

namespace quiven {
namespace {

NightNews g_feed_nights[kFeedNights];

}  // namespace

bool wants_news(const RunSettings& settings) { return settings.news_output || settings.feed_output(); }

void start_news(RunState& run) {
    news_without_history(run.night.date, run.history.news);
    run.history.earlier_news_count = 0;
}

bool look_up_news(RunState& run, HistoryDatabase& history, HistoryFailure& failure) {
    make_tonights_news(run.night, run.history.movement, run.history.news);
    if (!run.settings.feed_output()) return true;
    // One fewer than kFeedNights, because slot 0 of g_feed_nights is kept for tonight; one more
    // would run past its end in write_news_feed.
    return look_up_earlier_news(history, run.night.date, kFeedNights - 1, run.history.earlier_news,
                                run.history.earlier_news_count, failure);
}

const NightNews* told_news(const RunState& run) { return run.settings.news_output ? &run.history.news : nullptr; }

void write_news_feed(OutputFile& file, const RunState& run) {
    // BBS.CFG's lines as the bulletins show league text: UTF-8, control bytes (the line end) as "?"
    // up to where the line ends.
    static char name[league_text_capacity(kIdentityLineLimit)];
    static char address[league_text_capacity(kIdentityLineLimit)];
    // strcspn gives the length up to the first line end, or the whole length without one:
    // "Star\r\n" gives 4.
    store_league_text(run.setup.host.bbs_name, strcspn(run.setup.host.bbs_name, "\r\n"), name);
    store_league_text(run.setup.host.network_address, strcspn(run.setup.host.network_address, "\r\n"), address);
    const FeedBoard board{name, address, run.settings.page_address_as_written};
    const NightTime& at = run.night.time;
    const FeedTime written{run.night.date, SnapshotTime{at.hour, at.minute, at.second}, at.utc_offset_minutes};
    g_feed_nights[0] = run.history.news;
    // Earlier night i goes to slot i + 1: three earlier nights fill slots 1 to 3, and four entries
    // are written.
    for (int i = 0; i < run.history.earlier_news_count; ++i) g_feed_nights[i + 1] = run.history.earlier_news[i];
    write_atom_feed(file, board, written, g_feed_nights, run.history.earlier_news_count + 1);
}

}  // namespace quiven
