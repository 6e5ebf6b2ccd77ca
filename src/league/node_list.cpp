#include "league/node_list.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quiven {
namespace {

constexpr int kLineLimit = 81;  // 80 characters and the terminator
constexpr char kEndOfFileMark = '\x1A';

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool is_ignored_line(const char* text, std::size_t length) {
    if (length > 0 && text[0] == kEndOfFileMark) return true;
    for (std::size_t i = 0; i < length; ++i) {
        if (!is_blank(text[i])) return false;
    }
    return true;
}

// Decimal conversion as the C library does it, except that it saturates instead of
// overflowing: every value beyond the table is as useless as any other.
long node_number_of(const char* text, std::size_t length) {
    std::size_t i = 0;
    while (i < length && is_blank(text[i])) ++i;
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value < 100000) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// A field is the line up to its first CR or LF, cut to the field's capacity.
template <std::size_t Size>
void store_field(char (&field)[Size], const char* text, std::size_t length) {
    std::size_t kept = 0;
    while (kept < length && kept < Size - 1 && text[kept] != '\r' && text[kept] != '\n') ++kept;
    std::memcpy(field, text, kept);
    field[kept] = '\0';
}

}  // namespace

std::int16_t load_node_list(InputFile& file, NodeTable& nodes) {
    std::memset(&nodes, 0, sizeof nodes);
    std::int16_t node_count = 0;
    int line_cycle = 1;
    NodeRecord* current = nullptr;  // null while a block with an unusable number is skipped
    char line[kLineLimit];
    std::size_t read_length = 0;
    while (read_line(file, line, kLineLimit, &read_length)) {
        // The line's text ends at its first NUL.
        const void* nul = std::memchr(line, '\0', read_length);
        const std::size_t length = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - line) : read_length;
        if (is_ignored_line(line, length)) continue;

        switch (line_cycle) {
            case 1: {
                const long number = node_number_of(line, length);
                if (number >= 1 && number <= kNodeTableSize) {
                    current = &nodes.entries[number - 1];
                    current->number = static_cast<std::int16_t>(number);
                    if (node_count < INT16_MAX) ++node_count;  // a counter that wraps would go negative
                } else {
                    current = nullptr;
                }
                break;
            }
            case 2:
                if (current) store_field(current->name, line, length);
                break;
            case 3:
                if (current) store_field(current->address, line, length);
                break;
            case 4:
                if (current) store_field(current->city, line, length);
                break;
            case 5:
                if (current) store_field(current->state, line, length);
                break;
            default:
                if (current) store_field(current->line6, line, length);
                break;
        }
        line_cycle = line_cycle == 6 ? 1 : line_cycle + 1;
    }
    return node_count;
}

InputOutcome read_node_list(NodeTable& nodes, std::int16_t& node_count, int& error_number) {
    return read_input_file("BRNODES.DAT", false, error_number,
                           [&](InputFile& file) { node_count = load_node_list(file, nodes); });
}

}  // namespace quiven
