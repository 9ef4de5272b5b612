#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/engine.h"
#include "engine/prefs/key_value_store.h"
#include "framework/boot/game.h"
#include "framework/container/dependency_container.h"
#include "framework/services/audio_player.h"
#include "framework/services/object_pool_service.h"
#include "framework/services/resource_provider.h"
#include "support/city_taps.h"
#include "support/temp_folder.h"

namespace kelvo {
class CoroutineRunner;
class GameStateMachine;
class MonoFactory;
}  // namespace kelvo

namespace game {
class GameFactory;
class Level;
class MissionManager;
class ProgressService;
class StaticDataProvider;
}  // namespace game

namespace siren::testing {

// One level scene of the game, headless, composed as the game composes it: the process's
// services, the scene loaded, the scene's services registered in their fixed order, the
// districts and the camera injected. Content is the shipped assets with each given folder laid
// over them (a copy in a temp folder made once per process, later folders winning), so a test
// city brings only its scene and templates. A fresh in-memory save per harness, or the save
// file given; frames at 1/91 s.
class CityHarness : public kelvo::IGame {
public:
    // `save`, when given, writes the saved progress the scene then starts from. `saveFile`,
    // when given, is the store's file (a later harness on it starts where this one stopped).
    CityHarness(const std::vector<std::filesystem::path>& overlays, const std::string& scene,
                std::uint64_t seed = 1,
                const std::function<void(game::ProgressService&)>& save = {},
                const std::filesystem::path& saveFile = {});
    ~CityHarness() override;
    CityHarness(const CityHarness&) = delete;
    CityHarness& operator=(const CityHarness&) = delete;

    // IGame
    kelvo::IDependencyContainer* DependencyContainer() const override { return _container.get(); }
    kelvo::IGameStateMachine* GameStateMachine() const override;
    void LoadCurrentLevel() override {}

    // The level initialised through its gameplay state.
    void Initialize();
    // Normal play: CityPatrollingState.
    void Patrol();
    // Any other state: patrolling is left (money changes are refused from here on).
    void Rest();
    kelvo::GameStateMachine& StateMachine() const { return *_stateMachine; }
    void RunFrames(std::int64_t n) { _engine->RunFrames(n); }
    std::int64_t Advance(double seconds) { return _engine->Advance(seconds); }
    engine::Engine& Engine() const { return *_engine; }

    game::Level& Level() const { return *_level; }
    game::MissionManager& Missions() const;
    game::ProgressService& Progress() const { return *_progress; }
    game::GameFactory& Factory() const { return *_gameFactory; }
    CountingAudio& Audio() const { return *_audio; }
    engine::KeyValueStore& Store() const { return *_store; }
    kelvo::IDependencyContainer& Container() const { return *_container; }

    template <typename T>
    T* Single() const {
        return _container->Single<T>();
    }

private:
    void RegisterProcessServices();
    void RegisterSceneServices();

    // Declared in the order they must outlive each other: the content outlives the engine,
    // whose objects may read assets while going away; the services go first.
    std::unique_ptr<engine::ContentLibrary> _library;
    std::unique_ptr<engine::KeyValueStore> _store;
    std::unique_ptr<engine::Engine> _engine;
    std::shared_ptr<kelvo::DependencyContainer> _container;
    std::shared_ptr<CountingAudio> _audio;
    std::shared_ptr<game::StaticDataProvider> _staticData;
    std::shared_ptr<game::ProgressService> _progress;
    game::GameFactory* _gameFactory = nullptr;
    std::shared_ptr<kelvo::GameStateMachine> _stateMachine;
    game::Level* _level = nullptr;
};

}  // namespace siren::testing
