// A planet file as any bytes, written as one node's section in both templates.
//
// Input: byte 0 chooses the options (bit 0 the score column, bit 1 bulletin format, bit 2
// real-name markers, bit 3 the slowed report, bits 4-7 the node's table position), bytes 1-4
// today's date (year little-endian, month, day), the rest is DATA\PLANET.BRE. The node's
// entry comes from the first record's bytes so that names of any content reach the markers.
//
// Property: no control byte of the league's texts reaches the bulletin. The section written
// from the input must equal, byte for byte, the one written from the same league whose node
// fields and empire names hold "?" in place of every control byte; so no byte below 32 or
// DEL comes from those texts, and no field changes its width. And the report's title line is
// at most 79 columns, whatever the node's texts and the record's date.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_document.h"
#include "fuzz/fuzz_input.h"
#include "platform/calendar_date.h"
#include "platform/output_file.h"

namespace {

constexpr std::size_t kHeaderSize = 5;

template <std::size_t N>
void fill_field(char (&field)[N], const std::uint8_t* bytes, std::size_t available) {
    std::size_t length = available < N - 1 ? available : N - 1;
    std::memcpy(field, bytes, length);
    field[length] = '\0';
}

// A control byte as the tame league sends it; NUL still ends its text.
template <typename Byte>
void tame(Byte* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const auto value = static_cast<unsigned char>(bytes[i]);
        if ((value != 0 && value < 32) || value == 127) bytes[i] = '?';
    }
}

void tame(quiven::NodeRecord& node) {
    tame(node.name, sizeof node.name);
    tame(node.address, sizeof node.address);
    tame(node.city, sizeof node.city);
    tame(node.state, sizeof node.state);
}

// Every empire name of every whole record: a length byte, then the name's room.
constexpr std::size_t kFirstNameSlot = 2;
constexpr std::size_t kNameSlotSize = quiven::kEmpireNameCapacity + 1;

void tame_empire_names(std::vector<std::uint8_t>& planet_file) {
    for (std::size_t record = 0; record + quiven::kPlanetRecordSize <= planet_file.size();
         record += quiven::kPlanetRecordSize) {
        for (int slot = 0; slot < quiven::kEmpireSlots; ++slot) {
            const std::size_t name = record + kFirstNameSlot + kNameSlotSize * static_cast<std::size_t>(slot) + 1;
            tame(planet_file.data() + name, quiven::kEmpireNameCapacity);
        }
    }
}

// A report's title line is at most 79 columns, whatever the node's texts and the record's
// date: in the text pass a byte is a column, the line end takes none. (Its figure rows widen
// with figures past their columns, as the report has always printed them.)
void check_title_widths(std::string_view text) {
    constexpr std::size_t kColumns = 79;
    constexpr std::string_view kTitleStart = "+-[ ";
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.front() == '\f') line.remove_prefix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, kTitleStart.size()) == kTitleStart && line.size() > kColumns) __builtin_trap();
        start = end + 1;
    }
}

// One node's section in both passes, written in memory as the bulletin's buffer holds it.
// False when the planet file cannot be taken in.
bool write_section(std::vector<char>& written, const quiven::RunSettings& settings, const quiven::NodeTable& nodes,
                   const std::uint8_t* planet_bytes, std::size_t planet_size, int k, quiven::CalendarDate today,
                   bool slow_mode) {
    using namespace quiven;
    written.clear();
    fuzzing::MemoryInput planet_input(planet_bytes, planet_size, false);
    // The night the run reads; too big for the stack.
    static Night night;
    if (!load_planet_file(planet_input.file(), night.planets)) return false;
    night.table = nodes;
    night.date = today;
    list_night_nodes(night);
    // The pause itself is the run's business; the report only has to call it.
    const SlowModePause no_wait = [](int) {};
    NodeReportContext context{settings, night, slow_mode ? no_wait : nullptr};
    static OutputFile sink;
    for (OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
        output_start_in_memory(sink);
        write_index_section(sink, pass, settings, night);
        write_node_report(sink, pass, context, listed_index_of_entry(night, k));
        if (sink.failed) __builtin_trap();  // a section is a few kilobytes, far below the buffer's size
        const std::string_view section = output_buffered(sink);
        if (pass == OutputPass::text) check_title_widths(section);
        written.insert(written.end(), section.begin(), section.end());
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quiven;
    if (size < kHeaderSize) return 0;

    const std::uint8_t options = data[0];
    RunSettings settings;
    settings.score_column = (options & 1) != 0;
    if (settings.score_column) std::strcpy(settings.last_column_heading, "Score");
    settings.bulletin_format = (options & 2) != 0;
    settings.real_name_markers = (options & 4) != 0;
    const bool slow_mode = (options & 8) != 0;
    const int k = (options >> 4) == 15 ? kNodeTableSize - 1 : options >> 4;

    CalendarDate today{};
    today.year = static_cast<std::uint16_t>(data[1] | data[2] << 8);
    today.month = data[3];
    today.day = data[4];

    const std::uint8_t* planet_bytes = data + kHeaderSize;
    const std::size_t planet_size = size - kHeaderSize;
    static NodeTable nodes;
    std::memset(&nodes, 0, sizeof nodes);
    NodeRecord& node = nodes.entries[k];
    node.number = static_cast<std::int16_t>(k + 1);
    const std::size_t name_length = planet_size > 0 ? planet_bytes[0] % 32u : 0;
    fill_field(node.name, planet_bytes, name_length < planet_size ? name_length : planet_size);
    fill_field(node.address, planet_bytes, planet_size);
    fill_field(node.city, planet_bytes, planet_size);
    fill_field(node.state, planet_bytes, planet_size);

    static std::vector<char> as_sent;
    if (!write_section(as_sent, settings, nodes, planet_bytes, planet_size, k, today, slow_mode)) return 0;

    std::vector<std::uint8_t> tame_planet_file(planet_bytes, planet_bytes + planet_size);
    tame_empire_names(tame_planet_file);
    tame(node);
    static std::vector<char> as_tamed;
    if (!write_section(as_tamed, settings, nodes, tame_planet_file.data(), planet_size, k, today, slow_mode)) return 0;
    if (as_sent != as_tamed) __builtin_trap();
    return 0;
}
