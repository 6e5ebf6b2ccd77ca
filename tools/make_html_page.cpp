// Makes the league's web page from a framed ANSI bulletin the program wrote and the node list
// it read: for the tests that hold the page to the bulletin, and for the browser picture.
//   make_html_page BULLETIN.ANS BRNODES.DAT YYYY-MM-DD PAGE.HTM
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "bulletin/html_page.h"
#include "league/node_list.h"
#include "testing/bulletin_sections.h"

namespace {

using namespace quiven;

// Holds one piece of the page at a time, not the whole: the start with the index, then each node's
// section, then the end. Each piece must fit by itself.
char page_buffer[256 * 1024];
NodeTable nodes;

// Writes out what the buffer holds and empties it for the next piece. After an overflow it writes
// nothing and reports failure, and it leaves the flag set.
bool hand_on(TextBuffer& buffer, std::FILE* out) {
    if (buffer.overflowed) return false;
    const bool written = std::fwrite(buffer.data, 1, buffer.length, out) == buffer.length;
    buffer.length = 0;
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned year = 0, month = 0, day = 0;
    if (argc != 5 || std::sscanf(argv[3], "%u-%u-%u", &year, &month, &day) != 3) {
        std::fprintf(stderr, "usage: %s BULLETIN.ANS BRNODES.DAT YYYY-MM-DD PAGE.HTM\n", argv[0]);
        return 2;
    }
    std::ifstream bulletin_file(argv[1], std::ios::binary);
    std::ostringstream bulletin;
    bulletin << bulletin_file.rdbuf();
    InputFile node_list{};
    if (!bulletin_file || !open_input_file(node_list, argv[2], true)) {
        std::fprintf(stderr, "%s: cannot read %s or %s\n", argv[0], argv[1], argv[2]);
        return 1;
    }
    load_node_list(node_list, nodes);
    close_input_file(node_list);
    const auto sections = testing::ansi_sections(bulletin.str());
    // Positions are node numbers from 1 and index the table as position - 1. They are checked
    // before the output is opened, so a bad bulletin leaves an existing page untouched.
    for (const auto& section : sections) {
        if (section.position < 1 || section.position > kNodeTableSize) {
            std::fprintf(stderr, "%s: %s has a section for no node (^ANS%d)\n", argv[0], argv[1], section.position);
            return 1;
        }
    }

    std::FILE* out = std::fopen(argv[4], "wb");
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[4]);
        return 1;
    }
    TextBuffer buffer = text_buffer_over(page_buffer, sizeof page_buffer);
    bool written = true;
    write_html_page_start(
        buffer, {static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)});
    write_html_index_start(buffer);
    // The index lists all the nodes before the first section, hence two passes over the same
    // sections.
    for (const auto& section : sections) write_html_index_entry(buffer, nodes.entries[section.position - 1]);
    write_html_index_end(buffer);
    // hand_on stands first so that it runs even after a failure, and an earlier failure is still
    // kept in written.
    written = hand_on(buffer, out) && written;
    for (const auto& section : sections) {
        write_html_node_section(buffer, nodes.entries[section.position - 1], section.bytes);
        written = hand_on(buffer, out) && written;
    }
    write_html_page_end(buffer);
    written = hand_on(buffer, out) && written;
    // fclose comes first so that the file is closed in any case. It also flushes, so a write that
    // fails only then still counts.
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[4]);
        return 1;
    }
    return 0;
}
