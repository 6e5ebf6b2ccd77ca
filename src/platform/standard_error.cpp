#include "platform/standard_error.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/shown_text.h"

namespace quiven {
namespace {

char g_line_prefix[32];
volatile std::sig_atomic_t g_line_prefix_length = 0;

}  // namespace

void date_standard_error_lines(const char* prefix) {
    g_line_prefix_length = 0;
    std::size_t length = std::strlen(prefix);
    if (length > sizeof g_line_prefix - 1) length = sizeof g_line_prefix - 1;
    std::memcpy(g_line_prefix, prefix, length);
    g_line_prefix[length] = '\0';
    g_line_prefix_length = static_cast<std::sig_atomic_t>(length);
}

const char* standard_error_line_prefix(std::size_t& length) {
    length = static_cast<std::size_t>(g_line_prefix_length);
    return length > 0 ? g_line_prefix : "";
}

void write_standard_error_line(const char* first, const char* second, const char* third, const char* fourth) {
    // A bulletin's name comes from RESOURCE.DAT: it must not drive the sysop's terminal, and a
    // log of UTF-8 stays UTF-8, cut at a whole character with room left for the line end.
    char line[1024];
    std::size_t length = 0;
    const char* prefix = standard_error_line_prefix(length);
    std::memcpy(line, prefix, length);
    line[length] = '\0';
    for (const char* part : {first, second, third, fourth}) {
        if (part) length = append_shown_text(part, line, sizeof line - 1, length);
    }
    line[length++] = '\n';
    std::fflush(stderr);
    write_standard_error_bytes(line, length);
}

}  // namespace quiven
