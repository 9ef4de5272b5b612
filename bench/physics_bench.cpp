// Scene queries: ray casts against a crowd of colliders and projecting points to the screen.
// Budgets: a cast against 1,000 colliders within 20 us; 1,000 projections within 10 us.
#include <benchmark/benchmark.h>

#include "engine/core/random.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/project_settings.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"

namespace {

using namespace engine;

// Boxes and spheres scattered through a city block, turned and scaled; with `groupSize` > 1
// all but the first of each group sit under it, as parts of one building.
void Scatter(int count, int groupSize = 1) {
    RandomGenerator random(7);
    GameObject* parent = nullptr;
    for (int i = 0; i < count; ++i) {
        const bool leader = i % groupSize == 0;
        GameObject& o = GameObject::Create("Thing", leader ? nullptr : parent);
        if (leader)
            parent = &o;
        o.GetTransform().SetPosition(
            {random.Range(-50.0f, 50.0f), random.Range(0.0f, 10.0f), random.Range(-50.0f, 50.0f)});
        o.GetTransform().SetEulerAngles({0, random.Range(0.0f, 360.0f), 0});
        o.GetTransform().SetLocalScale(Vector3::One() * random.Range(0.5f, 2.0f));
        o.SetLayer(i % 4);
        if (i % 2 == 0) {
            o.AddComponent<BoxCollider>().SetSize({random.Range(0.5f, 3.0f), 2, 1});
        } else {
            o.AddComponent<SphereCollider>().SetRadius(random.Range(0.3f, 1.5f));
        }
    }
}

void BM_RaycastAgainst1000Colliders(benchmark::State& state) {
    Engine engine;
    Scatter(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
    engine.RunFrames(1);
    const Ray ray({-60, 5, -60}, {1, 0, 1});
    RaycastHit hit;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Physics::Raycast(ray, LayerMask::kEverything, hit));
        benchmark::DoNotOptimize(hit);
    }
}
// Flat, and nine in ten under a parent.
BENCHMARK(BM_RaycastAgainst1000Colliders)
    ->ArgNames({"group", "colliders"})
    ->Args({1, 1000})
    ->Args({10, 1000})
    ->Unit(benchmark::kMicrosecond);

// The worst case: a tap on the screen after every collider has moved, so every world shape is
// rebuilt: what a frame of everything moving costs the first cast. Budget 120 us.
void BM_RaycastFromScreenAfterEverythingMoved(benchmark::State& state) {
    Engine engine;
    Scatter(1000, 10);
    GameObject& eye = GameObject::Create("Camera");
    eye.GetTransform().SetPosition({0, 40, -60});
    eye.GetTransform().SetEulerAngles({35, 0, 0});
    Camera& camera = eye.AddComponent<Camera>();
    std::vector<Transform*> roots;
    for (GameObject* root : Scenes::ActiveScene().Roots())
        roots.push_back(&root->GetTransform());
    RaycastHit hit;
    float shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shift = -shift + 0.01f;
        for (Transform* t : roots)
            t->Translate({shift, 0, 0});
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            Physics::RaycastFromScreen(camera, {540, 960}, LayerMask::kEverything, hit));
    }
}
BENCHMARK(BM_RaycastFromScreenAfterEverythingMoved)->Unit(benchmark::kMicrosecond);

void BM_Project1000PointsToTheScreen(benchmark::State& state) {
    Engine engine;
    GameObject& eye = GameObject::Create("Camera");
    eye.GetTransform().SetPosition({0, 40, -60});
    eye.GetTransform().SetEulerAngles({35, 10, 0});
    Camera& camera = eye.AddComponent<Camera>();
    RandomGenerator random(3);
    std::vector<Vector3> points(1000);
    for (Vector3& p : points)
        p = {random.Range(-50.0f, 50.0f), random.Range(0.0f, 10.0f), random.Range(-50.0f, 50.0f)};
    for (auto _ : state) {
        for (const Vector3& p : points)
            benchmark::DoNotOptimize(camera.WorldToScreenPoint(p));
    }
}
BENCHMARK(BM_Project1000PointsToTheScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
