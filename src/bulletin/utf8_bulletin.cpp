/*
 * Converts code page 437 text to UTF-8, copying ASCII and control bytes unchanged and returning
 * the length written, without a terminator.
 */
#include "bulletin/utf8_bulletin.h"

namespace quiven {

std::size_t transcode_bulletin_to_utf8(const char* bytes, std::size_t length, char* out) {
    char* next = out;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            *next++ = static_cast<char>(byte);
        } else {
            // One byte can become three, so out needs room for 3 * length.
            next += cp437_to_utf8(byte, next);
        }
    }
    return static_cast<std::size_t>(next - out);
}

}  // namespace quiven
