#include "game/city/waypoint_path_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/test_world.h"
#include "game/city/waypoint.h"

namespace game {
namespace {

using Route = std::vector<Waypoint*>;

Route Plain(const std::vector<engine::Ref<Waypoint>>& route) {
    Route out;
    for (const auto& w : route)
        out.push_back(w.Get());
    return out;
}

std::string Names(const Route& route) {
    std::string out;
    for (const Waypoint* w : route)
        out += (out.empty() ? "" : ",") + (w ? w->GetGameObject().Name() : std::string("-"));
    return out;
}

// The reference the fast search is held to: a literal breadth-first search that queues a
// waypoint again for every link that meets it before it is numbered. Exponential in the number
// of shortest routes, and loops for ever on some one-way links: only for small graphs with
// mutual links.
class LiteralSearch {
public:
    void Fill(Waypoint* start) {
        _checked.clear();
        std::deque<Waypoint*> queue{start};
        int i = 0;
        while (!queue.empty()) {
            Waypoint* h = queue.front();
            for (const auto& link : h->Links) {
                if (!_checked.contains(link.Get()))
                    queue.push_back(link.Get());
            }
            if (!_checked.contains(h))
                _checked[h] = i;
            queue.pop_front();
            ++i;
        }
    }

    Route WalkBack(Waypoint* finish) const {
        if (!_checked.contains(finish))
            return {};
        Route route{finish};
        while (_checked.at(route.back()) > 0) {
            Waypoint* best = nullptr;
            for (const auto& link : route.back()->Links) {
                if (!best || _checked.at(link.Get()) < _checked.at(best))
                    best = link.Get();
            }
            route.push_back(best);
        }
        return {route.rbegin(), route.rend()};
    }

private:
    std::map<Waypoint*, int> _checked;
};

// The search as it was before it walked a copy of the network: straight over the waypoints,
// each queued once and numbered by its place in the queue, stopping when the finish is taken.
// Reads the links afresh every time, so it is what the copy must agree with after any change.
Route HeapSearch(Waypoint* start, Waypoint* finish) {
    if (!start || !finish)
        return {};
    std::unordered_map<const Waypoint*, int> number{{start, 0}};
    std::vector<Waypoint*> queue{start};
    bool reached = false;
    for (std::size_t head = 0; head < queue.size(); ++head) {
        Waypoint* h = queue[head];
        if (h == finish) {
            reached = true;
            break;
        }
        for (const auto& link : h->Links) {
            Waypoint* next = link.Get();
            if (!next || number.contains(next))
                continue;
            number[next] = static_cast<int>(queue.size());
            queue.push_back(next);
        }
    }
    if (!reached)
        return {};
    Route route{finish};
    while (number.at(route.back()) > 0) {
        Waypoint* best = nullptr;
        int bestNumber = number.at(route.back());
        for (const auto& link : route.back()->Links) {
            auto it = number.find(link.Get());
            if (link.Get() && it != number.end() && it->second < bestNumber) {
                best = link.Get();
                bestNumber = it->second;
            }
        }
        if (!best)
            return {};
        route.push_back(best);
    }
    return {route.rbegin(), route.rend()};
}

// Links in a random order, through the one way to change them.
void Shuffle(Waypoint* w, std::mt19937& random) {
    std::vector<engine::Ref<Waypoint>> links(w->Links.begin(), w->Links.end());
    std::shuffle(links.begin(), links.end(), random);
    w->Links = links;
}

class RouteSearch : public ::testing::Test {
protected:
    Waypoint* Make(const std::string& name) {
        return &engine::GameObject::Create(name).AddComponent<Waypoint>();
    }
    static void Link(Waypoint* a, Waypoint* b) {
        a->Links.emplace_back(b);
        b->Links.emplace_back(a);
    }
    Route Find(Waypoint* start, Waypoint* finish) { return Plain(builder.FindPath(start, finish)); }
    // S-B-F is the short way, S-C-D-F the long one.
    struct TwoWays {
        Waypoint *s, *b, *c, *d, *f;
    };
    TwoWays MakeTwoWays() {
        const TwoWays w{Make("S"), Make("B"), Make("C"), Make("D"), Make("F")};
        Link(w.s, w.b);
        Link(w.b, w.f);
        Link(w.s, w.c);
        Link(w.c, w.d);
        Link(w.d, w.f);
        return w;
    }

    engine::testing::TestWorld world;
    WaypointPathBuilder builder;
};

TEST_F(RouteSearch, FewestHopsAndTheEarliestReachedNeighbourOnTheWayBack) {
    // A chain A-B-C-D closed by a link A-D.
    Waypoint* a = Make("A");
    Waypoint* b = Make("B");
    Waypoint* c = Make("C");
    Waypoint* d = Make("D");
    Waypoint* lone = Make("Lone");
    Link(a, b);
    Link(b, c);
    Link(c, d);
    Link(a, d);
    struct Case {
        const char* what;
        Waypoint* start;
        Waypoint* finish;
        std::vector<Waypoint*> bLinks;  // the order B tries its neighbours in
        Route route;
    };
    const Case cases[] = {
        {"the closing link is one hop", a, d, {a, c}, {a, d}},
        {"B reaches A first", b, d, {a, c}, {b, a, d}},
        {"B reaches C first", b, d, {c, a}, {b, c, d}},
        {"D reached C before A", d, b, {a, c}, {d, c, b}},
        {"start is the finish", c, c, {a, c}, {c}},
        {"a waypoint without links is its own route", lone, lone, {a, c}, {lone}},
        {"unreachable", a, lone, {a, c}, {}},
        {"from a waypoint without links", lone, a, {a, c}, {}},
        {"no finish", a, nullptr, {a, c}, {}},
        {"no start", nullptr, a, {a, c}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        b->Links.assign(k.bLinks.begin(), k.bLinks.end());
        EXPECT_EQ(Names(Find(k.start, k.finish)), Names(k.route));
    }
}

TEST_F(RouteSearch, BrokenLinksGiveNoRouteInsteadOfLooping) {
    Waypoint* s = Make("S");
    Waypoint* a = Make("A");
    Waypoint* f = Make("F");
    Waypoint* g = Make("G");
    Link(s, a);
    struct Case {
        const char* what;
        std::vector<Waypoint*> aLinks, fLinks, gLinks;
        Route route;
    };
    const Case cases[] = {
        // A lists F, F does not list A: walking back, F has no neighbour nearer the start.
        {"a one-way link into a waypoint without links", {s, f}, {}, {}, {}},
        // F and G only know each other, each numbered after the other's...
        {"a one-way link into a pair", {s, f}, {g}, {f}, {}},
        {"an empty link is skipped", {nullptr, s, f}, {a}, {}, {s, a, f}},
        // ...while a one-way link out of the finish is never needed on the way back.
        {"a one-way link out of the finish", {s, f}, {a, g}, {}, {s, a, f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        a->Links.assign(k.aLinks.begin(), k.aLinks.end());
        f->Links.assign(k.fLinks.begin(), k.fLinks.end());
        g->Links.assign(k.gLinks.begin(), k.gLinks.end());
        EXPECT_EQ(Names(Find(s, f)), Names(k.route));
    }
}

TEST_F(RouteSearch, DrivesAroundADestroyedWaypoint) {
    const auto [s, b, c, d, f] = MakeTwoWays();
    EXPECT_EQ(Names(Find(s, f)), "S,B,F");
    engine::GameObject::Destroy(b->GetGameObject());
    world.RunFrames(1);
    EXPECT_EQ(Names(Find(s, f)), "S,C,D,F");
    EXPECT_EQ(Names(Find(f, s)), "F,D,C,S");
}

TEST_F(RouteSearch, MatchesTheLiteralSearchOnRandomGraphs) {
    // Graphs of up to 9 waypoints with mutual links in random order, now and then a link to
    // itself or a link listed twice, often in several pieces.
    constexpr int kMaxWaypoints = 9;
    std::vector<Waypoint*> pool;
    for (int i = 0; i < kMaxWaypoints; ++i)
        pool.push_back(Make("W" + std::to_string(i)));
    std::mt19937 random(20261224);
    LiteralSearch literal;
    for (int graph = 0; graph < 3000; ++graph) {
        const int n = std::uniform_int_distribution<int>(1, kMaxWaypoints)(random);
        const double density = std::uniform_real_distribution<double>(0.1, 0.7)(random);
        std::bernoulli_distribution linked(density), rare(0.03);
        for (Waypoint* w : pool)
            w->Links.clear();
        for (int i = 0; i < n; ++i) {
            if (rare(random))
                pool[i]->Links.emplace_back(pool[i]);
            for (int j = i + 1; j < n; ++j) {
                if (linked(random)) {
                    Link(pool[i], pool[j]);
                    if (rare(random))
                        Link(pool[i], pool[j]);
                }
            }
        }
        for (int i = 0; i < n; ++i)
            Shuffle(pool[i], random);
        for (int start = 0; start < n; ++start) {
            literal.Fill(pool[start]);
            for (int finish = 0; finish < n; ++finish) {
                SCOPED_TRACE(::testing::Message()
                             << "graph " << graph << " from W" << start << " to W" << finish);
                ASSERT_EQ(Names(Find(pool[start], pool[finish])),
                          Names(literal.WalkBack(pool[finish])));
            }
        }
    }
}

TEST_F(RouteSearch, MatchesTheLiteralSearchOnAStreetGrid) {
    // Every street crossing has equally short routes by the hundred; the links' order decides.
    constexpr int kSide = 6;
    std::vector<Waypoint*> grid;
    for (int i = 0; i < kSide * kSide; ++i)
        grid.push_back(Make("X" + std::to_string(i % kSide) + "Y" + std::to_string(i / kSide)));
    std::mt19937 random(7);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (x + 1 < kSide)
                Link(grid[y * kSide + x], grid[y * kSide + x + 1]);
            if (y + 1 < kSide)
                Link(grid[y * kSide + x], grid[(y + 1) * kSide + x]);
        }
    }
    for (Waypoint* w : grid)
        Shuffle(w, random);
    LiteralSearch literal;
    for (int start : {0, kSide * kSide - 1, kSide * (kSide / 2) + kSide / 2}) {
        literal.Fill(grid[start]);
        for (Waypoint* finish : grid) {
            SCOPED_TRACE(grid[start]->GetGameObject().Name() + " to " +
                         finish->GetGameObject().Name());
            ASSERT_EQ(Names(Find(grid[start], finish)), Names(literal.WalkBack(finish)));
        }
    }
}

// Searches in its OnDestroy, as a car might whose mission goes away with a street, and notes
// the names on the route: its waypoints may be gone by the time they are looked at.
class SearchingOnDestroy : public engine::Component {
public:
    SearchingOnDestroy(WaypointPathBuilder& builder, Waypoint* from, Waypoint* to,
                       std::string& found)
        : _builder(builder), _from(from), _to(to), _found(found) {}

protected:
    void OnDestroy() override { _found = Names(Plain(_builder.FindPath(_from, _to))); }

private:
    WaypointPathBuilder& _builder;
    Waypoint* _from;
    Waypoint* _to;
    std::string& _found;
};

TEST_F(RouteSearch, NoStaleRouteFromASearchWhileAWaypointIsBeingDestroyed) {
    // A waypoint's links read empty only once its handle ends, after every OnDestroy of its
    // object and before it is freed; a search may run on either side of that.
    struct Case {
        const char* what;
        bool searchOnTheWaypointsObject;  // else on an object destroyed right after it
        const char* routeDuringDestruction;
    };
    const Case cases[] = {
        {"searching before its handle ends", true, "S,B,F"},
        {"searching after its handle ends, before it is freed", false, "S,C,D,F"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        WaypointPathBuilder fresh;
        const auto [s, b, c, d, f] = MakeTwoWays();
        ASSERT_EQ(Names(Plain(fresh.FindPath(s, f))), "S,B,F");
        std::string during;
        engine::GameObject& searcher = k.searchOnTheWaypointsObject
                                           ? b->GetGameObject()
                                           : engine::GameObject::Create("Searcher");
        searcher.AddComponent<SearchingOnDestroy>(fresh, s, f, during);
        engine::GameObject::Destroy(b->GetGameObject());
        if (!k.searchOnTheWaypointsObject)
            engine::GameObject::Destroy(searcher);
        world.RunFrames(1);
        EXPECT_EQ(during, k.routeDuringDestruction);
        EXPECT_EQ(Names(Plain(fresh.FindPath(s, f))), "S,C,D,F");
    }
}

TEST_F(RouteSearch, MatchesTheHeapSearchWhileTheStreetsChange) {
    // One builder over seeded random graphs of up to 16 waypoints in up to 3 pieces, links in
    // random order (ties), now and then listed twice, to itself or one way. Between rounds of
    // searches the streets change in each way content and play can change them, and the next
    // round must see the change.
    constexpr int kWaypoints = 16;
    std::mt19937 random(20260314);
    auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(random); };
    int made = 0;
    auto make = [&] { return Make("W" + std::to_string(made++)); };
    std::vector<Waypoint*> pool;
    for (int i = 0; i < kWaypoints; ++i)
        pool.push_back(make());
    auto linkAtRandom = [&](Waypoint* a, Waypoint* b) {
        if (chance(0.05)) {
            a->Links.emplace_back(b);  // one way
            return;
        }
        Link(a, b);
        if (chance(0.03))
            Link(a, b);
    };
    enum Change { kAdd, kRemove, kReorder, kClear, kReplaceList, kDestroy, kUnlockOrHide, kCount };
    for (int graph = 0; graph < 300; ++graph) {
        const int pieces = 1 + below(3);
        const double density = std::uniform_real_distribution<double>(0.15, 0.6)(random);
        for (Waypoint* w : pool)
            w->Links.clear();
        for (int i = 0; i < kWaypoints; ++i) {
            if (chance(0.03))
                pool[i]->Links.emplace_back(pool[i]);
            for (int j = i + 1; j < kWaypoints; ++j) {
                if (i % pieces == j % pieces && chance(density))
                    linkAtRandom(pool[i], pool[j]);
            }
        }
        for (Waypoint* w : pool)
            Shuffle(w, random);
        for (int round = 0; round < 8; ++round) {
            for (int search = 0; search < 40; ++search) {
                Waypoint* start = pool[below(kWaypoints)];
                Waypoint* finish = pool[below(kWaypoints)];
                SCOPED_TRACE(::testing::Message()
                             << "graph " << graph << ", round " << round << ", " << Names({start})
                             << " to " << Names({finish}));
                ASSERT_EQ(Names(Find(start, finish)), Names(HeapSearch(start, finish)));
            }
            Waypoint* w = pool[below(kWaypoints)];
            switch (below(kCount)) {
                case kAdd:
                    linkAtRandom(w, pool[below(kWaypoints)]);
                    break;
                case kRemove:
                    if (!w->Links.empty()) {
                        std::vector<engine::Ref<Waypoint>> links(w->Links.begin(), w->Links.end());
                        links.erase(links.begin() + below(static_cast<int>(links.size())));
                        w->Links.assign(links.begin(), links.end());
                    }
                    break;
                case kReorder:
                    Shuffle(w, random);
                    break;
                case kClear:
                    w->Links.clear();
                    break;
                case kReplaceList:
                    w->Links = std::vector<engine::Ref<Waypoint>>{pool[below(kWaypoints)],
                                                                  pool[below(kWaypoints)]};
                    break;
                case kDestroy: {
                    // The others keep their links to it, which read empty once the frame ends.
                    // Its replacement, without links until a later change adds some, may take
                    // its handle's slot.
                    engine::GameObject::Destroy(w->GetGameObject());
                    world.RunFrames(1);
                    std::replace(pool.begin(), pool.end(), w, make());
                    break;
                }
                case kUnlockOrHide:
                    // What unlocking a district does to its waypoints and its locked look;
                    // driving ignores both.
                    w->SetUnlocked(!w->Unlocked());
                    w->GetGameObject().SetActive(!w->GetGameObject().ActiveSelf());
                    break;
            }
        }
        for (Waypoint* w : pool)
            w->GetGameObject().SetActive(true);
    }
}

}  // namespace
}  // namespace game
