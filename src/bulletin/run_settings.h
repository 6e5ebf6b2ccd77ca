// The run's switches and output file names, as RESOURCE.DAT sets them.
#pragma once

#include <cstring>

namespace quiven {

constexpr int kFileNameCapacity = 80;
using FileName = char[kFileNameCapacity + 1];

// Every file the run writes, in the order the settings name them (the run's own order is the
// table of outputs' in src/run).
enum class Output : unsigned char {
    ansi_bulletin,
    text_bulletin,
    web_page,
    history,
    json_document,
    standings_ansi,  // beside the ANSI bulletin
    standings_text,  // beside the plain-text bulletin
    news_feed,       // the night's news as an Atom feed
};
constexpr int kOutputCount = 8;

// One output as the settings leave it. Its name in capitals, as the rules compare names and
// messages show them, and as RESOURCE.DAT spells it, for finding and creating the file.
struct OutputSetting {
    bool on;  // the standings: both rows follow QuivenStandings, each written beside its bulletin
    FileName file_name;
    FileName file_name_as_written;
};

struct RunSettings {
    // Indexed by Output; the defaults stand where RESOURCE.DAT names no file.
    OutputSetting outputs[kOutputCount] = {
        {true, "QUIVEN.ANS", "QUIVEN.ANS"},        {false, "QUIVEN.TXT", "QUIVEN.TXT"},
        {false, "QUIVEN.HTM", "QUIVEN.HTM"},       {false, "QUIVEN.DB", "QUIVEN.DB"},
        {false, "QUIVEN.JSON", "QUIVEN.JSON"},     {false, "STANDINGS.ANS", "STANDINGS.ANS"},
        {false, "STANDINGS.TXT", "STANDINGS.TXT"}, {false, "QUIVEN.XML", "QUIVEN.XML"},
    };
    bool bulletin_format = false;         // can only be turned on
    bool include_index = true;            // can only be turned off
    bool real_name_markers = false;       // can only be turned on
    bool score_column = false;            // can only be turned on
    bool utf8_bulletins = false;          // both bulletins in UTF-8 instead of code page 437
    bool news_output = false;             // the night's news in the standings, the page and the JSON document
    bool defaults_used = false;           // RESOURCE.DAT could not be opened
    bool names_lead_to_one_file = false;  // the two bulletins' names, spelled apart, name one file
    char last_column_heading[8] = "Net/Reg";
    // The page's web address, for the feed's ids and links: not a file, so only as written.
    FileName page_address = "";
    FileName page_address_as_written = "";

    OutputSetting& output(Output which) { return outputs[static_cast<int>(which)]; }
    const OutputSetting& output(Output which) const { return outputs[static_cast<int>(which)]; }

    bool& ansi_output() { return output(Output::ansi_bulletin).on; }
    bool ansi_output() const { return output(Output::ansi_bulletin).on; }
    bool& text_output() { return output(Output::text_bulletin).on; }
    bool text_output() const { return output(Output::text_bulletin).on; }
    bool& html_output() { return output(Output::web_page).on; }  // the web page, a third pass
    bool html_output() const { return output(Output::web_page).on; }
    bool& history_output() { return output(Output::history).on; }  // stored after the bulletins
    bool history_output() const { return output(Output::history).on; }
    bool& json_output() { return output(Output::json_document).on; }  // written after the standings
    bool json_output() const { return output(Output::json_document).on; }
    bool& feed_output() { return output(Output::news_feed).on; }  // written last
    bool feed_output() const { return output(Output::news_feed).on; }
    // A standings bulletin beside each bulletin written: one switch for both rows.
    bool standings_output() const { return output(Output::standings_ansi).on; }
    void set_standings_output(bool on) { output(Output::standings_ansi).on = output(Output::standings_text).on = on; }

    FileName& ansi_file_name() { return output(Output::ansi_bulletin).file_name; }
    const FileName& ansi_file_name() const { return output(Output::ansi_bulletin).file_name; }
    FileName& text_file_name() { return output(Output::text_bulletin).file_name; }
    const FileName& text_file_name() const { return output(Output::text_bulletin).file_name; }
    FileName& html_file_name() { return output(Output::web_page).file_name; }
    const FileName& html_file_name() const { return output(Output::web_page).file_name; }
    FileName& history_file_name() { return output(Output::history).file_name; }
    const FileName& history_file_name() const { return output(Output::history).file_name; }
    FileName& json_file_name() { return output(Output::json_document).file_name; }
    const FileName& json_file_name() const { return output(Output::json_document).file_name; }
    FileName& standings_ansi_file_name() { return output(Output::standings_ansi).file_name; }
    const FileName& standings_ansi_file_name() const { return output(Output::standings_ansi).file_name; }
    FileName& standings_text_file_name() { return output(Output::standings_text).file_name; }
    const FileName& standings_text_file_name() const { return output(Output::standings_text).file_name; }

    FileName& ansi_file_name_as_written() { return output(Output::ansi_bulletin).file_name_as_written; }
    const FileName& ansi_file_name_as_written() const { return output(Output::ansi_bulletin).file_name_as_written; }
    FileName& text_file_name_as_written() { return output(Output::text_bulletin).file_name_as_written; }
    const FileName& text_file_name_as_written() const { return output(Output::text_bulletin).file_name_as_written; }
    FileName& html_file_name_as_written() { return output(Output::web_page).file_name_as_written; }
    const FileName& html_file_name_as_written() const { return output(Output::web_page).file_name_as_written; }
    FileName& history_file_name_as_written() { return output(Output::history).file_name_as_written; }
    const FileName& history_file_name_as_written() const { return output(Output::history).file_name_as_written; }
    FileName& json_file_name_as_written() { return output(Output::json_document).file_name_as_written; }
    const FileName& json_file_name_as_written() const { return output(Output::json_document).file_name_as_written; }
    FileName& standings_ansi_file_name_as_written() { return output(Output::standings_ansi).file_name_as_written; }
    const FileName& standings_ansi_file_name_as_written() const {
        return output(Output::standings_ansi).file_name_as_written;
    }
    FileName& standings_text_file_name_as_written() { return output(Output::standings_text).file_name_as_written; }
    const FileName& standings_text_file_name_as_written() const {
        return output(Output::standings_text).file_name_as_written;
    }
};

// The bulletin a standings bulletin is written beside.
constexpr Output bulletin_beside(Output standings) {
    return standings == Output::standings_ansi ? Output::ansi_bulletin : Output::text_bulletin;
}

// Whether the run writes the output: its switch is on, and a standings bulletin's bulletin is
// written too.
inline bool writes_output(const RunSettings& settings, Output which) {
    if (!settings.output(which).on) return false;
    if (which == Output::standings_ansi || which == Output::standings_text) {
        return settings.output(bulletin_beside(which)).on;
    }
    return true;
}

// Equal names, or names that lead to one file: fixed once the settings are read, so that
// files changing under the run cannot split a combined bulletin between its passes.
inline bool bulletin_names_are_equal(const RunSettings& settings) {
    return settings.names_lead_to_one_file || std::strcmp(settings.ansi_file_name(), settings.text_file_name()) == 0;
}

}  // namespace quiven
