#include "bulletin/node_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bulletin/bulletin_test_support.h"

namespace quiven {
namespace {

using testing::bulletin_bytes;
using testing::CapturedFile;
using testing::harbor_lights_node;
using testing::harbor_lights_planet;
using testing::kHarborLightsToday;
using testing::line_of;
using testing::make_node;
using testing::set_empire;

// The arguments of one write_report_body call, with the worked example as defaults: text pass,
// default settings, no pause.
struct Report {
    OutputPass pass = OutputPass::text;
    RunSettings settings{};
    NodeRecord node = harbor_lights_node();
    PlanetRecord planet = harbor_lights_planet();
    CalendarDate today = kHarborLightsToday;
    SlowModePause slow_mode_pause = nullptr;
    NodeReportOutcome outcome{};  // what the last bytes() came to

    // Renders the report anew on each call, so changes to the fields between two calls take
    // effect; line() renders the whole report as well and picks one line out of it.
    std::string bytes() {
        CapturedFile capture;
        outcome = write_report_body(*capture.file, pass, settings, node, planet, today, slow_mode_pause);
        return capture.bytes();
    }
    std::string line(int index) { return line_of(bytes(), index); }
    // The worked example's date, every seat empty.
    void empty_seats() {
        // The record is replaced as a whole first, so the date has to be set again afterwards;
        // with a year of 0 the report would be the no-data line.
        planet = PlanetRecord{};
        planet.year = 1994;
        planet.month = 10;
        planet.day = 14;
    }
};

// Totals are added before they are cut to thousands, which is why 2,345k and 1,234k make 3,580k.
// The per-region figures put the empires at 19,547 x 120 = 2,345,640 or more and 15,432 x 80 =
// 1,234,560 or more, together at least 3,580,200, and 3,580,200 / 200 is the 17,901 of the last
// column.
const char kHarborLightsText[] = R"x(+-[ Harbor Lights #7 ]-------------[ Riverton, OH ]--------------[ 10/14/94 ]-+
|  #  Empire Name                    Regions    (%)  NetWorth    (%)  Net/Reg |
+-----------------------------------------------------------------------------+
| <A> Red Dawn                           120  60.0%    2,345k  65.5%   19,547 |
| <C> Blue Sky                            80  40.0%    1,234k  34.5%   15,432 |
+-----------------------------------------------------------------------------+
|  2  <-- Players               Avg:     100  50.0%    1,790k  50.0%   17,901 |
| Node Number: 1:23/45        Total:     200 100.0%    3,580k 100.0%   17,901 |
+-----------------------------------------------------------------------------+
)x";

// Written with \e and with box-drawing characters to stay readable; bulletin_bytes gives the
// escape and code page 437 bytes that the template holds.
const char kHarborLightsAnsi[] =
    R"x(\e[0;1;34m╒═[ \e[36mHarbor Lights \e[0;36m#7 \e[1;34m]═════════════[ \e[36mRiverton, \e[0;36mOH \e[1;34m]══════════════[ \e[36m10\e[0;36m/\e[1m14\e[0;36m/\e[1m94\e[34m ]═╕
\e[1;34m│  \e[37m#  Empire Name                    Regions    \e[0;35m(\e[1m%\e[0;35m)  \e[1;37mNetWorth    \e[0;35m(\e[1m%\e[0;35m)  \e[1;37mNet/Reg \e[34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[31m<\e[33mA\e[31m> \e[36mRed Dawn                       \e[33m    120 \e[35m 60.0\e[0;35m%\e[1;31m    2,345\e[0;31mk \e[1;35m 65.5\e[0;35m%\e[1;36m   19,547 \e[0;1;34m│
\e[1;34m│ \e[31m<\e[33mC\e[31m> \e[36mBlue Sky                       \e[33m     80 \e[35m 40.0\e[0;35m%\e[1;31m    1,234\e[0;31mk \e[1;35m 34.5\e[0;35m%\e[1;36m   15,432 \e[0;1;34m│
╞═════════════════════════════════════════════════════════════════════════════╡
\e[1;34m│ \e[33m 2  \e[36m<-- Players               Avg: \e[33m    100 \e[35m 50.0\e[0;35m%\e[1;31m    1,790\e[0;31mk \e[1;35m 50.0\e[0;35m%\e[1;36m   17,901 \e[1;34m│
\e[1;34m│ \e[36mNode Number: \e[0;36m1:23/45        \e[1mTotal: \e[33m    200 \e[35m100.0\e[0;35m%\e[1;31m    3,580\e[0;31mk \e[1;35m100.0\e[0;35m%\e[1;36m   17,901 \e[1;34m│
\e[1;34m╘═════════════════════════════════════════════════════════════════════════════╛\e[0m
)x";

TEST(NodeReport, WorkedExampleInBothTemplates) {
    Report text;
    EXPECT_EQ(text.bytes(), bulletin_bytes(kHarborLightsText));
    Report ansi;
    ansi.pass = OutputPass::ansi;
    EXPECT_EQ(ansi.bytes(), bulletin_bytes(kHarborLightsAnsi));
    EXPECT_EQ(text.outcome, NodeReportOutcome::full_report);
    EXPECT_EQ(ansi.outcome, NodeReportOutcome::full_report);
}

TEST(NodeReport, WorkedExampleWithTheScoreColumn) {
    Report text;
    text.settings.score_column = true;
    // The heading is padded on the left to the seven characters the headings line takes, so that
    // it ends above the figures.
    std::strcpy(text.settings.last_column_heading, "  Score");
    EXPECT_EQ(text.bytes(),
              bulletin_bytes(R"x(+-[ Harbor Lights #7 ]-------------[ Riverton, OH ]--------------[ 10/14/94 ]-+
|  #  Empire Name                    Regions    (%)  NetWorth    (%)    Score |
+-----------------------------------------------------------------------------+
| <A> Red Dawn                           120  60.0%    2,345k  65.5%      45k |
| <C> Blue Sky                            80  40.0%    1,234k  34.5%      12k |
+-----------------------------------------------------------------------------+
|  2  <-- Players               Avg:     100  50.0%    1,790k  50.0%      29k |
| Node Number: 1:23/45        Total:     200 100.0%    3,580k 100.0%      58k |
+-----------------------------------------------------------------------------+
)x"));

    // A copy keeps the score column and its heading, so the pass is all that changes.
    Report ansi = text;
    ansi.pass = OutputPass::ansi;
    const std::string bytes = ansi.bytes();
    // The size is compared first, because the subtraction would wrap around for a line shorter
    // than the ending.
    const auto ends_with = [](const std::string& line, const std::string& end) {
        return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    };
    // Checks just the line endings, the part the score column changes: headings, first empire,
    // averages and totals. The empire's row resets the colour before the frame with 0;1;34, the
    // two lines below the rule with 1;34.
    EXPECT_TRUE(ends_with(line_of(bytes, 1), bulletin_bytes(R"x(\e[1;37m  Score \e[34m│)x")));
    EXPECT_TRUE(ends_with(line_of(bytes, 3), bulletin_bytes(R"x(\e[1;36m      45\e[0;36mk \e[0;1;34m│)x")));
    EXPECT_TRUE(ends_with(line_of(bytes, 6), bulletin_bytes(R"x(\e[1;36m      29\e[0;36mk \e[1;34m│)x")));
    EXPECT_TRUE(ends_with(line_of(bytes, 7), bulletin_bytes(R"x(\e[1;36m      58\e[0;36mk \e[1;34m│)x")));
}

TEST(NodeReport, HeaderFillerLayouts) {
    // As long as a full line, so that the runs of fill below can be cut from it.
    const std::string dashes(79, '-');
    // The filler is 49 less the lengths of name, city and number. A name of 20, a city of 27 and
    // one digit leave 1, which goes to the right of the place. A city of 28 leaves 0, so the place
    // is dropped and 0 + 28 + 8 = 36 dashes fill the gap. With 30, 30 and three digits it is -14,
    // which gives 24 dashes.
    const struct {
        const char* what;
        const char* name;
        const char* city;
        const char* state;
        std::int16_t number;
        std::string header;
    } cases[] = {
        {"odd filler 27: the extra fill character goes right", "Harbor Lights", "Riverton", "OH", 7,
         "+-[ Harbor Lights #7 ]" + dashes.substr(0, 13) + "[ Riverton, OH ]" + dashes.substr(0, 14) +
             "[ 10/14/94 ]-+"},
        {"filler 1", "NNNNNNNNNNNNNNNNNNNN", "CCCCCCCCCCCCCCCCCCCCCCCCCCC", "OH", 7,
         "+-[ NNNNNNNNNNNNNNNNNNNN #7 ][ CCCCCCCCCCCCCCCCCCCCCCCCCCC, OH ]-[ 10/14/94 ]-+"},
        {"filler 0 leaves the place box out", "NNNNNNNNNNNNNNNNNNNN", "CCCCCCCCCCCCCCCCCCCCCCCCCCCC", "OH", 7,
         "+-[ NNNNNNNNNNNNNNNNNNNN #7 ]" + dashes.substr(0, 36) + "[ 10/14/94 ]-+"},
        {"negative filler", "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", "CCCCCCCCCCCCCCCCCCCCCCCCCCCCCC", "OH", 255,
         "+-[ NNNNNNNNNNNNNNNNNNNNNNNNNNNNNN #255 ]" + dashes.substr(0, 24) + "[ 10/14/94 ]-+"},
        {"short state", "Harbor Lights", "Riverton", "O", 7,
         "+-[ Harbor Lights #7 ]" + dashes.substr(0, 13) + "[ Riverton, O ]" + dashes.substr(0, 14) + "[ 10/14/94 ]-+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Report report;
        report.node = make_node(c.number, c.name, "1:23/45", c.city, c.state);
        EXPECT_EQ(report.line(0), c.header);
        // The filler counts on a state of two letters; a shorter one is not made up for, and the
        // line comes out one column narrower.
        EXPECT_EQ(c.header.size(), std::strlen(c.state) == 2 ? 79u : 78u);
    }
}

TEST(NodeReport, DateIsStaleWhenMoreThanTwoDaysOld) {
    // Stale dates blink in red, current ones are cyan. Both strings start with the space after the
    // bracket and run to the corner of the box.
    const char stale[] = R"x( \e[5;31m10\e[0;5;31m/\e[1m14\e[0;5;31m/\e[1m94\e[0;1;34m ]═╕)x";
    const char current[] = R"x( \e[36m10\e[0;36m/\e[1m14\e[0;36m/\e[1m94\e[34m ]═╕)x";
    // The record is dated 14 October 1994. The 16th is two days later and still current, the 17th
    // is the first stale day, and a day before the record's own date does not count as stale.
    const struct {
        CalendarDate today;
        bool stale;
    } cases[] = {
        {{1994, 10, 14}, false}, {{1994, 10, 16}, false},
        {{1994, 10, 17}, true},  {{1994, 10, 13}, false},  // data from the future
        {{1995, 1, 1}, true},    {{2026, 5, 1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.today.year) + "-" + std::to_string(c.today.month) + "-" +
                     std::to_string(c.today.day));
        Report ansi;
        ansi.pass = OutputPass::ansi;
        ansi.today = c.today;
        const std::string header = ansi.line(0);
        const std::string date = bulletin_bytes(c.stale ? stale : current);
        // Guards the subtraction in the next check, which would wrap around for a header shorter
        // than the date.
        ASSERT_GE(header.size(), date.size());
        EXPECT_EQ(header.substr(header.size() - date.size()), date);
        // Ties the expected colour to is_stale_date itself, so the header and that function cannot
        // drift apart unnoticed.
        EXPECT_EQ(is_stale_date(ansi.planet, c.today), c.stale);
        Report text;
        text.today = c.today;
        // The text form has no colour to mark a stale date, so its header stays the same on each
        // of these days.
        EXPECT_EQ(text.line(0), line_of(bulletin_bytes(kHarborLightsText), 0));
    }
}

// The year as its last two digits; a record's month or day past two digits as 99, never a
// date of the calendar, so the header stays 79 columns.
TEST(NodeReport, DatePrintsAsTwoDigitsEachPart) {
    // A part of 99 is printed as it is and 100 is the first to be replaced, hence the record with
    // 99 and 100 side by side. The year is reduced to its last two digits, so 65535 gives 35.
    const struct {
        std::uint16_t year, month, day;
        const char* shown;
    } cases[] = {{1994, 10, 14, "10/14/94"}, {1999, 10, 14, "10/14/99"},    {2000, 10, 14, "10/14/00"},
                 {2001, 10, 14, "10/14/01"}, {2026, 10, 14, "10/14/26"},    {2026, 99, 100, "99/99/26"},
                 {2026, 112, 5, "99/05/26"}, {2026, 12, 10158, "12/99/26"}, {65535, 65535, 65535, "99/99/35"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Report report;
        report.planet.year = c.year;
        report.planet.month = c.month;
        report.planet.day = c.day;
        // Sets today near the record's year; in the text pass a stale date would print the same
        // anyway.
        report.today = {c.year, 10, 14};
        const std::string header = report.line(0);
        EXPECT_EQ(header.size(), 79u);
        // The last 14 characters are the opening bracket and space, the eight of the date, and the
        // four that close the line.
        EXPECT_EQ(header.substr(header.size() - 14), std::string("[ ") + c.shown + " ]-+");
    }
}

TEST(NodeReport, NoDataAndNoEmpireLines) {
    const struct {
        const char* what;
        std::uint16_t year;
        OutputPass pass;
        const char* line;
        NodeReportOutcome outcome;
    } cases[] = {
        {"no data, text", 0, OutputPass::text, "We haven't detected any intelligent life on Harbor Lights yet!\n",
         NodeReportOutcome::no_data},
        {"no data, ansi", 0, OutputPass::ansi,
         R"x(\e[1;36mWe haven't detected any intelligent life on \e[1;33mHarbor Lights \e[36myet!\e[0m)x"
         "\n",
         NodeReportOutcome::no_data},
        {"no empires, text", 1994, OutputPass::text, "All players on Harbor Lights have ABDICATED!!!\n",
         NodeReportOutcome::no_empires},
        {"no empires, ansi", 1994, OutputPass::ansi,
         R"x(\e[1;36mAll players on \e[1;33mHarbor Lights \e[36mhave ABDICATED!!!\e[0m)x"
         "\n",
         NodeReportOutcome::no_empires},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Report report;
        report.pass = c.pass;
        report.planet = PlanetRecord{};
        report.planet.year = c.year;
        // Slots with net worth or score but no regions are empty; without data the slots are
        // not looked at at all.
        set_empire(report.planet, 3, "Ghost", 0, 5000, 5000);
        // With ten regions this empire would bring up a full report if the slots were looked at
        // before the year.
        if (c.year == 0) set_empire(report.planet, 4, "Early Bird", 10, 5000, 5000);
        EXPECT_EQ(report.bytes(), bulletin_bytes(c.line));
        EXPECT_EQ(report.outcome, c.outcome);
    }
}

// A UTF-8 bulletin's ANSI sections also home the cursor after clearing; nothing else differs.
TEST(NodeReport, BulletinFormatClearsTheScreenBeforeEveryKindOfBody) {
    for (const bool utf8 : {false, true}) {
        for (OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
            // What is expected in front of the body: the text pass has a form feed under both
            // settings, and the UTF-8 setting matters to the ANSI pass alone.
            const std::string clear = pass == OutputPass::ansi ? (utf8 ? "\x1b[2J\x1b[H" : "\x1b[2J") : "\f";
            // Year and empires together reach the three kinds of body: year 0 gives the no-data
            // line with or without empires, 1994 gives the no-empire line or the full box.
            for (std::uint16_t year : {std::uint16_t{0}, std::uint16_t{1994}}) {
                for (bool empires : {false, true}) {
                    Report code_page_437;
                    code_page_437.pass = pass;
                    // Clearing the record also clears its date, so the year is set after it.
                    if (!empires) code_page_437.planet = PlanetRecord{};
                    code_page_437.planet.year = year;
                    // Three reports that differ by one setting at a time: plain adds the UTF-8
                    // choice to code_page_437, and framed adds the bulletin format to plain.
                    Report plain = code_page_437;
                    plain.settings.utf8_bulletins = utf8;
                    Report framed = plain;
                    framed.settings.bulletin_format = true;
                    SCOPED_TRACE(::testing::Message() << "utf8 " << utf8 << ", pass " << static_cast<int>(pass)
                                                      << ", year " << year << ", empires " << empires);
                    // Without the bulletin format there is no clearing, so the UTF-8 setting alone
                    // must not change a byte of the body.
                    EXPECT_EQ(plain.bytes(), code_page_437.bytes());
                    EXPECT_EQ(framed.bytes(), clear + plain.bytes());
                }
            }
        }
    }
}

TEST(NodeReport, OneEmpireHasEveryShareWhole) {
    Report report;
    report.empty_seats();
    // Slot 24 is the last one, letter Y. Its 700,000 over 7 regions gives 100,000 per region, and
    // as the only empire it equals both the average and the total.
    set_empire(report.planet, 24, "Lonely", 7, 700000, 1000);
    const std::string bytes = report.bytes();
    EXPECT_EQ(line_of(bytes, 3), "| <Y> Lonely                               7 100.0%      700k 100.0%  100,000 |");
    EXPECT_EQ(line_of(bytes, 5), "|  1  <-- Players               Avg:       7 100.0%      700k 100.0%  100,000 |");
    EXPECT_EQ(line_of(bytes, 6), "| Node Number: 1:23/45        Total:       7 100.0%      700k 100.0%  100,000 |");
}

// Every average here has a fraction of one half or more, so rounding would show.
TEST(NodeReport, AveragesAreTruncatedNotRounded) {
    Report report;
    report.empty_seats();
    set_empire(report.planet, 0, "Odd", 3, 1000000, 1000);
    set_empire(report.planet, 1, "Even", 4, 1999000, 2000);
    // 7 / 2 regions, 2,999,000 / 2 / 1000 = 1,499.5k, 2,999,000 / 7 = 428,428.57 per region.
    EXPECT_EQ(line_of(report.bytes(), 6),
              "|  2  <-- Players               Avg:       3  50.0%    1,499k  50.0%  428,428 |");
    // 3000 / 2 / 1000 = 1.5k of score.
    report.settings.score_column = true;
    report.settings.last_column_heading[0] = '\0';
    // Column 68 is where the last piece of a line starts, after 51 columns up to the region share
    // and 17 for the net worth.
    EXPECT_EQ(line_of(report.bytes(), 6).substr(68), "       1k |");
}

TEST(NodeReport, FullPlanetListsSlotsAToY) {
    Report report;
    // Fills the empty slots and overwrites the two empires of the worked example, so that each of
    // the 25 has 4 of the 100 regions and 4,000 of the 100,000 net worth.
    for (int slot = 0; slot < kEmpireSlots; ++slot) set_empire(report.planet, slot, "Empire", 4, 4000, 0);
    const std::string bytes = report.bytes();
    for (int slot = 0; slot < kEmpireSlots; ++slot) {
        EXPECT_EQ(line_of(bytes, 3 + slot), std::string("| <") + static_cast<char>('A' + slot) + "> Empire" +
                                                std::string(25, ' ') + "      4   4.0%        4k   4.0%    1,000 |");
    }
    EXPECT_EQ(line_of(bytes, 29), "| 25  <-- Players               Avg:       4   4.0%        4k   4.0%    1,000 |");
    EXPECT_EQ(line_of(bytes, 30), "| Node Number: 1:23/45        Total:     100 100.0%      100k 100.0%    1,000 |");
    // The web page cuts the box into the lines above the rows, the rows and the lines below.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
              kReportLinesAboveEmpires + kEmpireSlots + kReportLinesBelowEmpires);
    // The first row and the rule after the last one have to be where the two constants say, not
    // just the number of lines right.
    EXPECT_EQ(line_of(bytes, kReportLinesAboveEmpires).substr(0, 5), "| <A>");
    EXPECT_EQ(line_of(bytes, kReportLinesAboveEmpires + kEmpireSlots).substr(0, 3), "+--");
}

TEST(NodeReport, SharesAreRoundedAsSinglePrecision) {
    // As doubles 23/80 and 49/80 of 100 lie just off 28.75 and 61.25; their single-precision
    // values are the halfway points themselves, which round to even.
    Report report;
    report.planet = harbor_lights_planet();
    // The regions add up to 80, and net worth equals regions, so both share columns must show the
    // same figures. 28.75 goes up to 28.8 and 61.25 down to 61.2, since the even last digit wins
    // at a halfway point.
    set_empire(report.planet, 0, "Red Dawn", 23, 23, 0);
    set_empire(report.planet, 1, "Green Hill", 49, 49, 0);
    set_empire(report.planet, 2, "Blue Sky", 8, 8, 0);
    const std::string bytes = report.bytes();
    // The region share is the seven characters from column 44, after 6 for the letter, 31 for the
    // name and 7 for the regions.
    EXPECT_EQ(line_of(bytes, 3).substr(44, 7), "  28.8%");  // region share
    EXPECT_EQ(line_of(bytes, 4).substr(44, 7), "  61.2%");
    EXPECT_EQ(line_of(bytes, 5).substr(44, 7), "  10.0%");
    // The net worth share starts at column 61, after the 51 of the first piece and ten for the
    // amount and its unit.
    EXPECT_EQ(line_of(bytes, 3).substr(61, 7), "  28.8%");  // net worth share
    EXPECT_EQ(line_of(bytes, 4).substr(61, 7), "  61.2%");
}

TEST(NodeReport, ZeroNetWorthGivesZeroSharesAndFigures) {
    Report report;
    // The empires keep their regions, so the full box is written and the shares are taken of a
    // total net worth of zero.
    set_empire(report.planet, 0, "Red Dawn", 120, 0, 0);
    set_empire(report.planet, 2, "Blue Sky", 80, 0, 0);
    const std::string bytes = report.bytes();
    EXPECT_EQ(line_of(bytes, 3), "| <A> Red Dawn                           120  60.0%        0k   0.0%        0 |");
    // The totals line keeps its 100.0% even over a zero amount, as the figure is part of the
    // format.
    EXPECT_EQ(line_of(bytes, 7), "| Node Number: 1:23/45        Total:     200 100.0%        0k 100.0%        0 |");
}

TEST(NodeReport, EmptySlotsAddNothingToTheTotals) {
    Report report;
    // The slot lies between the two empires of the example and has a large net worth and score but
    // no regions; adding it to a sum or giving it a row would change the report.
    set_empire(report.planet, 1, "Ghost", 0, 900000000, 900000000);
    EXPECT_EQ(report.bytes(), bulletin_bytes(kHarborLightsText));
}

// The first two empires bring 8,000,000,000 and the third decides the unit. The limit is applied
// to the full sum, so a single unit above 9,999,999,000 is enough to switch to millions.
TEST(NodeReport, TotalNetWorthSwitchesToMillionsAbove9999999Thousand) {
    const struct {
        std::uint32_t third_net_worth;
        const char* shown;
    } cases[] = {
        {1999999000u, "9,999,999k"},  // 9,999,999,000 in all
        {1999999001u, "    9,999M"},  // 9,999,999,001: truncated, not rounded
        {2000000000u, "   10,000M"},  // 10,000,000,000, beyond 32 bits
    };
    for (const auto& c : cases) {
        Report report;
        report.empty_seats();
        set_empire(report.planet, 0, "One", 1, 4000000000u, 0);
        set_empire(report.planet, 1, "Two", 1, 4000000000u, 0);
        set_empire(report.planet, 2, "Three", 1, c.third_net_worth, 0);
        const std::string totals = report.line(8);
        // Nine columns of amount and one for the unit, straight after the region share.
        EXPECT_EQ(totals.substr(51, 10), c.shown) << c.third_net_worth;
        EXPECT_EQ(totals.substr(61, 7), " 100.0%") << c.third_net_worth;
    }
}

TEST(NodeReport, FiguresOfTwoToThe31AndAboveAreLargePositives) {
    Report report;
    report.planet = PlanetRecord{};
    report.planet.year = 1994;
    // Both figures are above 2,147,483,647; read as signed 32-bit numbers they would come out
    // negative, the net worth as -1.
    set_empire(report.planet, 0, "Giant", 3000000000u, 4294967295u, 0);
    const std::string bytes = report.bytes();
    // 4294967295 / 3000000000 in unsigned division; the 13-character regions widen the line.
    EXPECT_EQ(line_of(bytes, 3),
              "| <A> Giant" + std::string(26, ' ') + "3,000,000,000 100.0%4,294,967k 100.0%        1 |");
}

// Kept in globals because SlowModePause is a plain function pointer without an argument for the
// caller's own data. They go on counting across calls, so the test sets them to zero before each
// report.
int g_slow_mode_pauses = 0;
int g_slow_mode_milliseconds = 0;
// Stands in for the caller's wait, so the test runs without any delay.
void count_slow_mode_pause(int milliseconds) {
    ++g_slow_mode_pauses;
    g_slow_mode_milliseconds += milliseconds;
}

// The pauses follow the slots and not the rows: the worked example has two empires but gets 25
// pauses, 6,250 ms in all. The one-line bodies return before the loop and get none.
TEST(NodeReport, SlowModePausesAtEverySlotOfAFullReportOnly) {
    for (std::uint16_t year : {std::uint16_t{0}, std::uint16_t{1994}}) {
        for (bool empires : {false, true}) {
            Report report;
            report.slow_mode_pause = count_slow_mode_pause;
            if (!empires) report.planet = PlanetRecord{};
            report.planet.year = year;
            g_slow_mode_pauses = 0;
            g_slow_mode_milliseconds = 0;
            // Rendered for its calls to the pause function; the bytes themselves are not used.
            report.bytes();
            const bool full = year != 0 && empires;
            EXPECT_EQ(g_slow_mode_pauses, full ? 25 : 0) << year << " " << empires;
            EXPECT_EQ(g_slow_mode_milliseconds, full ? 25 * 250 : 0) << year << " " << empires;
        }
    }
}

}  // namespace
}  // namespace quiven
