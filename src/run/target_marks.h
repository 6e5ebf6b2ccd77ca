// The built-in marks of the one board whose reports are slowed and whose name is tagged.
#pragma once

namespace quiven {

struct TargetMarks {
    const char* first_name_mark;  // compared with the upper-cased sysop name
    const char* surname_mark;     // compared with the upper-cased sysop name
    const char* bbs_word_mark;    // compared with upper-cased BBS and node names
    const char* address_mark;     // compared with the network address as read
};

constexpr TargetMarks kTargetMarks{"OSWIN", "GRIMSBECK", "KRAKENFALL", "99:9999/9999"};

}  // namespace quiven
