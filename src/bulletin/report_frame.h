// The frame around a report: 79-column rules in the ANSI form's box glyphs (code page 437) and
// the TEXT form's ASCII, and the lines that draw them, shared by the node reports and the
// standings.
#pragma once

#include <cstddef>

#include "bulletin/formatted_output.h"
#include "bulletin/output_pass.h"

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

// A line's format in the pass's form, parsed when the program is compiled.
constexpr CompiledFormat pass_format(OutputPass pass, const char* ansi, const char* text) {
    return compile_format(pass == OutputPass::ansi ? ansi : text);
}

// The frame in one pass's form: a rule on a line of its own, the closing rule (colours reset
// after it in ANSI), and the rules and the fill the lines are drawn from.
struct ReportFrame {
    CompiledFormat rule_line;
    CompiledFormat bottom_line;
    Rule middle_rule;
    Rule bottom_rule;
    Rule fill_source;
};

constexpr ReportFrame report_frame(OutputPass pass) {
    const bool ansi = pass == OutputPass::ansi;
    return {pass_format(pass, "%s\n", "%s\n"), pass_format(pass, "\x1b[1;34m%s\x1b[0m\n", "%s\n"),
            ansi ? kAnsiMiddleRule : kTextRule, ansi ? kAnsiBottomRule : kTextRule,
            ansi ? kAnsiFillSource : kTextFillSource};
}

inline LineFreeText whole_rule(const Rule& rule) { return {{rule.text, kRuleWidth}}; }

inline void write_middle_rule(OutputFile& file, const ReportFrame& frame) {
    format_to(file, frame.rule_line, whole_rule(frame.middle_rule));
}

inline void write_bottom_rule(OutputFile& file, const ReportFrame& frame) {
    format_to(file, frame.bottom_line, whole_rule(frame.bottom_rule));
}

}  // namespace quiven
