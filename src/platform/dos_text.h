// Letter case as DOS programs treat it: only the letters a-z have capitals; every other
// byte, code page 437's accented letters included, stays as it is.
#pragma once

namespace quiven {

constexpr char upper_case_letter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace quiven
