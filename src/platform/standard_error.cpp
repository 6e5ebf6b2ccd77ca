#include "platform/standard_error.h"

#include <csignal>
#include <cstring>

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

}  // namespace quiven
