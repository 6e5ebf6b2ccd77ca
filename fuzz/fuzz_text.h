// What the writers' fuzzers share to read a writer's text: UTF-8 taken strictly, a character
// put back into UTF-8, and the one way a target says a property broke.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quiven::fuzzing {

// A broken property stops the run as a crash, so that libFuzzer keeps the input.
[[noreturn]] inline void fail() { __builtin_trap(); }

// The character at `at`, which moves past it; fails on anything but UTF-8 by its strict form:
// no overlong form, no surrogate, nothing past U+10FFFF, no character cut short.
inline char32_t take_utf8_character(std::string_view text, std::size_t& at) {
    if (at >= text.size()) fail();
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    std::size_t length;
    char32_t code_point;
    char32_t smallest;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code_point = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code_point = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code_point = lead & 0x07, smallest = 0x10000;
    } else {
        fail();
    }
    if (text.size() - at < length) fail();
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) fail();
        code_point = code_point << 6 | (next & 0x3F);
    }
    if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) fail();
    at += length;
    return code_point;
}

// The characters of HTML's and XML's markup, and a league's byte with them made "?": a
// league whose texts are tamed so writes the same tags when no league text becomes markup.
inline bool is_markup_byte(unsigned char byte) {
    return byte == '<' || byte == '>' || byte == '&' || byte == '"' || byte == '\'';
}
inline unsigned char tame_markup(unsigned char byte) { return is_markup_byte(byte) ? '?' : byte; }

// The character a numeric reference's name ("#38", "#x26") stands for, failing on a name that
// is none. HTML lets its hex mark be "X" too, XML only "x".
inline unsigned long numeric_reference(std::string_view name, bool capital_x_too) {
    const bool hex = name.size() >= 2 && (name[1] == 'x' || (capital_x_too && name[1] == 'X'));
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (name.empty() || name[0] != '#' || digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string_view::npos)
        fail();
    return std::stoul(std::string(digits), nullptr, hex ? 16 : 10);
}

// C0, DEL and C1.
inline bool is_control_character(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// The character in UTF-8; fails on NUL, a surrogate or anything past U+10FFFF, which no
// reference may stand for.
inline void append_utf8(std::string& out, unsigned long code_point) {
    if (code_point == 0 || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) fail();
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | code_point >> 6);
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | code_point >> 12);
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code_point >> 18);
        out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

}  // namespace quiven::fuzzing
