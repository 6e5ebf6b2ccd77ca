/*
 * Turns foreign text into UTF-8 in two passes. The first runs to the NUL to settle whether the
 * whole text is valid UTF-8; a single bad byte sends all of it to the code page 437 branch. The
 * second converts one character at a time through append_bytes, whose refusal ends the loop, so
 * the output is cut between characters.
 */
#include "platform/shown_text.h"

#include <cstring>

#include "platform/cp437.h"

namespace quiven {
namespace {

// The length of the UTF-8 character at text, with its code point; 0 when the bytes there
// are none (a stray continuation byte, a cut sequence, an overlong form, a surrogate).
std::size_t utf8_character(const unsigned char* text, char32_t& code_point) {
    const unsigned char lead = text[0];
    std::size_t length = 0;
    char32_t smallest = 0;
    // C0 and C1 match no branch, since they could only begin overlong two-byte forms.
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) return 0;  // also the terminating NUL
        code_point = (code_point << 6) | (text[i] & 0x3F);
    }
    // The lead byte alone does not rule out every bad form: E0 80 AF decodes to 0x2F, below the
    // 0x800 a three-byte form must reach.
    if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return 0;
    return length;
}

bool is_valid_utf8(const unsigned char* text) {
    char32_t code_point = 0;
    for (std::size_t length; *text; text += length) {
        length = utf8_character(text, code_point);
        if (length == 0) return false;
    }
    return true;
}

bool is_control(char32_t code_point) { return code_point < 32 || (code_point >= 127 && code_point < 160); }

// Appends the bytes, or nothing when they do not fit with the NUL after them.
bool append_bytes(const char* bytes, std::size_t count, char* out, std::size_t capacity, std::size_t& length) {
    // Equality is refused too, to keep a byte for the NUL: with capacity 10 and length 8, two more
    // bytes do not fit.
    if (length + count >= capacity) return false;
    std::memcpy(out + length, bytes, count);
    length += count;
    out[length] = '\0';
    return true;
}

}  // namespace

std::size_t append_shown_text(const char* text, char* out, std::size_t capacity, std::size_t length) {
    if (capacity == 0) return 0;
    // A length past the end is pulled back, so the NUL below lands inside out.
    if (length >= capacity) length = capacity - 1;
    out[length] = '\0';
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (is_valid_utf8(bytes)) {
        char32_t code_point = 0;
        for (std::size_t size; *bytes; bytes += size) {
            size = utf8_character(bytes, code_point);
            // U+009B takes two bytes in text but one "?" in out, so the loop steps by size and not
            // by what was written.
            const char* shown = is_control(code_point) ? "?" : reinterpret_cast<const char*>(bytes);
            if (!append_bytes(shown, is_control(code_point) ? 1 : size, out, capacity, length)) break;
        }
        return length;
    }
    for (; *bytes; ++bytes) {
        char glyph[kMaxGlyphBytes];
        std::size_t size = 1;
        if (*bytes < 128) {
            glyph[0] = shown_text_byte(static_cast<char>(*bytes));
        } else {
            size = cp437_to_utf8(*bytes, glyph);
        }
        if (!append_bytes(glyph, size, out, capacity, length)) break;
    }
    return length;
}

}  // namespace quiven
