#include "platform/windows/wide_path.h"

#include "platform/cp437.h"

namespace quiven {

bool wide_path_from_dos_bytes(const char* name, wchar_t* wide, std::size_t capacity) {
    std::size_t length = 0;
    for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(name); *byte; ++byte) {
        if (length + 1 >= capacity) return false;
        wide[length++] = *byte < 0x80 ? static_cast<wchar_t>(*byte) : static_cast<wchar_t>(cp437_code_point(*byte));
    }
    if (capacity == 0) return false;
    wide[length] = L'\0';
    return true;
}

}  // namespace quiven
