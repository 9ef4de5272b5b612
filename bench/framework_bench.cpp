// The container's lookups and injection.
#include <benchmark/benchmark.h>

#include "framework/container/dependency_container.h"

namespace {

using namespace kelvo;

// Measures fetching one service from a container that holds five, and filling a client with all
// five. Each number N makes Service<N> a separate type, and so a separate registration, though the
// code is the same. Registration happens before the timed loops.
template <int N>
class Service : public IService {
public:
    void Remove() override {}
};

class Client : public IInjectable {
public:
    void Construct(Service<1>* a, Service<2>* b, Service<3>* c, Service<4>* d, Service<5>* e) {
        _a = a;
        _b = b;
        _c = c;
        _d = d;
        _e = e;
    }
    KELVO_CONSTRUCT_METHOD(Construct)

private:
    // Borrowed pointers: the client never deletes them.
    Service<1>* _a = nullptr;
    Service<2>* _b = nullptr;
    Service<3>* _c = nullptr;
    Service<4>* _d = nullptr;
    Service<5>* _e = nullptr;
};

void RegisterFive(DependencyContainer& c) {
    c.RegisterSingle<Service<1>, Service<1>>();
    c.RegisterSingle<Service<2>, Service<2>>();
    c.RegisterSingle<Service<3>, Service<3>>();
    c.RegisterSingle<Service<4>, Service<4>>();
    c.RegisterSingle<Service<5>, Service<5>>();
}

void BM_Single(benchmark::State& state) {
    DependencyContainer container;
    RegisterFive(container);
    for (auto _ : state)
        benchmark::DoNotOptimize(container.Single<Service<3>>());
}
BENCHMARK(BM_Single);

void BM_InjectFiveServices(benchmark::State& state) {
    DependencyContainer container;
    RegisterFive(container);
    Client client;
    for (auto _ : state) {
        // The same client is filled again on each pass, overwriting its five pointers; the clobber
        // that follows keeps those stores from being optimized away.
        container.Inject(client);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_InjectFiveServices);

}  // namespace
