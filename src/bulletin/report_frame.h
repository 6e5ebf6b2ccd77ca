// The frame around a report: 79-column rules in the ANSI form's box glyphs (code page 437) and
// the TEXT form's ASCII.
#pragma once

#include <cstddef>

namespace quiven {

constexpr std::size_t kRuleWidth = 79;

struct Rule {
    char text[kRuleWidth + 1];
};

constexpr Rule make_rule(char left, char fill, char right) {
    Rule rule{};
    rule.text[0] = left;
    for (std::size_t i = 1; i + 1 < kRuleWidth; ++i) rule.text[i] = fill;
    rule.text[kRuleWidth - 1] = right;
    return rule;
}

constexpr Rule kAnsiMiddleRule = make_rule('\xC6', '\xCD', '\xB5');
constexpr Rule kAnsiBottomRule = make_rule('\xD4', '\xCD', '\xBE');
constexpr Rule kAnsiFillSource = make_rule('\xCD', '\xCD', '\xCD');
constexpr Rule kTextRule = make_rule('+', '-', '+');
constexpr Rule kTextFillSource = make_rule('-', '-', '-');

}  // namespace quiven
