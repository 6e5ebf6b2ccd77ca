// Letter case as DOS programs treat it: only the letters a-z have capitals; every other
// byte, code page 437's accented letters included, stays as it is.
#pragma once

namespace quiven {

constexpr char upper_case_letter(char letter) {
    return (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// Two names DOS would take for one.
inline bool equal_ignoring_letter_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (upper_case_letter(*a) != upper_case_letter(*b)) return false;
    }
    return *a == *b;
}

}  // namespace quiven
