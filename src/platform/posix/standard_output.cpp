#include <cstdio>

#include "platform/standard_output.h"

namespace quiven {

bool write_standard_output(const char* bytes, std::size_t length) {
    return std::fwrite(bytes, 1, length, stdout) == length;
}

}  // namespace quiven
