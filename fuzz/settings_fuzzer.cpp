// RESOURCE.DAT as any bytes: the settings reader keeps every file name within its field and
// never runs past a line.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_input.h"
#include "run/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quiven;
    fuzzing::MemoryInput input(data, size, false);
    RunSettings settings;
    load_settings(input.file(), settings);
    fuzzing::require_terminated(settings.ansi_file_name());
    fuzzing::require_terminated(settings.text_file_name());
    fuzzing::require_terminated(settings.last_column_heading);
    settings_refusal(settings);
    return 0;
}
