/*
 * Writes one node's score report in ANSI colour or plain text. Both public functions lead to
 * write_body_with, which turns the pass into a template argument; write_body_in then writes either
 * a single line for a node without data or without empires, or the full box of header, headings,
 * empire rows, averages and totals. A line of the box is put together from several formats written
 * in turn, and just the last piece ends it, so the order of the format_to calls is the layout.
 * Both templates have to keep the same arguments and visible widths, as they share that code.
 */
#include "bulletin/node_report.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "bulletin/formatted_output.h"
#include "bulletin/report_frame.h"
#include "league/node_figures.h"
#include "league/planet_file.h"
#include "platform/iso_date.h"

namespace quiven {
namespace {

// Every line of the report in one template; the two templates give the same figures in the
// same columns. The formats are parsed when the program is compiled; each is set by its name,
// its ANSI form beside its text form.
struct ReportTemplate {
    CompiledFormat clear_screen;  // before the body in bulletin format
    // The same for a UTF-8 bulletin: the xterm-like terminals it is for clear without homing
    // the cursor, where a BBS terminal homes it too.
    CompiledFormat clear_screen_in_utf8;
    // This one and no_empires take the node's name and are the whole body when they are used.
    CompiledFormat no_data;
    CompiledFormat no_empires;
    CompiledFormat title;
    // Takes the left fill, city, state and right fill, in that order; place_left_out takes a
    // single fill in their stead.
    CompiledFormat place;
    CompiledFormat place_left_out;
    CompiledFormat stale_date;
    std::string_view stale_date_separator;  // between the date's figures
    CompiledFormat current_date;
    std::string_view current_date_separator;
    CompiledFormat headings;
    // An empire's row is three pieces: 51 columns up to the region share, 17 for the net worth and
    // its share, and 11 for either the score or the net worth per region, 79 in all. Changing one
    // width means changing the headings and the lines below too.
    CompiledFormat empire_letter_name_regions;
    CompiledFormat empire_net_worth;
    CompiledFormat empire_score;
    CompiledFormat empire_net_worth_per_region;
    // The averages line has the same 51 columns in three pieces (17 + 27 + 7), followed by the net
    // worth and one of the two summary endings, which the totals line uses as well.
    CompiledFormat players_count;
    CompiledFormat players_regions;
    CompiledFormat players_region_share;
    CompiledFormat players_net_worth;
    CompiledFormat summary_score;
    CompiledFormat summary_net_worth_per_region;
    CompiledFormat totals_regions;
    CompiledFormat totals_net_worth_millions;
    CompiledFormat totals_net_worth_thousands;
    ReportFrame frame;
};

// Picks one form of each format for the given pass. As a constexpr function it can build both
// templates while the program is compiled.
constexpr ReportTemplate report_template(OutputPass pass) {
    const auto format = [pass](const char* ansi, const char* text) { return pass_format(pass, ansi, text); };
    ReportTemplate t{};
    t.clear_screen = format("\x1b[2J", "\f");
    t.clear_screen_in_utf8 = format("\x1b[2J\x1b[H", "\f");
    t.no_data = format("\x1b[1;36mWe haven't detected any intelligent life on \x1b[1;33m%s \x1b[36myet!\x1b[0m\n",
                       "We haven't detected any intelligent life on %s yet!\n");
    t.no_empires = format("\x1b[1;36mAll players on \x1b[1;33m%s \x1b[36mhave ABDICATED!!!\x1b[0m\n",
                          "All players on %s have ABDICATED!!!\n");
    // The bytes \xD5, \xCD, \xB8 and \xB3 are box-drawing characters of code page 437, one byte to
    // a column, where the text form has +, - and |.
    t.title = format("\x1b[0;1;34m\xD5\xCD[ \x1b[36m%0.30s \x1b[0;36m#%d \x1b[1;34m]", "+-[ %0.30s #%d ]");
    t.place = format("%s[ \x1b[36m%s, \x1b[0;36m%s \x1b[1;34m]%s[", "%s[ %s, %s ]%s[");
    t.place_left_out = format("%s[", "%s[");
    t.stale_date = format(" \x1b[5;31m%s\x1b[0;1;34m ]\xCD\xB8\n", " %s ]-+\n");
    // The slash is shown without bold and the bold is switched on again for the next figure. The
    // colour is repeated because the 0 in the sequence resets it.
    t.stale_date_separator = pass == OutputPass::ansi ? "\x1b[0;5;31m/\x1b[1m" : "/";
    t.current_date = format(" \x1b[36m%s\x1b[34m ]\xCD\xB8\n", " %s ]-+\n");
    t.current_date_separator = pass == OutputPass::ansi ? "\x1b[0;36m/\x1b[1m" : "/";
    // The percent signs of the headings come in as %c arguments, because a % in the middle of a
    // format starts a conversion.
    t.headings = format(
        "\x1b[1;34m\xB3  \x1b[37m#  Empire Name                    Regions    \x1b[0;35m(\x1b[1m%c\x1b[0;35m)  "
        "\x1b[1;37mNetWorth    \x1b[0;35m(\x1b[1m%c\x1b[0;35m)  \x1b[1;37m%s \x1b[34m\xB3\n",
        "|  #  Empire Name                    Regions    (%c)  NetWorth    (%c)  %s |\n");
    // The last % has no conversion after it and prints as a percent sign. The ' flag groups
    // thousands with commas, and the widths are minimums: a figure of more than seven characters
    // widens the row instead of being cut.
    t.empire_letter_name_regions =
        format("\x1b[1;34m\xB3 \x1b[31m<\x1b[33m%c\x1b[31m> \x1b[36m%-31s\x1b[33m%'7d \x1b[35m%5.1f\x1b[0;35m%",
               "| <%c> %-31s%'7d %5.1f%");
    t.empire_net_worth = format("\x1b[1;31m%'9d\x1b[0;31mk \x1b[1;35m%5.1f\x1b[0;35m%", "%'9dk %5.1f%");
    t.empire_score = format("\x1b[1;36m%'8d\x1b[0;36mk \x1b[0;1;34m\xB3\n", "%'8dk |\n");
    t.empire_net_worth_per_region = format("\x1b[1;36m%'9d \x1b[0;1;34m\xB3\n", "%'9d |\n");
    t.players_count = format("\x1b[1;34m\xB3 \x1b[33m%2.0f  \x1b[36m<-- Players", "| %2.0f  <-- Players");
    t.players_regions = format("               Avg: \x1b[33m%'7d", "               Avg: %'7d");
    t.players_region_share = format(" \x1b[35m%5.1f\x1b[0;35m%", " %5.1f%");
    t.players_net_worth = format("\x1b[1;31m%'9d\x1b[0;31mk \x1b[1;35m%5.1f\x1b[0;35m%", "%'9dk %5.1f%");
    // The text forms of the two summary formats equal those of the empire rows; the ANSI forms
    // differ in the sequence before the frame, which here has no reset.
    t.summary_score = format("\x1b[1;36m%'8d\x1b[0;36mk \x1b[1;34m\xB3\n", "%'8dk |\n");
    t.summary_net_worth_per_region = format("\x1b[1;36m%'9d \x1b[1;34m\xB3\n", "%'9d |\n");
    // The 100.0 is part of the format and not computed, so a node whose net worth is zero still
    // shows 100.0% in its totals. The address is padded and cut to 14 characters to hold the
    // columns.
    t.totals_regions = format(
        "\x1b[1;34m\xB3 \x1b[36mNode Number: \x1b[0;36m%-14.14s \x1b[1mTotal: \x1b[33m%'7d \x1b[35m100.0\x1b[0;35m%",
        "| Node Number: %-14.14s Total: %'7d 100.0%");
    t.totals_net_worth_millions = format("\x1b[1;31m%'9d\x1b[0;31mM \x1b[1;35m100.0\x1b[0;35m%", "%'9dM 100.0%");
    t.totals_net_worth_thousands = format("\x1b[1;31m%'9d\x1b[0;31mk \x1b[1;35m100.0\x1b[0;35m%", "%'9dk 100.0%");
    t.frame = report_frame(pass);
    return t;
}

// A reference template parameter needs an object with static storage, so both templates are
// constants at namespace scope.
constexpr ReportTemplate kAnsiTemplate = report_template(OutputPass::ansi);
constexpr ReportTemplate kTextTemplate = report_template(OutputPass::text);

constexpr int kSlowModePauseMilliseconds = 250;

// Fields are NUL-terminated within their capacities; the bound keeps a damaged entry from
// being read past its field.
std::string_view field_text(const char* field, std::size_t capacity) { return {field, strnlen(field, capacity)}; }

// A field of the node list or the planet file, which other boards fill.
LeagueText league_field(const char* field, std::size_t capacity) { return {field_text(field, capacity)}; }

// The first length characters of a rule, as a view into it. The length is held between 0 and
// kRuleWidth: a negative one would turn into a huge size, and a longer one would read past the
// rule.
LineFreeText fill_run(const Rule& source, long length) {
    if (length < 0) length = 0;
    if (length > static_cast<long>(kRuleWidth)) length = static_cast<long>(kRuleWidth);
    return {{source.text, static_cast<std::size_t>(length)}};
}

// Columns the number takes when printed, a minus sign included: 7 gives 1, 255 gives 3. The
// magnitude is formed in unsigned arithmetic because negating the lowest int would overflow.
int decimal_width(int value) {
    int width = value < 0 ? 2 : 1;
    for (unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
         magnitude >= 10; magnitude /= 10) {
        ++width;
    }
    return width;
}

// Writes the top line of the box, with the place centred between two runs of fill if there is room
// for it.
template <const ReportTemplate& t>
void write_header(OutputFile& file, const NodeRecord& node, const PlanetRecord& planet, CalendarDate today) {
    const LeagueText name = league_field(node.name, sizeof node.name - 1);
    const LeagueText city = league_field(node.city, sizeof node.city - 1);
    const LeagueText state = league_field(node.state, sizeof node.state - 1);
    // The fixed parts take 30 of the 79 columns: 8 around name and number, 9 around city and a
    // two-letter state, 13 for the date. That leaves 49 for name, city, number and fill. Harbor
    // Lights #7 in Riverton leaves 49 - 13 - 8 - 1 = 27. The sum is signed since long names can
    // make it negative.
    const long header_filler =
        49 - static_cast<long>(name.text.size()) - static_cast<long>(city.text.size()) - decimal_width(node.number);

    format_to(file, t.title, name, node.number);
    if (header_filler > 0) {
        // An odd column goes to the right: 27 is split into 13 and 14.
        const long left = header_filler / 2;
        format_to(file, t.place, fill_run(t.frame.fill_source, left), city, state,
                  fill_run(t.frame.fill_source, header_filler - left));
    } else {
        // Without the place, its city and 8 of the 9 fixed columns around it become fill, the last
        // being the bracket before the date. A filler of -14 with a city of 30 letters gives -14 +
        // 30 + 8 = 24.
        format_to(file, t.place_left_out,
                  fill_run(t.frame.fill_source, header_filler + static_cast<long>(city.text.size()) + 8));
    }
    // Two digits of the year keep the header 79 columns wide after 1999. A month or day past two
    // digits, which only a bogus record holds, shows as 99: the header keeps its width, and the
    // date shown is still none that a calendar has.
    // Each format named where it is used, so that the compiler folds it.
    const unsigned month = planet.month < 100 ? planet.month : 99;
    const unsigned day = planet.day < 100 ? planet.day : 99;
    char date[kMonthDayYearLongest];
    // The two branches differ in colour and separator; the separator's colour sequences are part
    // of the date string, so its length in bytes is not its width.
    if (is_stale_date(planet, today)) {
        const std::size_t length =
            write_month_day_year(date, planet.year, month, day, YearDigits::last_two, t.stale_date_separator);
        format_to(file, t.stale_date, LineFreeText{{date, length}});
    } else {
        const std::size_t length =
            write_month_day_year(date, planet.year, month, day, YearDigits::last_two, t.current_date_separator);
        format_to(file, t.current_date, LineFreeText{{date, length}});
    }
}

// Has to run before anything else of a body is written, or it would wipe that text from the
// screen; each of the three kinds of body calls it first.
template <const ReportTemplate& t>
void clear_screen_in_bulletin_format(OutputFile& file, const RunSettings& settings) {
    if (settings.bulletin_format) format_to(file, settings.utf8_bulletins ? t.clear_screen_in_utf8 : t.clear_screen);
}

// One body per template, so that every format is a constant where it is used.
template <const ReportTemplate& t>
NodeReportOutcome write_body_in(OutputFile& file, const RunSettings& settings, const NodeRecord& node,
                                const PlanetRecord& planet, const NodeFigures& figures, CalendarDate today,
                                SlowModePause slow_mode_pause) {
    const LeagueText name = league_field(node.name, sizeof node.name - 1);

    // A year of 0 marks a record without data. It is tested ahead of the empires, so whatever the
    // slots hold is ignored.
    if (planet.year == 0) {
        clear_screen_in_bulletin_format<t>(file, settings);
        format_to(file, t.no_data, name);
        return NodeReportOutcome::no_data;
    }

    const double players = figures.players;
    const double total_regions = figures.total_regions;
    const double total_net_worth = figures.total_net_worth;

    // The averages further down are per player and need at least one. Written as a negated
    // comparison, the test would also catch a value that is not a number.
    if (!(players > 0)) {
        clear_screen_in_bulletin_format<t>(file, settings);
        format_to(file, t.no_empires, name);
        return NodeReportOutcome::no_empires;
    }

    clear_screen_in_bulletin_format<t>(file, settings);
    write_header<t>(file, node, planet, today);
    format_to(file, t.headings, '%', '%', field_text(settings.last_column_heading, 7));
    write_middle_rule(file, t.frame);

    for (int i = 0; i < kEmpireSlots; ++i) {
        // The pause comes before the check for an empty slot, so the report takes the same time
        // however many empires there are: 25 slots of 250 ms make 6,250 ms.
        if (slow_mode_pause) slow_mode_pause(kSlowModePauseMilliseconds);
        const std::uint32_t regions = planet.regions[i];
        // A slot without regions is empty whatever else it holds. Skipping it also keeps the
        // division by regions below from dividing by zero.
        if (regions == 0) continue;
        const std::uint32_t net_worth = planet.net_worth[i];
        // The letter belongs to the slot, not to the row: with slot 1 empty, the rows go from A to
        // C.
        const char letter = static_cast<char>('A' + i);
        format_to(file, t.empire_letter_name_regions, letter, league_field(planet.empire_name[i], kEmpireNameCapacity),
                  regions, share_of(regions, total_regions));
        format_to(file, t.empire_net_worth, shown_empire_net_worth(net_worth), share_of(net_worth, total_net_worth));
        if (settings.score_column) {
            format_to(file, t.empire_score, planet.score[i] / 1000);
        } else {
            // Whole-number division of unsigned values drops the fraction: 4,294,967,295 over
            // 3,000,000,000 shows as 1.
            format_to(file, t.empire_net_worth_per_region, net_worth / regions);
        }
    }

    // Used on both the averages and the totals line, as net worth over regions is the same ratio
    // for the average empire and for the whole node.
    const std::uint32_t net_worth_per_region = node_net_worth_per_region(figures);
    // One empire's even part of the whole, such as 50.0 for two players or 4.0 for 25; it goes
    // into the region and the net worth column alike.
    const double share = average_share(figures);

    write_middle_rule(file, t.frame);
    format_to(file, t.players_count, players);
    format_to(file, t.players_regions, truncated(average_regions(figures)));
    format_to(file, t.players_region_share, share);
    // Divided first and truncated last: 2,999,000 over two players is 1,499.5 thousand and shows
    // as 1,499k.
    format_to(file, t.players_net_worth, truncated(average_net_worth(figures) / 1000), share);
    if (settings.score_column) {
        format_to(file, t.summary_score, truncated(average_score(figures) / 1000));
    } else {
        format_to(file, t.summary_net_worth_per_region, net_worth_per_region);
    }

    format_to(file, t.totals_regions, league_field(node.address, sizeof node.address - 1), truncated(total_regions));
    const ShownNetWorth shown_total = shown_node_net_worth(figures);
    // The unit is chosen so that the amount keeps to its nine columns: 9,999,999k is the most
    // shown in thousands, and a total just above it becomes 9,999M.
    if (shown_total.in_millions) {
        format_to(file, t.totals_net_worth_millions, shown_total.amount);
    } else {
        format_to(file, t.totals_net_worth_thousands, shown_total.amount);
    }
    if (settings.score_column) {
        format_to(file, t.summary_score, truncated(figures.total_score / 1000));
    } else {
        format_to(file, t.summary_net_worth_per_region, net_worth_per_region);
    }
    write_bottom_rule(file, t.frame);
    return NodeReportOutcome::full_report;
}

}  // namespace

namespace {

// Turns the pass, known only at run time, into the template argument that write_body_in needs.
NodeReportOutcome write_body_with(OutputFile& file, OutputPass pass, const RunSettings& settings,
                                  const NodeRecord& node, const PlanetRecord& planet, const NodeFigures& figures,
                                  CalendarDate today, SlowModePause slow_mode_pause) {
    if (pass == OutputPass::ansi) {
        return write_body_in<kAnsiTemplate>(file, settings, node, planet, figures, today, slow_mode_pause);
    }
    return write_body_in<kTextTemplate>(file, settings, node, planet, figures, today, slow_mode_pause);
}

}  // namespace

// Adds up the figures from the record on each call, so it needs no Night; slow_mode_pause may be
// nullptr.
NodeReportOutcome write_report_body(OutputFile& file, OutputPass pass, const RunSettings& settings,
                                    const NodeRecord& node, const PlanetRecord& planet, CalendarDate today,
                                    SlowModePause slow_mode_pause) {
    return write_body_with(file, pass, settings, node, planet, node_sums(planet), today, slow_mode_pause);
}

NodeReportOutcome write_node_report_body(OutputFile& file, OutputPass pass, const NodeReportContext& context,
                                         int node) {
    const Night& night = context.night;
    // The index is checked before it reaches record_of and night.nodes.
    if (node < 0 || node >= night.node_count) return NodeReportOutcome::no_planet_record;
    const PlanetRecord* planet = record_of(night, node);
    if (!planet) return NodeReportOutcome::no_planet_record;
    // The night's figures, summed once when it was read.
    return write_body_with(file, pass, context.settings, listing_of(night, node), *planet, night.nodes[node].figures,
                           night.date, context.slow_mode_pause);
}

}  // namespace quiven
