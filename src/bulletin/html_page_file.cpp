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
        TextBuffer out = text_buffer_over(page.buffer + page.buffered, kOutputBufferSize - page.buffered);
        write_piece(out);
        if (!out.overflowed) {
            page.buffered += out.length;
            return true;
        }
        if (page.buffered == 0) {
            page.failed = true;
            return false;
        }
        output_flush(page);
    }
}

}  // namespace

void write_html_page(OutputFile& page, OutputFile& section_memory, const NodeReportContext& context) {
    const NodeTable& nodes = context.nodes;
    bool written = put_piece(page, [&](TextBuffer& out) {
        write_html_page_start(out, context.today);
        write_html_index_start(out);
    });
    for (const NodeRecord& node : nodes.entries) {
        if (written && node.number != 0)
            written = put_piece(page, [&](TextBuffer& out) { write_html_index_entry(out, node); });
    }
    written = written && put_piece(page, write_html_index_end);
    for (int k = 0; written && k < kNodeTableSize; ++k) {
        if (nodes.entries[k].number == 0) continue;
        output_start_in_memory(section_memory);
        write_node_report_body(section_memory, OutputPass::ansi, context, k);
        if (section_memory.failed) {
            page.failed = true;
            return;
        }
        const std::string_view section{section_memory.buffer, section_memory.buffered};
        written = put_piece(page, [&](TextBuffer& out) { write_html_node_section(out, nodes.entries[k], section); });
    }
    if (written) put_piece(page, write_html_page_end);
}

}  // namespace quiven
