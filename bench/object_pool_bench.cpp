// Taking an object from a pool of 16 and returning it, at play time: every copy has been out
// across a frame already, so it has started and the per-frame lists have settled. The argument
// is the number of plain children under the pooled root. "allocs_per_get_and_return" counts
// global operator new calls during the measured loop. BM_ActivationChange is the same tree
// switched on and off without a pool, to show what the pool itself adds.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "allocation_counter.h"

#include "engine/content/content_library.h"
#include "engine/engine.h"
#include "framework/framework_classes.h"
#include "framework/services/object_pool.h"

namespace {

using namespace engine;

constexpr int kPoolSize = 16;

// A content folder holding Prefabs/Marker: a pooled root with `children` plain children.
class MarkerContent {
public:
    explicit MarkerContent(int children)
        : _root(std::filesystem::temp_directory_path() /
                ("siren-pool-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root / "Resources" / "Prefabs");
        std::string list;
        for (int i = 0; i < children; ++i)
            list += std::string(i ? ", " : "") + "{\"name\": \"Part" + std::to_string(i) + "\"}";
        std::ofstream(_root / "Resources" / "Prefabs" / "Marker.json")
            << R"({"object": {"name": "Marker", "components": [{"class": "PooledObject"}], )"
            << R"("children": [)" << list << "]}}";
        kelvo::RegisterFrameworkClasses(_classes);
        _library.emplace(_root, _classes);
    }
    ~MarkerContent() {
        _library.reset();
        std::filesystem::remove_all(_root);
    }
    TemplateRef<kelvo::PooledObject> Marker() {
        return TemplateRef<kelvo::PooledObject>(_library->LoadTemplate("Prefabs/Marker"));
    }

private:
    std::filesystem::path _root;
    ClassRegistry _classes;
    std::optional<ContentLibrary> _library;
};

void Report(benchmark::State& state, std::size_t allocationsBefore) {
    const std::size_t allocations = bench::AllocationCount() - allocationsBefore;
    state.counters["allocs_per_get_and_return"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_ObjectPoolGetAndReturn(benchmark::State& state) {
    MarkerContent content(static_cast<int>(state.range(0)));
    Engine engine;
    kelvo::ObjectPool pool(content.Marker(), kPoolSize, nullptr);
    std::vector<kelvo::PooledObject*> out;
    for (int i = 0; i < kPoolSize; ++i)
        out.push_back(&pool.GetObject());
    engine.RunFrames(2);
    for (kelvo::PooledObject* obj : out)
        obj->Release();

    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        kelvo::PooledObject& obj = pool.GetObject();
        benchmark::DoNotOptimize(&obj);
        obj.Release();
    }
    Report(state, before);
}
BENCHMARK(BM_ObjectPoolGetAndReturn)->ArgName("children")->Arg(0)->Arg(2);

void BM_ActivationChange(benchmark::State& state) {
    MarkerContent content(static_cast<int>(state.range(0)));
    Engine engine;
    std::vector<GameObject*> copies;
    for (int i = 0; i < kPoolSize; ++i)
        copies.push_back(&content.Marker().Instantiate().GetGameObject());
    engine.RunFrames(2);
    for (GameObject* copy : copies)
        copy->SetActive(false);

    std::size_t next = 0;
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        GameObject& copy = *copies[next];
        next = (next + 1) % copies.size();
        copy.SetActive(true);
        benchmark::DoNotOptimize(&copy);
        copy.SetActive(false);
    }
    Report(state, before);
}
BENCHMARK(BM_ActivationChange)->ArgName("children")->Arg(0)->Arg(2);

}  // namespace
