/*
 * Lays out a bulletin file around the node reports that write_node_report_body produces. For each
 * pass the caller opens the file, writes the index, writes one section per listed node and closes
 * the file. When both passes share one file, the ANSI pass must come first: it writes a plain
 * index and leaves the file pending, and the TEXT pass appends to that same OutputFile and
 * finishes it.
 */
#include "bulletin/bulletin_document.h"

#include <cstring>
#include <string_view>

#include "bulletin/formatted_output.h"
#include "platform/dos_text.h"

namespace quiven {
namespace {

// The document's own lines, parsed when the program is compiled.
constexpr CompiledFormat kIndexHead = compile_format("^INDEX\n\f");
constexpr CompiledFormat kSectionEnd = compile_format("^END\n");
constexpr CompiledFormat kLineEnd = compile_format("\n");
constexpr CompiledFormat kRealNameMarker = compile_format("^%s\n");
constexpr CompiledFormat kAnsiMarker = compile_format("^ANS%d\n");
constexpr CompiledFormat kTextMarker = compile_format("^TXT%d\n");
// With a number of up to three digits and a name within 32 characters the cell is 1 + 3 + 1 + 2 +
// 32 = 39 columns wide, so right cells line up.
constexpr CompiledFormat kPlainLeftCell = compile_format("<%3d>  %-32s");
constexpr CompiledFormat kPlainRightCell = compile_format("<%3d>  %s\n");
constexpr CompiledFormat kColouredLeftCell = compile_format("\x1b[1;34m<\x1b[36m%3d\x1b[34m>  \x1b[33m%-32s\x1b[0m");
constexpr CompiledFormat kColouredRightCell = compile_format("\x1b[1;34m<\x1b[36m%3d\x1b[34m>  \x1b[33m%s\x1b[0m\n");

// The text points into the node's own array, so it must not outlive the node. The length stops at
// one less than the array size, even if no null is found.
LeagueText name_of(const NodeRecord& node) { return {{node.name, strnlen(node.name, sizeof node.name - 1)}}; }

void write_marker_line(OutputFile& file, OutputPass pass, const RunSettings& settings, const NodeRecord& node, int k) {
    if (settings.real_name_markers) {
        // Upper-casing works on a copy because the node record is shared with later sections and
        // passes. No terminator is added, since the length travels with the text.
        char upper[sizeof node.name];
        const std::string_view name = name_of(node).text;
        for (std::size_t i = 0; i < name.size(); ++i) upper[i] = upper_case_letter(name[i]);
        format_to(file, kRealNameMarker, LeagueText{{upper, name.size()}});
    } else {
        // k counts from 0 and markers from 1: entry 6 gives "^TXT7" or "^ANS7".
        format_to(file, pass == OutputPass::ansi ? kAnsiMarker : kTextMarker, k + 1);
    }
}

}  // namespace

bool writes_combined_file(const RunSettings& settings) {
    return settings.ansi_output() && settings.text_output() && bulletin_names_are_equal(settings);
}

const char* bulletin_file_name(OutputPass pass, const RunSettings& settings) {
    return pass == OutputPass::ansi ? settings.ansi_file_name() : settings.text_file_name();
}

const char* bulletin_file_name_as_written(OutputPass pass, const RunSettings& settings) {
    return pass == OutputPass::ansi ? settings.ansi_file_name_as_written() : settings.text_file_name_as_written();
}

bool open_bulletin_file(OutputFile& file, OutputPass pass, const RunSettings& settings) {
    if (pass == OutputPass::text && writes_combined_file(settings)) return output_reopen_for_append(file);
    if (!output_create(file, bulletin_file_name_as_written(pass, settings))) return false;
    file.utf8 = settings.utf8_bulletins;
    return true;
}

void write_index_section(OutputFile& file, OutputPass pass, const RunSettings& settings, const Night& night) {
    if (!settings.bulletin_format || !settings.include_index) return;
    const bool combined = writes_combined_file(settings);
    if (pass == OutputPass::text && combined) return;
    const bool plain = pass == OutputPass::text || (settings.text_output() && combined);
    const CompiledFormat& left_cell = plain ? kPlainLeftCell : kColouredLeftCell;
    const CompiledFormat& right_cell = plain ? kPlainRightCell : kColouredRightCell;

    // The listed nodes down the left column, then on down the right one.
    const int listed = night.node_count;
    // Rounded up, so an odd count puts the extra node on the left: 5 nodes make 3 rows, pairing 0
    // with 3 and 1 with 4, and leaving 2 alone.
    const int index_rows = (listed + 1) / 2;
    format_to(file, kIndexHead);
    for (int row = 0; row < index_rows; ++row) {
        const NodeRecord& left = listing_of(night, row);
        format_to(file, left_cell, left.number, name_of(left));
        if (index_rows + row >= listed) continue;
        const NodeRecord& right = listing_of(night, index_rows + row);
        format_to(file, right_cell, right.number, name_of(right));
    }
    // Only right cells carry a line end, so a last row without one is ended here. With no nodes
    // nothing is added.
    if (listed % 2 != 0) format_to(file, kLineEnd);
    format_to(file, kSectionEnd);
}

NodeReportOutcome write_node_report(OutputFile& file, OutputPass pass, const NodeReportContext& context, int node) {
    if (node < 0 || node >= context.night.node_count) return NodeReportOutcome::no_planet_record;
    const bool bulletin_format = context.settings.bulletin_format;
    if (bulletin_format) {
        // The marker takes its number from the node's table entry, not its place in the list:
        // nodes 1, 2 and 4 are marked 1, 2 and 4.
        write_marker_line(file, pass, context.settings, listing_of(context.night, node),
                          context.night.nodes[node].entry);
    }
    const NodeReportOutcome outcome = write_node_report_body(file, pass, context, node);
    if (bulletin_format) {
        // Written whatever the outcome, since the marker line is already in the file and its
        // section has to be closed.
        format_to(file, kSectionEnd);
    } else if (outcome != NodeReportOutcome::no_planet_record) {
        format_to(file, kLineEnd);
    }
    return outcome;
}

bool close_bulletin_file(OutputFile& file, OutputPass pass, const RunSettings& settings) {
    const bool leaves_pending = pass == OutputPass::ansi && writes_combined_file(settings);
    return output_close(file, !leaves_pending);
}

}  // namespace quiven
