// Time of both bulletin passes over a full league (255 nodes of 25 empires, about 2 MB of
// bulletins), against a baseline that reads the same planet records and writes the same
// bytes with stdio and nothing else.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "bulletin/bulletin_document.h"
#include "league/planet_file.h"

namespace {

using namespace quiven;

void put_u32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

struct FullLeague {
    std::filesystem::path directory;
    RunSettings settings{};
    NodeTable nodes{};
    std::int16_t node_count = kNodeTableSize;
    PlanetRecord planet{};
    RunCounters counters{};
    OutputFile bulletin{};

    FullLeague() {
        directory = std::filesystem::temp_directory_path() / ("quiven-benchmark-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(directory / "DATA");
        settings.text_output = true;
        settings.bulletin_format = true;
        std::snprintf(settings.ansi_file_name, sizeof settings.ansi_file_name, "%s/QUIVEN.ANS", directory.c_str());
        std::snprintf(settings.text_file_name, sizeof settings.text_file_name, "%s/QUIVEN.TXT", directory.c_str());

        std::mt19937 random(1994);
        std::string planets;
        for (int k = 0; k < kNodeTableSize; ++k) {
            NodeRecord& node = nodes.entries[k];
            node.number = static_cast<std::int16_t>(k + 1);
            std::snprintf(node.name, sizeof node.name, "Board Number %d of the League", k + 1);
            std::snprintf(node.address, sizeof node.address, "1:%d/%d", 100 + k, k * 7 % 1000);
            std::snprintf(node.city, sizeof node.city, "City %d", k);
            std::snprintf(node.state, sizeof node.state, "OH");
            std::string record(kPlanetRecordSize, '\0');
            for (int slot = 0; slot < kEmpireSlots; ++slot) {
                char name[31];
                const int length = std::snprintf(name, sizeof name, "Empire %c of node %d", 'A' + slot, k + 1);
                record[2 + 31 * static_cast<std::size_t>(slot)] = static_cast<char>(length);
                record.replace(3 + 31 * static_cast<std::size_t>(slot), static_cast<std::size_t>(length), name);
                put_u32(record, 777 + 4 * static_cast<std::size_t>(slot), random() % 50000000u);
                put_u32(record, 877 + 4 * static_cast<std::size_t>(slot), 1 + random() % 5000u);
                put_u32(record, 977 + 4 * static_cast<std::size_t>(slot), random() % 900000000u);
            }
            record[1177] = static_cast<char>(1994 & 0xFF);
            record[1178] = static_cast<char>(1994 >> 8);
            record[1179] = 10;
            record[1181] = 14;
            planets += record;
        }
        std::ofstream(directory / "DATA" / "PLANET.BRE", std::ios::binary) << planets;
    }
    ~FullLeague() {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    void run_both_passes() {
        InputFile planet_file{};
        open_input_file(planet_file, (directory / "DATA" / "PLANET.BRE").c_str(), false);
        const NodeReportContext context{settings, nodes, planet_file, planet, CalendarDate{1994, 10, 16}, false};
        for (OutputPass pass : {OutputPass::ansi, OutputPass::text}) {
            open_bulletin_file(bulletin, pass, settings);
            write_index_section(bulletin, pass, settings, nodes, node_count);
            for (int k = 0; k < kNodeTableSize; ++k) write_node_report(bulletin, pass, context, k, counters);
            close_bulletin_file(bulletin, pass, settings);
        }
        close_input_file(planet_file);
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
        InputFile planet_file{};
        open_input_file(planet_file, (l.directory / "DATA" / "PLANET.BRE").c_str(), false);
        for (const auto* pass : {&ansi, &text}) {
            std::FILE* out = std::fopen(pass == &ansi ? ansi_copy.c_str() : text_copy.c_str(), "wb");
            for (int k = 0; k < kNodeTableSize; ++k) {
                read_planet_record(planet_file, k, l.planet);
                benchmark::DoNotOptimize(l.planet);
            }
            std::fwrite(pass->data(), 1, pass->size(), out);
            std::fclose(out);
        }
        close_input_file(planet_file);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(ansi.size() + text.size()) * state.iterations());
}
BENCHMARK(BM_ReadInputsWriteSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
