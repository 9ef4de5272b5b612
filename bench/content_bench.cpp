// Loading content: 1 MB of data-asset JSON into assets, through a fresh library each time.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/content/content_library.h"

namespace {

using namespace engine;

// Measures how fast JSON files on disk become typed assets. WriteContent fills a temporary folder
// with station files once, then each iteration opens a ContentLibrary on that folder and calls
// LoadAll on Stations. The names in DeclareFields and the class name given to the registry are
// spelled again in the JSON text, so a rename has to be made in both places.
struct Tier {
    int Level = 0;
    float Multiplier = 1;
    std::string Label;
    static void DeclareFields(auto& f) {
        f.Add("Level", &Tier::Level)
            .Add("Multiplier", &Tier::Multiplier)
            .Add("Label", &Tier::Label);
    }
};

class StationConfig : public Asset {
public:
    std::string Title;
    int Cars = 0;
    float Speed = 0;
    bool Unlocked = false;
    Vector3 Position;
    Color Tint;
    std::vector<Tier> Tiers;
    StationConfig* Next = nullptr;
    static void DeclareFields(auto& f) {
        f.Add("Title", &StationConfig::Title)
            .Add("Cars", &StationConfig::Cars)
            .Add("Speed", &StationConfig::Speed)
            .Add("Unlocked", &StationConfig::Unlocked)
            .Add("Position", &StationConfig::Position)
            .Add("Tint", &StationConfig::Tint)
            .Add("Tiers", &StationConfig::Tiers)
            .Add("Next", &StationConfig::Next);
    }
};

// Writes stations until the folder holds about `bytes` of JSON; returns the byte count.
std::size_t WriteContent(const std::filesystem::path& root, std::size_t bytes) {
    std::filesystem::create_directories(root / "Resources" / "Stations");
    std::size_t written = 0;
    // The total is checked before each file, so the last one may run past `bytes`; that is why the
    // true size is returned for the throughput figure.
    for (int i = 0; written < bytes; ++i) {
        std::string text = "{\n  \"class\": \"StationConfig\",\n  \"fields\": {\n";
        text += "    \"Title\": \"Station number " + std::to_string(i) + "\",\n";
        text +=
            "    \"Cars\": " + std::to_string(i % 7) + ", \"Speed\": 12.5, \"Unlocked\": true,\n";
        text +=
            "    \"Position\": [" + std::to_string(i) + ".25, 0, -3.5], \"Tint\": \"#FF8E17\",\n";
        text += "    \"Tiers\": [";
        for (int t = 0; t < 8; ++t) {
            text += std::string(t ? ", " : "") + "{\"Level\": " + std::to_string(t) +
                    ", \"Multiplier\": 1.15, \"Label\": \"Tier " + std::to_string(t) + "\"}";
        }
        // Station 0 has a null link; each later station names station 0, so the links never form a
        // long chain.
        text +=
            "],\n    \"Next\": " + (i > 0 ? std::string("\"Stations/S0\"") : std::string("null")) +
            "\n  }\n}\n";
        std::ofstream(root / "Resources" / "Stations" / ("S" + std::to_string(i) + ".json"))
            << text;
        written += text.size();
    }
    return written;
}

void BM_LoadOneMegabyteOfAssets(benchmark::State& state) {
    ClassRegistry classes;
    classes.AddAsset<StationConfig>("StationConfig");
    // The process id keeps two runs at the same time out of each other's folder. Clearing it first
    // drops files left under a reused id, which would otherwise sit among the new ones.
    const auto root = std::filesystem::temp_directory_path() /
                      ("siren-content-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const std::size_t bytes = WriteContent(root, 1 << 20);
    std::size_t count = 0;
    for (auto _ : state) {
        // Built and destroyed inside the timed loop, so both costs are part of the figure.
        ContentLibrary library(root, classes);
        count = library.LoadAll<StationConfig>("Stations").size();
        benchmark::DoNotOptimize(count);
    }
    state.counters["assets"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_LoadOneMegabyteOfAssets)->Unit(benchmark::kMillisecond);

}  // namespace
