// The route search on street grids against the graph library's breadth-first search on the same
// grid, in the same run. Every figure is per waypoint the search reaches: a search from one
// corner to the opposite one takes every waypoint of the grid. Prints the medians of 5 runs
// each, the ratio of ours to the library's, and how the larger grid compares with the smaller.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/visitors.hpp>

#include <unistd.h>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "game/city/waypoint.h"
#include "game/city/waypoint_path_builder.h"

namespace {

constexpr int kRepetitions = 5;

benchmark::Counter PerItem(double count) {
    return benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Crossing (x, y) of a side × side grid, streets between horizontal and vertical neighbours.
// Each crossing lists its neighbours east, south, west, north.
struct StreetGrid {
    explicit StreetGrid(int side) {
        waypoints.reserve(static_cast<std::size_t>(side) * side);
        for (int i = 0; i < side * side; ++i)
            waypoints.push_back(
                &engine::GameObject::Create("Crossing").AddComponent<game::Waypoint>());
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                auto& links = waypoints[y * side + x]->Links;
                if (x + 1 < side)
                    links.emplace_back(waypoints[y * side + x + 1]);
                if (y + 1 < side)
                    links.emplace_back(waypoints[(y + 1) * side + x]);
                if (x > 0)
                    links.emplace_back(waypoints[y * side + x - 1]);
                if (y > 0)
                    links.emplace_back(waypoints[(y - 1) * side + x]);
            }
        }
    }
    engine::Engine engine;  // before the objects, which it owns
    std::vector<game::Waypoint*> waypoints;
};

void BM_RouteSearch_Ours(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    StreetGrid grid(side);
    game::WaypointPathBuilder builder;
    game::Waypoint* start = grid.waypoints.front();
    game::Waypoint* finish = grid.waypoints.back();
    for (auto _ : state) {
        auto route = builder.FindPath(start, finish);
        benchmark::DoNotOptimize(route.data());
        if (route.size() != static_cast<std::size_t>(2 * side - 1))
            throw std::logic_error("the route across the grid has the wrong length");
    }
    state.counters["per_waypoint"] = PerItem(static_cast<double>(side) * side);
}

// The first search after the links changed: the copy the search walks is made again from the
// waypoints. One crossing's links are given again as they were, which changes no route.
void BM_RouteSearch_OursAfterAChange(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    StreetGrid grid(side);
    game::WaypointPathBuilder builder;
    game::Waypoint* start = grid.waypoints.front();
    game::Waypoint* finish = grid.waypoints.back();
    const std::vector<engine::Ref<game::Waypoint>> links(start->Links.begin(), start->Links.end());
    for (auto _ : state) {
        start->Links = links;
        auto route = builder.FindPath(start, finish);
        benchmark::DoNotOptimize(route.data());
        if (route.size() != static_cast<std::size_t>(2 * side - 1))
            throw std::logic_error("the route across the grid has the wrong length");
    }
    state.counters["per_waypoint"] = PerItem(static_cast<double>(side) * side);
}

// The library at its best: vertices and edges in vectors, the colour and predecessor maps
// allocated once, the route read back from the predecessors as ours is.
void BM_RouteSearch_Library(benchmark::State& state) {
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;
    const int side = static_cast<int>(state.range(0));
    const std::size_t count = static_cast<std::size_t>(side) * side;
    Graph graph(count);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (x + 1 < side)
                boost::add_edge(y * side + x, y * side + x + 1, graph);
            if (y + 1 < side)
                boost::add_edge(y * side + x, (y + 1) * side + x, graph);
        }
    }
    std::vector<std::size_t> predecessors(count);
    std::vector<boost::default_color_type> colors(count);
    const std::size_t start = 0, finish = count - 1;
    for (auto _ : state) {
        predecessors[start] = start;
        boost::breadth_first_search(
            graph, start,
            boost::visitor(boost::make_bfs_visitor(boost::record_predecessors(
                               predecessors.data(), boost::on_tree_edge())))
                .color_map(boost::make_iterator_property_map(
                    colors.begin(), boost::get(boost::vertex_index, graph))));
        std::vector<std::size_t> route{finish};
        while (route.back() != start)
            route.push_back(predecessors[route.back()]);
        benchmark::DoNotOptimize(route.data());
        if (route.size() != static_cast<std::size_t>(2 * side - 1))
            throw std::logic_error("the route across the grid has the wrong length");
    }
    state.counters["per_waypoint"] = PerItem(static_cast<double>(count));
}

BENCHMARK(BM_RouteSearch_Ours)->Arg(100)->Arg(300)->Repetitions(kRepetitions);
BENCHMARK(BM_RouteSearch_Library)->Arg(100)->Arg(300)->Repetitions(kRepetitions);
BENCHMARK(BM_RouteSearch_OursAfterAChange)->Arg(300)->Repetitions(kRepetitions);

// The console's report, keeping each benchmark's median per waypoint.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the library's own main does.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                if (auto c = run.counters.find("per_waypoint"); c != run.counters.end())
                    medians[run.run_name.function_name + "/" + run.run_name.args] = c->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const double* Find(const std::string& name) const {
        auto it = medians.find(name);
        return it == medians.end() ? nullptr : &it->second;
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    // Repetitions in random order, so that a moment of load on the machine falls on both sides.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double* ours100 = reporter.Find("BM_RouteSearch_Ours/100");
    const double* library100 = reporter.Find("BM_RouteSearch_Library/100");
    const double* ours300 = reporter.Find("BM_RouteSearch_Ours/300");
    const double* library300 = reporter.Find("BM_RouteSearch_Library/300");
    if (!ours100 && !ours300)
        return 0;
    std::printf("\nRoute search per reachable waypoint, medians of %d runs:\n", kRepetitions);
    std::printf("%-9s %12s %12s %18s\n", "grid", "ours (ns)", "library (ns)", "ours / library");
    for (auto [name, ours, library] :
         {std::tuple{"100x100", ours100, library100}, std::tuple{"300x300", ours300, library300}}) {
        if (!ours || !library)
            continue;
        std::printf("%-9s %12.2f %12.2f %18.2f  (goal <= 1)\n", name, *ours * 1e9, *library * 1e9,
                    *ours / *library);
    }
    if (ours100 && ours300)
        std::printf("ours, 300x300 per waypoint / 100x100 per waypoint: %.2f\n",
                    *ours300 / *ours100);
    return 0;
}
