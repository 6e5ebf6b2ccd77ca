#include "platform/utf8_bulletin.h"

#include <cstring>

namespace quiven {
namespace {

// Every high byte's UTF-8 form, padded so that it is copied in one fixed-size move.
struct HighGlyphs {
    char bytes[128][4];
    unsigned char length[128];
};

HighGlyphs make_high_glyphs() {
    HighGlyphs glyphs{};
    for (int byte = 0x80; byte < 0x100; ++byte) {
        glyphs.length[byte - 0x80] =
            static_cast<unsigned char>(cp437_to_utf8(static_cast<unsigned char>(byte), glyphs.bytes[byte - 0x80]));
    }
    return glyphs;
}

const HighGlyphs& high_glyphs() {
    static const HighGlyphs glyphs = make_high_glyphs();
    return glyphs;
}

}  // namespace

std::size_t transcode_bulletin_to_utf8(const char* bytes, std::size_t length, char* out) {
    const HighGlyphs& glyphs = high_glyphs();
    char* next = out;
    for (std::size_t i = 0; i < length;) {
        // Most of a bulletin is ASCII: runs of it are copied whole.
        std::size_t run = i;
        while (run < length && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
        std::memcpy(next, bytes + i, run - i);
        next += run - i;
        for (i = run; i < length && static_cast<unsigned char>(bytes[i]) >= 0x80; ++i) {
            const unsigned high = static_cast<unsigned char>(bytes[i]) - 0x80u;
            std::memcpy(next, glyphs.bytes[high], 4);
            next += glyphs.length[high];
        }
    }
    return static_cast<std::size_t>(next - out);
}

}  // namespace quiven
