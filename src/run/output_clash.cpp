#include "run/output_clash.h"

#include <cstring>

#include "platform/device_name.h"
#include "platform/same_file.h"
#include "run/run_outputs.h"

namespace quiven {

namespace {

const char* const kInputFiles[] = {"BRNODES.DAT", "DATA\\PLANET.BRE", "BBS.CFG", "RESOURCE.DAT"};

// One of the names an output's file takes: its own (suffix empty) or one of its other files'.
struct FileNames {
    char name[kClashNameCapacity];
    char name_as_written[kClashNameCapacity];
    KnownFile file;  // where it leads, asked of the system once for all the pairs it is in
};

constexpr int kInputCount = static_cast<int>(sizeof kInputFiles / sizeof kInputFiles[0]);

// Every output's names, the inputs and the standard streams, each told once. Static: each holds
// a path, too large for a stack the run may keep small.
struct KnownNames {
    FileNames outputs[kOutputCount][1 + kMostOtherNames];
    int counts[kOutputCount];
    FileNames inputs[kInputCount];
    KnownFile streams[2];
};
KnownNames g_known;

void append(char (&to)[kClashNameCapacity], const char* first, const char* second) {
    const std::size_t first_length = std::strlen(first);
    const std::size_t second_length = std::strlen(second);
    std::memcpy(to, first, first_length);
    std::memcpy(to + first_length, second, second_length + 1);
}

// The suffix in capitals, as the settings keep names for comparing and for the error box.
void upper_case_suffix(char* name, std::size_t from) {
    for (char* letter = name + from; *letter; ++letter) {
        if (*letter >= 'a' && *letter <= 'z') *letter = static_cast<char>(*letter - 'a' + 'A');
    }
}

void name_with(FileNames& names, const OutputSetting& setting, const char* suffix) {
    append(names.name, setting.file_name, suffix);
    upper_case_suffix(names.name, std::strlen(setting.file_name));
    append(names.name_as_written, setting.file_name_as_written, suffix);
    names.file.known = false;
}

// Its own name (index 0) and its other files' names; the count of them.
int names_of(const RunSettings& settings, Output output, FileNames (&names)[1 + kMostOtherNames]) {
    const OutputSetting& setting = settings.output(output);
    int count = 0;
    name_with(names[count++], setting, "");
    for (const char* suffix : output_row(output).other_names) {
        if (suffix) name_with(names[count++], setting, suffix);
    }
    return count;
}

bool one_file(const FileNames& a, const FileNames& b) {
    return std::strcmp(a.name, b.name) == 0 || std::strcmp(a.name_as_written, b.name_as_written) == 0 ||
           same_file(a.file, b.file);
}

bool names_an_input(const FileNames& names) {
    for (const FileNames& input : g_known.inputs) {
        if (std::strcmp(names.name_as_written, input.name_as_written) == 0 || same_file(names.file, input.file))
            return true;
    }
    return false;
}

bool names_the_log(const FileNames& names) {
    if (!names.file.known || !names.file.identity.exists) return false;
    for (const KnownFile& stream : g_known.streams) {
        if (same_file(names.file, stream)) return true;
    }
    return false;
}

void know_every_name() {
    for (int i = 0; i < kOutputCount; ++i) {
        for (int n = 0; n < g_known.counts[i]; ++n) {
            FileNames& names = g_known.outputs[i][n];
            know_file(names.name_as_written, names.file);
        }
    }
    for (int i = 0; i < kInputCount; ++i) {
        FileNames& input = g_known.inputs[i];
        input.name[0] = '\0';  // an input is compared by its name as written only
        append(input.name_as_written, kInputFiles[i], "");
        know_file(input.name_as_written, input.file);
    }
    know_standard_stream(1, g_known.streams[0]);
    know_standard_stream(2, g_known.streams[1]);
}

bool refuse(OutputClash& clash, const FileNames& refused, const char* over_what) {
    std::memcpy(clash.name, refused.name, sizeof clash.name);
    std::memcpy(clash.name_as_written, refused.name_as_written, sizeof clash.name_as_written);
    clash.over_what = over_what;
    return true;
}

// Whether own, one output's own name, leads to any of the other's names.
bool over_any(const FileNames& own, const FileNames* other, int other_count) {
    for (int i = 0; i < other_count; ++i) {
        if (one_file(own, other[i])) return true;
    }
    return false;
}

// A name the two bulletins may share: both go into one combined file.
bool may_share(Output earlier, Output later) {
    return output_row(earlier).shares_a_file_with_bulletins && output_row(later).shares_a_file_with_bulletins;
}

}  // namespace

bool find_output_clash(const RunSettings& settings, OutputClash& clash) {
    auto& names = g_known.outputs;
    int* const counts = g_known.counts;
    for (int i = 0; i < kOutputCount; ++i) {
        counts[i] =
            writes_output(settings, static_cast<Output>(i)) ? names_of(settings, static_cast<Output>(i), names[i]) : 0;
    }
    for (int i = 0; i < kOutputCount; ++i) {
        if (counts[i] > 0 && names_a_device_or_stream(names[i][0].name_as_written)) {
            return refuse(clash, names[i][0], nullptr);
        }
    }
    know_every_name();
    // An output over an input would destroy the league's data or the settings.
    for (int i = 0; i < kOutputCount; ++i) {
        for (int n = 0; n < counts[i]; ++n) {
            if (names_an_input(names[i][n])) return refuse(clash, names[i][n], "an input file");
        }
    }
    for (int later = 1; later < kOutputCount; ++later) {
        for (int earlier = 0; earlier < later; ++earlier) {
            if (counts[later] == 0 || counts[earlier] == 0) continue;
            if (may_share(static_cast<Output>(earlier), static_cast<Output>(later))) continue;
            if (over_any(names[later][0], names[earlier], counts[earlier])) {
                return refuse(clash, names[later][0], output_row(static_cast<Output>(earlier)).refusal_words);
            }
            if (over_any(names[earlier][0], names[later], counts[later])) {
                return refuse(clash, names[earlier][0], output_row(static_cast<Output>(later)).refusal_words);
            }
        }
    }
    // The log that standard output or error appends to: written over, it would end, and the
    // next run's lines would go into the output.
    for (int i = 0; i < kOutputCount; ++i) {
        for (int n = 0; n < counts[i]; ++n) {
            if (names_the_log(names[i][n])) return refuse(clash, names[i][n], "the log");
        }
    }
    return false;
}

const char* find_file_clash(const RunSettings& settings, const char* name_as_written) {
    for (int i = 0; i < kOutputCount; ++i) {
        const auto output = static_cast<Output>(i);
        g_known.counts[i] = writes_output(settings, output) ? names_of(settings, output, g_known.outputs[i]) : 0;
    }
    know_every_name();
    // Compared by its name as written and by where it leads; a name too long to be an output's
    // by where it leads alone.
    static FileNames file;
    file.name[0] = '\0';
    file.name_as_written[0] = '\0';
    if (std::strlen(name_as_written) < sizeof file.name_as_written) append(file.name_as_written, name_as_written, "");
    know_file(name_as_written, file.file);
    if (names_an_input(file)) return "an input file";
    for (int i = 0; i < kOutputCount; ++i) {
        if (over_any(file, g_known.outputs[i], g_known.counts[i])) {
            return output_row(static_cast<Output>(i)).refusal_words;
        }
    }
    return names_the_log(file) ? "the log" : nullptr;
}

}  // namespace quiven
