/*
 * Runs a city scene on a private engine so that tests can drive the level, its stations and its
 * camera frame by frame. The constructor starts the engine and registers the long-lived services
 * in one container; Load then brings in a scene, adds that scene's services and injects them. The
 * level's outward calls end in test doubles: entering a state records the station, and asking for
 * a level load adds to a counter. Save belongs before Load, and the accessors for level, camera,
 * boosters and upgrades work after it. The current content library is process-wide, so use one
 * world at a time.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>


#include "engine/content/content_library.h"
#include "engine/engine.h"
#include "engine/prefs/key_value_store.h"
#include "engine/scene/scene.h"
#include "framework/boot/game.h"
#include "framework/container/dependency_container.h"
#include "framework/injection/mono_dependency_injector.h"
#include "framework/services/audio_player.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/resource_provider.h"
#include "framework/services/touch_input_service.h"
#include "framework/state_machine/game_state_machine.h"
#include "game/city/camera_controller.h"
#include "game/city/district.h"
#include "game/city/game_factory.h"
#include "game/city/gameplay_states.h"
#include "game/city/level.h"
#include "game/city/move_by_waypoints.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "game/city/waypoint.h"
#include "game/city/waypoint_path_builder.h"
#include "game/data/progress_service.h"
#include "game/data/static_data_provider.h"
#include "game/economy/booster_house.h"
#include "game/economy/booster_service.h"
#include "game/economy/global_upgrade_service.h"
#include "support/app_classes.h"

namespace game::testing {

// Records where the level sends the game instead of running the station-opening state.
class RecordingOpenPoliceStationState : public OpenPoliceStationState {
public:
    void Enter(PoliceStation* policeStation) override { entered.push_back(policeStation); }
    void Exit() override {}
    // Stations in order of entry, repeats included. The pointers do not own; the stations go away
    // with the engine.
    std::vector<PoliceStation*> entered;
};

// Has a single state and keeps no track of transitions, so CurrentState is null even after an
// Enter. Tests read the outcome from openState.entered.
class RecordingStateMachine : public kelvo::IGameStateMachine, public kelvo::IService {
public:
    void Enter(kelvo::AGameStateSimple&) override {}
    kelvo::AGameState* CurrentState() const override { return nullptr; }
    void Remove() override {}
    RecordingOpenPoliceStationState openState;

protected:
    // The requested type is ignored: every lookup yields openState, so only requests for
    // OpenPoliceStationState get an object of the type they name.
    kelvo::AGameState& Lookup(const std::type_info&) override { return openState; }
    // Runs the entry callback at once and exits no earlier state, so an entry is recorded before
    // the caller's Enter returns.
    void Switch(kelvo::AGameState&, const std::function<void()>& enter) override { enter(); }
};

// Leaves the scene as it is when a level load is asked for; `loads` tells how often that happened.
// Its state machine is null because the level receives one directly through Construct.
class CountingGame : public kelvo::IGame {
public:
    explicit CountingGame(kelvo::IDependencyContainer* container) : _container(container) {}
    kelvo::IDependencyContainer* DependencyContainer() const override { return _container; }
    kelvo::IGameStateMachine* GameStateMachine() const override { return nullptr; }
    void LoadCurrentLevel() override { ++loads; }
    int loads = 0;

private:
    kelvo::IDependencyContainer* _container;
};

// A city scene of tests/data/city, loaded and composed as a level scene is: the process's
// services, then the scene's in their fixed order, then the scene's injector. There are no
// world popups, missions or mission manager here: the city's own behaviour is what is looked
// at, and cars stay idle. A fresh in-memory save per world; frames at `frameTime`.
class CityWorld {
public:
    explicit CityWorld(double frameTime = 1.0 / 91.0) {
        // Set before the engine exists, so that whatever loads content from here on finds this
        // library.
        engine::ContentLibrary::SetCurrent(&library);
        engine::EngineOptions options;
        options.fixedDeltaTime = frameTime;
        engine = std::make_unique<engine::Engine>(options);
        library.RegisterScenes(engine->GetScenes());
        auto& runnerObject = engine::GameObject::Create("CoroutineRunner");
        runner = &runnerObject.AddComponent<kelvo::CoroutineRunner>();
        // The container and the level hold a plain pointer to the runner, so its object has to
        // survive the scene change in Load.
        engine::GameObject::KeepAcrossSceneLoads(runnerObject);
        container.RegisterSingle<kelvo::IDependencyContainer>(&container);
        container.RegisterSingle<kelvo::ICoroutineRunner>(runner);
        container.RegisterSingle<kelvo::IResourceProvider>(
            std::make_shared<kelvo::ResourceProvider>());
        container.RegisterSingle<StaticDataProvider, StaticDataProvider>();
        // Needs the StaticDataProvider registered just above, and works on this world's own store,
        // so no progress leaks between tests.
        container.RegisterSingle<ProgressService>(std::make_shared<ProgressService>(
            container.Single<StaticDataProvider>(), *store));
        container.RegisterSingle<GameFactory, GameFactory>();
        container.RegisterSingle<kelvo::IGameStateMachine>(states);
    }
    ~CityWorld() {
        // Takes out what Load registered while the engine still runs, because the level, the touch
        // input and the camera controller are scene objects that end with it.
        for (auto key : {kelvo::KeyOf<BoosterService>(), kelvo::KeyOf<GlobalUpgradeService>(),
                         kelvo::KeyOf<Level>(), kelvo::KeyOf<WaypointPathBuilder>(),
                         kelvo::KeyOf<kelvo::TouchInputService>(),
                         kelvo::KeyOf<CameraController>()}) {
            container.RemoveSingle(key);
        }
        // Reset by hand, ahead of the members, so the container, states and game that the level
        // points to outlive the scene.
        engine.reset();
        // Comes after the engine is gone and before `library` is destroyed, so the process-wide
        // pointer never outlives its target.
        engine::ContentLibrary::SetCurrent(nullptr);
    }

    // What the save holds before the scene loads.
    void Save(const std::function<void(ProgressService&)>& write) {
        // Writes through a second, short-lived service on the same store, as an earlier session
        // would; the registered service is then initialised again to take up the result.
        ProgressService earlier(container.Single<StaticDataProvider>(), *store);
        write(earlier);
        Progress().InitializeData();
    }

    // Loads the scene and registers and injects its services; Initialize is left to the test.
    Level& Load(const std::string& scene = "City") {
        const auto load = engine::Scenes::LoadAsync(scene);
        // Loading advances with the engine's frames, so the loop has to run them; waiting without
        // frames would never end.
        while (!load->IsDone())
            engine->RunFrames(1);
        if (!load->Error().empty())
            throw std::runtime_error(load->Error());
        level = engine::Scenes::FindObjectOfType<Level>(true);
        // Both services come before Construct, which takes the upgrade service from the container.
        // The level is registered only once it has been constructed.
        container.RegisterSingle<BoosterService, BoosterService>();
        container.RegisterSingle<GlobalUpgradeService, GlobalUpgradeService>();
        level->Construct(&Progress(), container.Single<GlobalUpgradeService>(), states.get(),
                         runner, &game, container.Single<GameFactory>());
        container.RegisterSingle<Level>(level);
        container.RegisterSingle<WaypointPathBuilder, WaypointPathBuilder>();
        container.RegisterSingle<kelvo::TouchInputService>(
            engine::Scenes::FindObjectOfType<kelvo::TouchInputService>(true));
        container.RegisterSingle<CameraController>(
            engine::Scenes::FindObjectOfType<CameraController>(true));
        // Injection goes last: an injector may ask for any of the services registered above.
        for (auto* injector :
             engine::SceneManager::Current().FindObjectsOfType<kelvo::MonoDependencyInjector>(true))
            container.Inject(*injector);
        return *level;
    }

    ProgressService& Progress() { return *container.Single<ProgressService>(); }
    // Valid only after Load, since `level` is null until then.
    District& DistrictAt(std::size_t i) { return *level->Districts.at(i); }
    PoliceStation& StationAt(std::size_t i) { return *DistrictAt(i).PoliceStation; }
    CameraController& Camera() { return *container.Single<CameraController>(); }
    BoosterService& Boosters() { return *container.Single<BoosterService>(); }
    GlobalUpgradeService& Upgrades() { return *container.Single<GlobalUpgradeService>(); }
    template <typename T>
    T* Asset(std::string_view path) {
        return library.Load<T>(path);
    }
    void RunFrames(std::int64_t n) { engine->RunFrames(n); }
    std::int64_t Advance(double seconds) { return engine->Advance(seconds); }

    // Declared first and so destroyed last: engine and services may refer to its content until
    // they are gone.
    engine::ContentLibrary library{std::string(SIREN_TEST_DATA_DIR) + "/city",
                                   siren::testing::AppClasses()};
    // Declared before the container, so it outlives the ProgressService that works on it.
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::Engine> engine;
    kelvo::DependencyContainer container;
    std::shared_ptr<RecordingStateMachine> states = std::make_shared<RecordingStateMachine>();
    CountingGame game{&container};
    kelvo::CoroutineRunner* runner = nullptr;
    Level* level = nullptr;
};

}  // namespace game::testing
