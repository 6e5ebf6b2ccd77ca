#include "platform/shown_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quiven {
namespace {

std::string shown(const std::string& text, std::size_t capacity = 256) {
    char out[256];
    const std::size_t length = append_shown_text(text.c_str(), out, capacity, 0);
    EXPECT_EQ(out[length], '\0');
    return std::string(out, length);
}

TEST(ShownTextTest, KeepsUtf8AndShowsAnyOtherNameInCodePage437) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"QUIVEN.ANS", "QUIVEN.ANS"},
        {"R\xC3\xA9sum\xC3\xA9.ans", "Résumé.ans"},        // valid UTF-8 stays as ls shows it
        {"\xE2\x82\xAC \xF0\x9F\x8E\xB2.ANS", "€ 🎲.ANS"},  // three- and four-byte characters
        {"N\x82ME.ANS", "NéME.ANS"},                       // a DOS name: 0x82 is é in code page 437
        {"\xC9\xCD\xBB", "╔═╗"},                           // a lead byte followed by no continuation
        {"OK\xC3\xA9 N\x82", "OK├⌐ Né"},                   // one stray byte: the whole name is DOS text
        {"\xC0\xAF", "└»"},                                // an overlong "/" is no UTF-8
        {"\xED\xA0\x80", "φáÇ"},                           // nor a surrogate
        {"\xF4\x90\x80\x80", "⌠ÉÇÇ"},                      // nor a code point past U+10FFFF
        {"CUT\xC3", "CUT├"},                               // a sequence cut by the end
        {"A\x1b[2J\x7f", "A?[2J?"},                        // control bytes as today
        {"N\x82\x1b", "Né?"},                              // also in a DOS name
        {"C1\xC2\x9B"
         "2J",
         "C1?2J"},  // U+009B, a terminal's CSI, is a control
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shown(c.text), c.shown) << c.text;
}

TEST(ShownTextTest, AppendsAfterWhatIsThereAndCutsOnlyAtAWholeCharacter) {
    char out[16] = "ab";
    EXPECT_EQ(append_shown_text("\x82\x82\x82\x82\x82\x82", out, sizeof out, 2), 2u + 6 * 2);
    EXPECT_STREQ(out, "abéééééé");
    // Room for 9 bytes and the NUL: the fifth é of two bytes would not fit.
    EXPECT_EQ(append_shown_text("\x82\x82\x82\x82\x82", out, 10, 0), 8u);
    EXPECT_STREQ(out, "éééé");
    EXPECT_EQ(shown("\xE2\x82\xAC\xE2\x82\xAC", 6), "€");
}

}  // namespace
}  // namespace quiven
