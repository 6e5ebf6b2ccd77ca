// Test helpers shared by the bulletin tests: bulletin bytes from readable samples, the
// worked example's records, and a capture of what a writer puts into a file or a sink.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "history/league_news.h"
#include "league/night.h"
#include "league/node_table.h"
#include "league/planet_record.h"
#include "platform/calendar_date.h"
#include "platform/output_file.h"
#include "platform/text_sink.h"
#include "testing/scratch_directory.h"

namespace quiven::testing {

// What write puts into a sink of 64 KiB, which it must not overflow.
template <typename Write>
std::string text_written_by(Write write) {
    static char memory[64 * 1024];
    TextSink out = text_sink_over(memory, sizeof memory);
    write(out);
    EXPECT_FALSE(out.overflowed);
    return {out.bytes, out.length};
}

// A sample as it reads on paper, "\e" for the escape character and the box glyphs in UTF-8,
// turned into the bytes of a bulletin file: code page 437 and "\r\n" line ends.
inline std::string bulletin_bytes(const std::string& sample) {
    static const struct {
        const char* glyph;
        char cp437;
    } glyphs[] = {{"═", '\xCD'}, {"╒", '\xD5'}, {"╕", '\xB8'}, {"╞", '\xC6'},
                  {"╡", '\xB5'}, {"╘", '\xD4'}, {"╛", '\xBE'}, {"│", '\xB3'}};
    std::string bytes;
    for (std::size_t i = 0; i < sample.size();) {
        if (sample.compare(i, 2, "\\e") == 0) {
            bytes += '\x1b';
            i += 2;
            continue;
        }
        if (sample[i] == '\n') {
            bytes += "\r\n";
            ++i;
            continue;
        }
        bool matched = false;
        for (const auto& g : glyphs) {
            const std::size_t length = std::strlen(g.glyph);
            if (sample.compare(i, length, g.glyph) == 0) {
                bytes += g.cp437;
                i += length;
                matched = true;
                break;
            }
        }
        if (!matched) bytes += sample[i++];
    }
    return bytes;
}

// Copies text into a field, cut to its capacity and always terminated.
template <std::size_t N>
void copy_field(char (&field)[N], const char* text) {
    std::size_t i = 0;
    for (; i + 1 < N && text[i] != '\0'; ++i) field[i] = text[i];
    field[i] = '\0';
}

inline NodeRecord make_node(std::int16_t number, const char* name, const char* address = "", const char* city = "",
                            const char* state = "") {
    NodeRecord node{};
    node.number = number;
    copy_field(node.name, name);
    copy_field(node.address, address);
    copy_field(node.city, city);
    copy_field(node.state, state);
    return node;
}

inline void set_empire(PlanetRecord& planet, int slot, const char* name, std::uint32_t regions, std::uint32_t net_worth,
                       std::uint32_t score) {
    copy_field(planet.empire_name[slot], name);
    planet.regions[slot] = regions;
    planet.net_worth[slot] = net_worth;
    planet.score[slot] = score;
}

// An empire as the night's news names it.
inline NewsEmpire news_empire(const char* name, int node, int place, int earlier_place = 0) {
    NewsEmpire empire{};
    copy_field(empire.name, name);
    empire.node = static_cast<std::int16_t>(node);
    empire.place = static_cast<std::uint16_t>(place);
    empire.earlier_place = static_cast<std::uint16_t>(earlier_place);
    return empire;
}

inline NodeRecord harbor_lights_node() { return make_node(7, "Harbor Lights", "1:23/45", "Riverton", "OH"); }

inline PlanetRecord harbor_lights_planet() {
    PlanetRecord planet{};
    planet.year = 1994;
    planet.month = 10;
    planet.day = 14;
    set_empire(planet, 0, "Red Dawn", 120, 2345678, 45678);
    set_empire(planet, 2, "Blue Sky", 80, 1234567, 12345);
    return planet;
}

constexpr CalendarDate kHarborLightsToday{1994, 10, 16};

// Tonight's league as the run lists it, from a node table, the records read (none when
// planets is nullptr) and the date, with the node at home_entry (-1: none) as the board's own.
// One night for the whole test program: each call makes it anew.
inline Night& night_of(const NodeTable& nodes, const PlanetFile* planets = nullptr,
                       CalendarDate date = kHarborLightsToday, int home_entry = -1) {
    static Night night;
    night.table = nodes;
    if (planets) {
        night.planets = *planets;
    } else {
        night.planets.size = 0;
        night.planets.whole_records = 0;
    }
    night.date = date;
    list_night_nodes(night);
    night.home = listed_index_of_entry(night, home_entry);
    return night;
}

// An output file in a scratch directory whose bytes the test reads back once it is closed.
struct CapturedFile {
    ScratchDirectory scratch;
    std::unique_ptr<OutputFile> file = std::make_unique<OutputFile>();
    bool opened = output_create(*file, scratch.file("capture").c_str());

    std::string bytes() {
        if (opened) output_close(*file, true);
        opened = false;
        return scratch.read("capture");
    }
};

// The lines of bulletin bytes, each without its "\r\n".
inline std::string line_of(const std::string& bytes, int index) {
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = bytes.find("\r\n", start);
        if (start == std::string::npos) return "";
        start += 2;
    }
    const std::size_t end = bytes.find("\r\n", start);
    return bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A text from the league as a bulletin shows it: every byte below 32 and DEL as "?".
inline std::string questioned(std::string text) {
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32 || c == '\x7f') c = '?';
    }
    return text;
}

// The lines of bulletin bytes that start with "^": the index, marker and trailer lines.
inline std::vector<std::string> lines_starting_with_caret(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        if (bytes[start] == '^') lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace quiven::testing
