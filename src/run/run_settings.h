// The run's switches and bulletin file names, as RESOURCE.DAT sets them.
#pragma once

namespace quiven {

constexpr int kFileNameCapacity = 80;

struct RunSettings {
    bool ansi_output = true;
    bool text_output = false;
    bool bulletin_format = false;    // can only be turned on
    bool include_index = true;       // can only be turned off
    bool real_name_markers = false;  // can only be turned on
    bool score_column = false;       // can only be turned on
    bool defaults_used = false;      // RESOURCE.DAT could not be opened
    char ansi_file_name[kFileNameCapacity + 1] = "QUIVEN.ANS";
    char text_file_name[kFileNameCapacity + 1] = "QUIVEN.TXT";
    char last_column_heading[8] = "Net/Reg";
};

}  // namespace quiven
