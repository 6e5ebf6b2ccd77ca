// What a browser shows of the web page's markup, worked out with no code of the page writer.
#pragma once

#include <regex>
#include <string>
#include <utility>

namespace quiven::testing {

// The markup's text: its tags dropped and the page's five entities read back.
inline std::string text_of_markup(const std::string& markup) {
    std::string text = std::regex_replace(markup, std::regex("<[^>]*>"), "");
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        text = std::regex_replace(text, std::regex(entity), character);
    }
    return text;
}

}  // namespace quiven::testing
