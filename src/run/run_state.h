// The run's process-wide records, alive for the whole run.
#pragma once

#include <cstdint>

#include "bulletin/output_pass.h"
#include "league/node_table.h"
#include "league/planet_record.h"
#include "platform/dos_file.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "run/host_identity.h"
#include "run/run_counters.h"
#include "run/run_settings.h"

namespace quiven {

struct RunState {
    RunSettings settings;
    NodeTable nodes;
    RunCounters counters;
    HostIdentity host;
    PlanetRecord planet;
    InputFile planet_file;
    OutputFile bulletin_file;
    OutputPass current_pass;
    CalendarDate today;
    std::uint16_t home_node;
    bool slow_mode;
};

// The one run of the process; zero-filled at start like the rest of static storage.
extern RunState the_run;

}  // namespace quiven
