// Time of both bulletin passes, and of the web page's pass, over a full league (255 nodes of 25
// empires, about 2 MB of bulletins), each against a baseline that reads the same inputs and
// writes the same bytes with stdio and nothing else.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "bulletin/bulletin_document.h"
#include "bulletin/html_page_file.h"
#include "league/night.h"
#include "league/node_list.h"
#include "league/planet_file.h"
#include "testing/league_fixture.h"

namespace {

using namespace quiven;

// The league's data is a day old, so the headers take the current-date form.
constexpr CalendarDate kToday{2026, 12, 21};

// tmpfs where there is one, so that a flush to the disk costs nothing and the time is the
// program's own.
std::filesystem::path memory_backed_directory() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// The night as a run reads it, once, at its start: its node list read once for all runs, its
// planet file read and listed each run.
Night night;

void read_planets(const std::filesystem::path& directory) {
    InputFile file;
    if (!open_input_file(file, (directory / "DATA" / "PLANET.BRE").c_str(), false) ||
        !load_planet_file(file, night.planets)) {
        std::abort();
    }
    close_input_file(file);
    night.date = kToday;
    list_night_nodes(night);
}

struct FullLeague {
    std::filesystem::path directory;
    RunSettings settings{};
    OutputFile bulletin{};

    FullLeague() {
        directory = memory_backed_directory() / ("quiven-benchmark-" + std::to_string(std::random_device{}()));
        testing::write_league(directory.string(), testing::full_league(2026, 12, 20));
        settings.text_output() = true;
        settings.bulletin_format = true;
        std::snprintf(settings.ansi_file_name(), sizeof settings.ansi_file_name(), "%s/QUIVEN.ANS", directory.c_str());
        std::snprintf(settings.text_file_name(), sizeof settings.text_file_name(), "%s/QUIVEN.TXT", directory.c_str());
        // Files are found and created by their names as written.
        std::memcpy(settings.ansi_file_name_as_written(), settings.ansi_file_name(), sizeof settings.ansi_file_name());
        std::memcpy(settings.text_file_name_as_written(), settings.text_file_name(), sizeof settings.text_file_name());
        InputFile node_list{};
        if (!open_input_file(node_list, (directory / "BRNODES.DAT").c_str(), true)) std::abort();
        load_node_list(node_list, night.table);
        close_input_file(node_list);
    }
    ~FullLeague() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    void run_both_passes() {
        read_planets(directory);
        const NodeReportContext context{settings, night, nullptr};
        for (OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
            if (!open_bulletin_file(bulletin, pass, settings)) std::abort();
            write_index_section(bulletin, pass, settings, night);
            for (int n = 0; n < night.node_count; ++n) write_node_report(bulletin, pass, context, n);
            if (!close_bulletin_file(bulletin, pass, settings)) std::abort();
        }
    }

    std::string contents(const char* name) const {
        std::ifstream in(directory / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};

FullLeague& league() {
    static FullLeague the_league;
    return the_league;
}

void BM_BothBulletinPasses(benchmark::State& state) {
    FullLeague& l = league();
    for (auto _ : state) l.run_both_passes();
    const auto bytes = l.contents("QUIVEN.ANS").size() + l.contents("QUIVEN.TXT").size();
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["bulletin_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BothBulletinPasses)->Unit(benchmark::kMillisecond);

// The same planet reads, and the same bytes written in one go per file.
void BM_ReadInputsWriteSameBytes(benchmark::State& state) {
    FullLeague& l = league();
    l.run_both_passes();
    const std::string ansi = l.contents("QUIVEN.ANS");
    const std::string text = l.contents("QUIVEN.TXT");
    const std::string ansi_copy = (l.directory / "COPY.ANS").string();
    const std::string text_copy = (l.directory / "COPY.TXT").string();
    for (auto _ : state) {
        read_planets(l.directory);
        for (const auto* pass : {&ansi, &text}) {
            std::FILE* out = std::fopen(pass == &ansi ? ansi_copy.c_str() : text_copy.c_str(), "wb");
            for (int k = 0; k < kNodeTableSize; ++k) {
                benchmark::DoNotOptimize(planet_record(night.planets, k));
            }
            std::fwrite(pass->data(), 1, pass->size(), out);
            std::fclose(out);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(ansi.size() + text.size()) * state.iterations());
}
BENCHMARK(BM_ReadInputsWriteSameBytes)->Unit(benchmark::kMillisecond);

// The web page as the program's third pass writes it.
constexpr char kBoardName[] = "The Benchmark Board";
OutputFile page_file;
OutputFile section_memory;

void BM_HtmlPagePass(benchmark::State& state) {
    FullLeague& l = league();
    RunSettings settings = l.settings;
    std::snprintf(settings.html_file_name(), sizeof settings.html_file_name(), "%s/QUIVEN.HTM", l.directory.c_str());
    for (auto _ : state) {
        read_planets(l.directory);
        night.home = 0;
        const NodeReportContext context{settings, night, nullptr};
        if (!output_create(page_file, settings.html_file_name())) std::abort();
        write_html_page(page_file, section_memory, context, kBoardName, sizeof kBoardName - 1);
        if (!output_close(page_file, true)) std::abort();
    }
    const auto bytes = l.contents("QUIVEN.HTM").size();
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters["page_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_HtmlPagePass)->Unit(benchmark::kMillisecond);

// The page's baseline: the same planet reads, and the same page written in one go.
void BM_ReadInputsWriteSamePageBytes(benchmark::State& state) {
    FullLeague& l = league();
    const std::string page = l.contents("QUIVEN.HTM");
    if (page.empty()) std::abort();  // BM_HtmlPagePass runs first and writes it
    const std::string page_copy = (l.directory / "COPY.HTM").string();
    for (auto _ : state) {
        read_planets(l.directory);
        std::FILE* out = std::fopen(page_copy.c_str(), "wb");
        for (int k = 0; k < kNodeTableSize; ++k) {
            benchmark::DoNotOptimize(planet_record(night.planets, k));
        }
        std::fwrite(page.data(), 1, page.size(), out);
        std::fclose(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(page.size()) * state.iterations());
}
BENCHMARK(BM_ReadInputsWriteSamePageBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
