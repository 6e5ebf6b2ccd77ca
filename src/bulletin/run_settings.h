// The run's switches and bulletin file names, as RESOURCE.DAT sets them.
#pragma once

#include <cstring>

namespace quiven {

constexpr int kFileNameCapacity = 80;

struct RunSettings {
    bool ansi_output = true;
    bool text_output = false;
    bool bulletin_format = false;         // can only be turned on
    bool include_index = true;            // can only be turned off
    bool real_name_markers = false;       // can only be turned on
    bool score_column = false;            // can only be turned on
    bool html_output = false;             // the web page, a third pass
    bool utf8_bulletins = false;          // both bulletins in UTF-8 instead of code page 437
    bool history_output = false;          // tonight's league stored in the history after the outputs
    bool json_output = false;             // tonight's league as one JSON document, written last
    bool standings_output = false;        // a standings bulletin beside each bulletin written
    bool news_output = false;             // the night's news in the standings, the page and the JSON document
    bool feed_output = false;             // the night's news as an Atom feed, written last
    bool defaults_used = false;           // RESOURCE.DAT could not be opened
    bool names_lead_to_one_file = false;  // the two names, spelled apart, name one file
    // In capitals, as the rules compare them and messages show them.
    char ansi_file_name[kFileNameCapacity + 1] = "QUIVEN.ANS";
    char text_file_name[kFileNameCapacity + 1] = "QUIVEN.TXT";
    char html_file_name[kFileNameCapacity + 1] = "QUIVEN.HTM";
    char history_file_name[kFileNameCapacity + 1] = "QUIVEN.DB";
    char json_file_name[kFileNameCapacity + 1] = "QUIVEN.JSON";
    char standings_ansi_file_name[kFileNameCapacity + 1] = "STANDINGS.ANS";
    char standings_text_file_name[kFileNameCapacity + 1] = "STANDINGS.TXT";
    char feed_file_name[kFileNameCapacity + 1] = "QUIVEN.XML";
    char page_address[kFileNameCapacity + 1] = "";  // the page's web address, for the feed's ids and links
    // As RESOURCE.DAT spells them, for finding and creating the files.
    char ansi_file_name_as_written[kFileNameCapacity + 1] = "QUIVEN.ANS";
    char text_file_name_as_written[kFileNameCapacity + 1] = "QUIVEN.TXT";
    char html_file_name_as_written[kFileNameCapacity + 1] = "QUIVEN.HTM";
    char history_file_name_as_written[kFileNameCapacity + 1] = "QUIVEN.DB";
    char json_file_name_as_written[kFileNameCapacity + 1] = "QUIVEN.JSON";
    char standings_ansi_file_name_as_written[kFileNameCapacity + 1] = "STANDINGS.ANS";
    char standings_text_file_name_as_written[kFileNameCapacity + 1] = "STANDINGS.TXT";
    char feed_file_name_as_written[kFileNameCapacity + 1] = "QUIVEN.XML";
    char page_address_as_written[kFileNameCapacity + 1] = "";
    char last_column_heading[8] = "Net/Reg";
};

// Equal names, or names that lead to one file: fixed once the settings are read, so that
// files changing under the run cannot split a combined bulletin between its passes.
inline bool bulletin_names_are_equal(const RunSettings& settings) {
    return settings.names_lead_to_one_file || std::strcmp(settings.ansi_file_name, settings.text_file_name) == 0;
}

}  // namespace quiven
