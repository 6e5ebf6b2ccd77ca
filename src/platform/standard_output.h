// Standard output for what a command prints as text (the history's listings): the bytes as
// they are on a file or pipe, and in a console the characters their UTF-8 stands for,
// whatever the console's code page.
#pragma once

#include <cstddef>

namespace quiven {

// False when the write failed.
bool write_standard_output(const char* bytes, std::size_t length);

}  // namespace quiven
