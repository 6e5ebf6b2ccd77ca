// A league (fuzz_league.h) written as the standings bulletin, ANSI and TEXT.
//
// Properties: every line is 79 columns; no control byte but the line end and, in the ANSI
// form, the program's own colour sequences (ESC [ digits and semicolons m); and the TEXT form
// shows the node reports' figures: each of the top empires' rows an empire of that node with
// that name and the net worth its node's report shows, in standings order, as many rows as
// the league has empires up to 25; each node's row, once, with its report's total; every such
// row marked "!" when its node's data is stale, else "*" when it is the home node. With the
// night's news told, the bulletin opens with "Tonight in the league" and its sentences, in
// which every empire and board the items name appears as the bulletins show league text; the
// items themselves keep the news's rules (fuzz_league.h); without it there is no news.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/news_sentences.h"
#include "bulletin/node_report.h"
#include "bulletin/standings_bulletin.h"
#include "fuzz/fuzz_league.h"
#include "fuzz/fuzz_text.h"
#include "league/node_figures.h"
#include "platform/shown_text.h"

namespace {

using quiven::fuzzing::fail;
using quiven::fuzzing::FuzzLeague;

constexpr std::size_t kColumns = 79;

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) fail();  // every line ends
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The line's width on a terminal; traps on a control byte that is not a colour sequence.
std::size_t columns_of(std::string_view line, bool ansi) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == 0x1b && ansi) {
            if (i + 1 >= line.size() || line[i + 1] != '[') fail();
            i += 2;
            while (i < line.size() && ((line[i] >= '0' && line[i] <= '9') || line[i] == ';')) ++i;
            if (i >= line.size() || line[i] != 'm') fail();
            continue;
        }
        if (byte < 32 || byte == 127) fail();
        ++columns;
    }
    return columns;
}

void check_lines(std::string_view bulletin, bool ansi) {
    for (const std::string_view line : lines_of(bulletin)) {
        if (columns_of(line, ansi) != kColumns) fail();
    }
}

// 1,234,567, as the bulletins' %'d.
std::string grouped(std::uint32_t value) {
    std::string digits = std::to_string(value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return digits;
}

std::string trimmed(std::string_view field) {
    const std::size_t first = field.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(field.substr(first));
}

// A name as the TEXT form's row shows it: 30 columns, control bytes as "?".
std::string row_name(const char* field, std::size_t capacity) {
    std::string name;
    for (std::size_t i = 0; i < capacity && field[i] != '\0' && name.size() < 30; ++i) {
        name += quiven::shown_text_byte(field[i]);
    }
    name.resize(30, ' ');
    return name;
}

// A row: "| rank  move  name  node  net worth  change |".
struct Row {
    std::string name;
    char mark;
    int node;
    std::string net_worth;  // with its unit
};

bool read_row(std::string_view line, Row& row) {
    if (line.size() != kColumns || line.substr(0, 2) != "| " || line[2 + 4] < '0' || line[2 + 4] > '9') return false;
    row.name = std::string(line.substr(15, 30));
    row.mark = line[45];
    row.node = std::stoi(std::string(line.substr(47, 4)));
    row.net_worth = trimmed(line.substr(52, 12));
    return true;
}

// The mark beside a row of the node at place k of the list.
char expected_mark(FuzzLeague& league, int k) {
    const quiven::PlanetRecord* planet = quiven::planet_record(league.run.night.planets, k);
    if (planet && planet->year != 0 && quiven::is_stale_date(*planet, league.run.night.date)) return '!';
    return k + 1 == league.home_node ? '*' : ' ';
}

// The rows of the table under the heading, up to the rule after it.
std::vector<Row> table_rows(const std::vector<std::string_view>& lines, std::string_view heading) {
    std::size_t at = 0;
    while (at < lines.size() && lines[at].substr(2, heading.size()) != heading) ++at;
    if (at == lines.size()) fail();
    std::vector<Row> rows;
    for (at += 3; at < lines.size() && lines[at][0] == '|'; ++at) {
        Row row;
        if (read_row(lines[at], row)) rows.push_back(row);
    }
    return rows;
}

// Runs of spaces as one, so that a name reads the same wherever its sentence broke its line.
std::string collapsed(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

void check_news(std::string_view text, const FuzzLeague& league) {
    using namespace quiven;
    const std::vector<std::string_view> lines = lines_of(text);
    std::size_t at = 0;
    while (at < lines.size() && lines[at].substr(2, kNewsHeading.size()) != kNewsHeading) ++at;
    if (!league.tells_news) {
        if (at != lines.size()) fail();
        return;
    }
    if (at == lines.size() || !fuzzing::news_items_hold(league)) fail();
    std::string sentences;
    for (++at; at < lines.size() && lines[at].substr(0, 2) == "| "; ++at) {
        sentences += lines[at].substr(2, lines[at].size() - 4);
        sentences += ' ';
    }
    if (at == lines.size() || lines[at].find("The League's Top 25 Empires") != std::string_view::npos) fail();
    sentences = collapsed(sentences);
    if (sentences.empty()) fail();  // a night without items says so
    const NightNews& news = league.news;
    for (int i = 0; i < news.item_count; ++i) {
        const NewsItem& item = news.items[i];
        for (int e = 0; e < item.empire_count; ++e) {
            int slot = 0;
            const PlanetRecord* planet = fuzzing::news_empire_record(league, item.empires[e], slot);
            const std::string name =
                collapsed(fuzzing::shown_league_text(planet->empire_name[slot], kEmpireNameCapacity));
            if (sentences.find(name) == std::string::npos) fail();
        }
        for (int b = 0; b < item.board_count; ++b) {
            const NodeRecord& node = league.run.night.table.entries[item.boards[b].node - 1];
            const std::string name = collapsed(fuzzing::shown_league_text(node.name, sizeof node.name - 1));
            if (sentences.find(name) == std::string::npos) fail();
        }
    }
}

void check_figures(std::string_view text, FuzzLeague& league) {
    using namespace quiven;
    const std::vector<std::string_view> lines = lines_of(text);
    RunState& run = league.run;

    const std::vector<Row> top = table_rows(lines, "The League's Top 25 Empires");
    int empires = 0;
    for (int n = 0; n < run.night.node_count; ++n) empires += run.night.nodes[n].empire_count;
    if (top.size() != static_cast<std::size_t>(empires < kStandingsTopEmpires ? empires : kStandingsTopEmpires)) fail();
    std::uint32_t last_shown = UINT32_MAX;
    for (const Row& row : top) {
        const int k = row.node - 1;
        const PlanetRecord* planet = planet_record(run.night.planets, k);
        if (k < 0 || k >= league.listed || !planet) fail();
        bool found = false;
        for (int slot = 0; slot < kEmpireSlots && !found; ++slot) {
            const std::uint32_t shown = shown_empire_net_worth(planet->net_worth[slot]);
            found = planet->regions[slot] != 0 &&
                    row_name(planet->empire_name[slot], kEmpireNameCapacity) == row.name &&
                    grouped(shown) + "k" == row.net_worth && shown <= last_shown;
            if (found) last_shown = shown;
        }
        if (!found || row.mark != expected_mark(league, k)) fail();
    }

    const std::vector<Row> nodes = table_rows(lines, "The Nodes by Total Net Worth");
    if (nodes.size() != static_cast<std::size_t>(league.listed)) fail();
    std::vector<bool> seen(static_cast<std::size_t>(league.listed), false);
    for (const Row& row : nodes) {
        const int k = row.node - 1;
        if (k < 0 || k >= league.listed || seen[static_cast<std::size_t>(k)]) fail();
        seen[static_cast<std::size_t>(k)] = true;
        const NodeRecord& node = run.night.table.entries[k];
        if (row_name(node.name, sizeof node.name - 1) != row.name || row.mark != expected_mark(league, k)) fail();
        std::string total = "0k";
        const PlanetRecord* planet = planet_record(run.night.planets, k);
        if (planet && planet->year != 0) {
            const ShownNetWorth shown = shown_node_net_worth(node_sums(*planet));
            total = grouped(shown.amount) + (shown.in_millions ? "M" : "k");
        }
        if (total != row.net_worth) fail();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quiven;
    static FuzzLeague league;
    if (!fuzzing::take_league(data, size, league)) return 0;
    RunState& run = league.run;
    const StandingsContext context{run.night, league.movement, league.has_history};
    static OutputFile bulletin;
    for (OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
        output_start_in_memory(bulletin);
        write_standings(bulletin, pass, context, league.tells_news ? &league.news : nullptr);
        if (bulletin.failed) fail();  // a few hundred lines at most
        std::string_view written = output_buffered(bulletin);
        if (pass == OutputPass::ansi) {
            // The ANSI form opens on a clear screen, which takes no column.
            constexpr std::string_view kClearScreen = "\x1b[2J";
            if (written.substr(0, kClearScreen.size()) != kClearScreen) fail();
            written.remove_prefix(kClearScreen.size());
        }
        check_lines(written, pass == OutputPass::ansi);
        if (pass == OutputPass::text) {
            check_figures(written, league);
            check_news(written, league);
        }
    }
    return 0;
}
