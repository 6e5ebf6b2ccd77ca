#include "bulletin/html_page_file.h"

#include <string_view>

#include "bulletin/html_page.h"

namespace quiven {
namespace {

// Room for the piece's text in the page's buffer: the piece is written there directly, and
// again into the emptied buffer when it did not fit. False when it fits in neither.
template <typename Piece>
bool put_piece(OutputFile& page, Piece write_piece) {
    for (;;) {
        const std::size_t room = sink_room(page.text);
        char* const start = output_reserve(page, room);
        if (!start) return false;
        TextSink out = text_sink_over(start, room);
        write_piece(out);
        if (!out.overflowed) {
            output_commit(page, start + out.length);
            return true;
        }
        if (output_buffered(page).empty()) {
            output_note_failure(page, 0);
            return false;
        }
        output_flush(page);
    }
}

}  // namespace

int write_html_page(OutputFile& page, OutputFile& section_memory, const NodeReportContext& context) {
    const NodeTable& nodes = context.nodes;
    int nodes_without_data = 0;
    bool written = put_piece(page, [&](TextSink& out) {
        write_html_page_start(out, context.today);
        write_html_index_start(out);
    });
    for (const NodeRecord& node : nodes.entries) {
        if (written && node.number != 0)
            written = put_piece(page, [&](TextSink& out) { write_html_index_entry(out, node); });
    }
    written = written && put_piece(page, write_html_index_end);
    for (int k = 0; written && k < kNodeTableSize; ++k) {
        if (nodes.entries[k].number == 0) continue;
        output_start_in_memory(section_memory);
        if (write_node_report_body(section_memory, OutputPass::ansi, context, k) == NodeReportOutcome::no_data) {
            ++nodes_without_data;
        }
        if (section_memory.failed) {
            output_note_failure(page, 0);
            return nodes_without_data;
        }
        const std::string_view section = output_buffered(section_memory);
        written = put_piece(page, [&](TextSink& out) { write_html_node_section(out, nodes.entries[k], section); });
    }
    if (written) put_piece(page, write_html_page_end);
    return nodes_without_data;
}

}  // namespace quiven
