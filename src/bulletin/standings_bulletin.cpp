#include "bulletin/standings_bulletin.h"

#include <algorithm>

#include <cstdint>
#include <cstring>
#include <string_view>

#include "bulletin/formatted_output.h"
#include "bulletin/news_sentences.h"
#include "bulletin/node_report.h"
#include "bulletin/report_frame.h"
#include "platform/iso_date.h"

namespace quiven {
namespace {

// Every line of the bulletin, its ANSI form beside its TEXT form; both put the same figures in
// the same columns. A row is "| rank  move  name  node  net worth  change |", 79 columns.
struct StandingsTemplate {
    CompiledFormat title;
    CompiledFormat date;
    std::string_view date_separator;  // between the date's figures
    CompiledFormat section_heading;
    CompiledFormat note;
    CompiledFormat movement_since;
    CompiledFormat headings;
    CompiledFormat row_place;
    CompiledFormat move_up;
    CompiledFormat move_down;
    CompiledFormat move_word;
    CompiledFormat league_place;
    CompiledFormat row_figures;
    CompiledFormat row_figures_stale;
    CompiledFormat change_figure;
    CompiledFormat change_word;
    CompiledFormat silent_board;
    CompiledFormat more_new;
    CompiledFormat silent_since;
    CompiledFormat silent_without_data;
    CompiledFormat silent_nights[2];  // [0] one night, [1] more
    ReportFrame frame;
};

constexpr StandingsTemplate standings_template(OutputPass pass) {
    const auto format = [pass](const char* ansi, const char* text) { return pass_format(pass, ansi, text); };
    StandingsTemplate t{};
    t.title = format("\x1b[0;1;34m\xD5\xCD[ \x1b[36mLeague Standings \x1b[34m]%s", "+-[ League Standings ]%s");
    t.date = format("[ \x1b[36m%s\x1b[34m ]\xCD\xB8\n", "[ %s ]-+\n");
    t.date_separator = pass == OutputPass::ansi ? "\x1b[0;36m/\x1b[1m" : "/";
    t.section_heading = format("\x1b[1;34m\xB3 \x1b[33m%-75s \x1b[34m\xB3\n", "| %-75s |\n");
    t.note = format("\x1b[1;34m\xB3 \x1b[0;36m%-75s \x1b[1;34m\xB3\n", "| %-75s |\n");
    t.movement_since =
        format("\x1b[1;34m\xB3 \x1b[0;36mMovement since %-60s \x1b[1;34m\xB3\n", "| Movement since %-60s |\n");
    t.headings = format("\x1b[1;34m\xB3 \x1b[37m%5s  %-5s %-31s %4s %12s %12s \x1b[34m\xB3\n",
                        "| %5s  %-5s %-31s %4s %12s %12s |\n");
    t.row_place = format("\x1b[1;34m\xB3 \x1b[33m%5d  ", "| %5d  ");
    t.move_up = format("\x1b[32m%+-5d ", "%+-5d ");
    t.move_down = format("\x1b[31m%-5d ", "%-5d ");
    t.move_word = format("\x1b[0;36m%-5s ", "%-5s ");
    t.league_place = format("\x1b[0;36m%-5d ", "%-5d ");
    // The mark column after the name: '*' the board's own node, '!' stale data (blinking red in
    // ANSI, as the node reports show a stale date).
    t.row_figures =
        format("\x1b[1;36m%-30.30s\x1b[0;36m%c %4d \x1b[1;31m%'11d\x1b[0;31m%c ", "%-30.30s%c %4d %'11d%c ");
    t.row_figures_stale = format("\x1b[1;36m%-30.30s\x1b[0;5;31m%c\x1b[0;36m %4d \x1b[1;31m%'11d\x1b[0;31m%c ",
                                 "%-30.30s%c %4d %'11d%c ");
    t.change_figure = format("\x1b[1;35m%+'11d\x1b[0;35m%c \x1b[1;34m\xB3\n", "%+'11d%c |\n");
    t.change_word = format("\x1b[0;35m%12s \x1b[1;34m\xB3\n", "%12s |\n");
    t.more_new = format("\x1b[1;34m\xB3 \x1b[0;36mand %6d more new empires%48s \x1b[1;34m\xB3\n",
                        "| and %6d more new empires%48s |\n");
    // The board's name, then spaces to fill its column.
    t.silent_board = format("\x1b[1;34m\xB3 \x1b[0;36m%5d  \x1b[1;36m%s%s ", "| %5d  %s%s ");
    t.silent_since = format("\x1b[0;36mLast data %s ", "Last data %s ");
    t.silent_without_data = format("\x1b[0;36mNo data sent       ", "No data sent       ");
    t.silent_nights[0] = format("silent %3d night  \x1b[1;34m\xB3\n", "silent %3d night  |\n");
    t.silent_nights[1] = format("silent %3d nights \x1b[1;34m\xB3\n", "silent %3d nights |\n");
    t.frame = report_frame(pass);
    return t;
}

constexpr StandingsTemplate kAnsiStandings = standings_template(OutputPass::ansi);
constexpr StandingsTemplate kTextStandings = standings_template(OutputPass::text);

// A note line's text: the box's 79 columns less its sides and their spaces.
constexpr std::size_t kNewsColumns = 75;

// "+-[ League Standings ]" and "[ MM/DD/YY ]-+" leave this much of the title rule to fill (the
// run's date is the clock's, a calendar date).
constexpr std::size_t kTitleFill = kRuleWidth - 22 - 14;

// A silent board's row: its name's column, as wide as a date of MM/DD/YY leaves it.
constexpr std::size_t kSilentNameColumns = 31;
constexpr std::size_t kShortDate = 8;
constexpr char kSpaces[] = "                               ";
static_assert(sizeof kSpaces - 1 == kSilentNameColumns, "a whole name column of spaces");

// Shared by the section writers and refilled at the start of each bulletin, so two bulletins must
// not be written at the same time.
StandingsOrder g_order;

// The search for the name's end stays within the array, so a name without a terminator is cut
// instead of read past.
LeagueText name_of(const NodeRecord& node) { return {{node.name, strnlen(node.name, sizeof node.name - 1)}}; }

LeagueText name_of(const StandingsFigures& figures) {
    return {{figures.name, strnlen(figures.name, figures.name_capacity)}};
}

template <const StandingsTemplate& t>
void write_headings(OutputFile& file, const char* name_heading, const char* move_heading = "Move") {
    format_to(file, t.headings, LineFreeText{"Rank"}, LineFreeText{move_heading}, LineFreeText{name_heading},
              LineFreeText{"Node"}, LineFreeText{"NetWorth"}, LineFreeText{"Change"});
    write_middle_rule(file, t.frame);
}

// The rank and how far it moved: up as "+N", down as "-N", "=" for the same place, "new" for
// one not there before, "--" without a history.
template <const StandingsTemplate& t>
void write_place(OutputFile& file, bool has_history, bool is_new, int place, int earlier_place) {
    format_to(file, t.row_place, place);
    switch (place_move(has_history, is_new, place, earlier_place)) {
        case PlaceMove::unknown:
            format_to(file, t.move_word, LineFreeText{"--"});
            break;
        case PlaceMove::new_here:
            format_to(file, t.move_word, LineFreeText{"new"});
            break;
        case PlaceMove::up:
            // The difference is the earlier place less the present one: from place 5 to 2 gives
            // +3, from 2 to 5 gives -3.
            format_to(file, t.move_up, earlier_place - place);
            break;
        case PlaceMove::down:
            format_to(file, t.move_down, earlier_place - place);
            break;
        case PlaceMove::same:
            format_to(file, t.move_word, LineFreeText{"="});
            break;
    }
}

// The change in thousands (or millions), as the net worth beside it is shown.
template <const StandingsTemplate& t>
void write_change(OutputFile& file, bool has_history, bool is_new, std::int64_t change) {
    const ShownChange shown = shown_change(has_history, is_new, change);
    if (shown.word) {
        format_to(file, t.change_word, LineFreeText{shown.word});
    } else {
        format_to(file, t.change_figure, shown.amount, shown.unit);
    }
}

template <const StandingsTemplate& t>
void write_figures(OutputFile& file, const StandingsFigures& figures, char mark) {
    format_to(file, mark == '!' ? t.row_figures_stale : t.row_figures, name_of(figures), mark, figures.node_number,
              figures.net_worth, figures.unit);
}

template <const StandingsTemplate& t>
// list_rank 0: the row's rank is its league place, with its move; otherwise its rank in its list,
// with the league place beside it.
void write_empire_row(OutputFile& file, const StandingsContext& c, StandingsEmpire empire, int list_rank = 0) {
    StandingsFigures figures{};
    if (!empire_figures(c.night, empire, figures)) return;
    const EmpireMovement& moved = c.movement.empires[empire.node][empire.empire];
    if (list_rank > 0) {
        format_to(file, t.row_place, list_rank);
        format_to(file, t.league_place, moved.place);
    } else {
        write_place<t>(file, c.has_history, moved.is_new, moved.place, moved.earlier_place);
    }
    write_figures<t>(file, figures, board_mark(c, empire.node));
    write_change<t>(file, c.has_history, moved.is_new, moved.net_worth_change);
}

template <const StandingsTemplate& t>
void write_top_empires(OutputFile& file, const StandingsContext& c, int empire_count) {
    format_to(file, t.section_heading, LineFreeText{"The League's Top 25 Empires"});
    write_headings<t>(file, "Empire Name");
    if (empire_count == 0) format_to(file, t.note, LineFreeText{"No empires in the league tonight"});
    // Places count from 1 and the order from 0. The table ends at the last empire or at
    // kStandingsTopEmpires, whichever comes first.
    for (int place = 1; place <= empire_count && place <= kStandingsTopEmpires; ++place) {
        write_empire_row<t>(file, c, StandingsEmpire{g_order.empire_node[place - 1], g_order.empire_index[place - 1]});
    }
}

template <const StandingsTemplate& t>
void write_nodes(OutputFile& file, const StandingsContext& c) {
    write_middle_rule(file, t.frame);
    format_to(file, t.section_heading, LineFreeText{"The Nodes by Total Net Worth"});
    write_headings<t>(file, "Node Name");
    for (int place = 1; place <= c.night.node_count; ++place) {
        const int n = g_order.node[place - 1];
        const NodeMovement& moved = c.movement.nodes[n];
        StandingsFigures figures{};
        node_figures(c.night, n, figures);
        write_place<t>(file, c.has_history, moved.is_new, moved.place, moved.earlier_place);
        write_figures<t>(file, figures, board_mark(c, n));
        write_change<t>(file, c.has_history, moved.is_new, moved.net_worth_change);
    }
}

template <const StandingsTemplate& t>
void write_movers(OutputFile& file, const StandingsContext& c, int sign, const char* heading, const char* none) {
    write_middle_rule(file, t.frame);
    format_to(file, t.section_heading, LineFreeText{heading});
    if (!c.has_history) {
        format_to(file, t.note, LineFreeText{"Gains and losses need QuivenHistory: no earlier night to compare"});
        return;
    }
    if (!c.movement.has_earlier) {
        format_to(file, t.note, LineFreeText{"No earlier night in the history yet"});
        return;
    }
    write_headings<t>(file, "Empire Name", "Place");
    StandingsEmpire movers[kStandingsGainersAndLosers];
    const int written = pick_movers(c, sign, movers);
    for (int i = 0; i < written; ++i) write_empire_row<t>(file, c, movers[i], i + 1);
    if (written == 0) format_to(file, t.note, LineFreeText{none});
}

// A date's fields are two digits each, as the page shows them: a board's record may hold any
// figures for its date, which must not widen the row.
// Tonight's new empires at their league places, the first kStandingsTopEmpires of them.
template <const StandingsTemplate& t>
void write_new_empires(OutputFile& file, const StandingsContext& c) {
    write_middle_rule(file, t.frame);
    format_to(file, t.section_heading, LineFreeText{"New in the League"});
    if (!c.has_history || !c.movement.has_earlier || c.movement.new_season) {
        format_to(file, t.note,
                  LineFreeText{!c.has_history ? "New empires need QuivenHistory: no earlier night"
                                              : "Every empire is new tonight"});
        return;
    }
    StandingsEmpire picked[kStandingsTopEmpires];
    const int count = pick_new_empires(c, g_order, picked, kStandingsTopEmpires);
    if (count == 0) {
        format_to(file, t.note, LineFreeText{"No new empire tonight"});
        return;
    }
    write_headings<t>(file, "Empire Name");
    for (int i = 0; i < count && i < kStandingsTopEmpires; ++i) write_empire_row<t>(file, c, picked[i]);
    if (count > kStandingsTopEmpires) format_to(file, t.more_new, count - kStandingsTopEmpires, LineFreeText{""});
}

template <const StandingsTemplate& t>
void write_silent_boards(OutputFile& file, const StandingsContext& c) {
    write_middle_rule(file, t.frame);
    format_to(file, t.section_heading, LineFreeText{"Boards Gone Silent"});
    if (!c.has_history) {
        format_to(file, t.note, LineFreeText{"Silent boards need QuivenHistory: no earlier night to compare"});
        return;
    }
    static int silent[kNodeTableSize];
    const int count = silent_longest_first(c.night, c.movement, silent);
    for (int i = 0; i < count; ++i) {
        const int n = silent[i];
        const NodeRecord& board = listing_of(c.night, n);
        const DataDate last = last_data_of(c.night, n);
        char date[kMonthDayYearLongest];
        const std::size_t date_length =
            last.year == 0 ? 0 : write_month_day_year(date, last.year, last.month, last.day, YearDigits::last_two);
        // A date longer than MM/DD/YY (a record's figures, printed whole) takes its room from the
        // name, so that the row keeps its 79 columns.
        const std::size_t name_columns = kSilentNameColumns - (std::max(date_length, kShortDate) - kShortDate);
        std::string_view name = name_of(board).text;
        name = name.substr(0, std::min(name.size(), name_columns));
        format_to(file, t.silent_board, board.number, LeagueText{name},
                  LineFreeText{{kSpaces, name_columns - name.size()}});
        if (last.year == 0) {
            format_to(file, t.silent_without_data);
        } else {
            format_to(file, t.silent_since, LineFreeText{{date, date_length}});
        }
        const int nights = std::min(std::max(c.movement.silent_nights[n], 0), 999);
        format_to(file, t.silent_nights[nights == 1 ? 0 : 1], nights);
    }
    if (count == 0) format_to(file, t.note, LineFreeText{"Every board sent new data"});
}

// The ANSI standings open on a clear screen, as a framed node section does, so that the title
// stays on a caller's 80x25 screen; the xterm-like terminals of UTF-8 callers need the cursor
// sent home too.
constexpr CompiledFormat kClearScreen = compile_format("\x1b[2J");
constexpr CompiledFormat kClearScreenInUtf8 = compile_format("\x1b[2J\x1b[H");

template <const StandingsTemplate& t>
void write_news_line(void* file, std::string_view text) {
    format_to(*static_cast<OutputFile*>(file), t.note, LeagueText{text});
}

// "Tonight in the league" and the night's sentences, within the box's 75 columns.
template <const StandingsTemplate& t>
void write_news(OutputFile& file, const NightNews& news) {
    format_to(file, t.section_heading, LineFreeText{kNewsHeading});
    write_news_lines(news, kNewsColumns, &file, write_news_line<t>);
    write_middle_rule(file, t.frame);
}

template <const StandingsTemplate& t>
void write_standings_in(OutputFile& file, const StandingsContext& c, const NightNews* news) {
    order_standings(c, g_order);
    const int empire_count = g_order.empire_count;
    if constexpr (&t == &kAnsiStandings) format_to(file, file.utf8 ? kClearScreenInUtf8 : kClearScreen);
    format_to(file, t.title, LineFreeText{{t.frame.fill_source.text, kTitleFill}});
    char today[kMonthDayYearLongest];
    format_to(file, t.date,
              LineFreeText{{today, write_month_day_year(today, c.night.date.year, c.night.date.month, c.night.date.day,
                                                        YearDigits::last_two, t.date_separator)}});
    if (news) write_news<t>(file, *news);
    if (!c.has_history) {
        format_to(file, t.note, LineFreeText{"Movement needs QuivenHistory: tonight's places only"});
    } else if (c.movement.new_season) {
        format_to(file, t.note, LineFreeText{"New season: every empire is new"});
    } else if (c.movement.has_earlier) {
        const CalendarDate& earlier = c.movement.earlier_date;
        char date[kMonthDayYearLongest];
        format_to(file, t.movement_since,
                  LineFreeText{{date, write_month_day_year(date, earlier.year, earlier.month, earlier.day,
                                                           YearDigits::last_two)}});
    } else {
        format_to(file, t.note, LineFreeText{"First night in the history: every empire is new"});
    }
    write_middle_rule(file, t.frame);
    write_top_empires<t>(file, c, empire_count);
    write_nodes<t>(file, c);
    write_movers<t>(file, c, 1, "The Night's Biggest Gainers", "No empire gained tonight");
    write_movers<t>(file, c, -1, "The Night's Biggest Losers", "No empire lost tonight");
    write_new_empires<t>(file, c);
    write_silent_boards<t>(file, c);
    write_middle_rule(file, t.frame);
    format_to(file, t.note, LineFreeText{"* this board's own node    ! data more than two days old"});
    write_bottom_rule(file, t.frame);
}

}  // namespace

void write_standings(OutputFile& file, OutputPass pass, const StandingsContext& context, const NightNews* news) {
    if (pass == OutputPass::ansi) {
        write_standings_in<kAnsiStandings>(file, context, news);
    } else {
        write_standings_in<kTextStandings>(file, context, news);
    }
}

}  // namespace quiven
