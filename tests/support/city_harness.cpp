/*
 * Builds a playable test city without the game's own start-up. The constructor merges the content,
 * starts the engine, registers the process services, lets the caller write saved progress, runs
 * frames until the scene has loaded, and then registers and injects the scene's services. Both
 * registration steps fill one container, through which later services find earlier ones, so their
 * order matters. The destructor undoes this from the scene services down to the content. Between
 * the two, a test moves the city by entering states and running frames.
 */
#include "support/city_harness.h"

#include <stdexcept>

#include "engine/content/template.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "framework/injection/mono_dependency_injector.h"
#include "framework/injection/mono_factory.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/touch_input_service.h"
#include "framework/services/world_ui_service.h"
#include "framework/state_machine/game_state_machine.h"
#include "game/city/camera_controller.h"
#include "game/city/city_views.h"
#include "game/city/district.h"
#include "game/city/game_factory.h"
#include "game/city/gameplay_states.h"
#include "game/city/level.h"
#include "game/city/mission_manager.h"
#include "game/city/police_station.h"
#include "game/city/waypoint_path_builder.h"
#include "game/data/progress_service.h"
#include "game/data/static_data_provider.h"
#include "game/economy/booster_house.h"
#include "game/economy/booster_service.h"
#include "game/economy/collectable_service.h"
#include "game/economy/global_upgrade_service.h"
#include "game/ui/hud/hud_service.h"
#include "game/ui/hud/resources_canvas_service.h"
#include "game/ui/money/money_earn_animation_service.h"
#include "game/ui/popups/popup_factory.h"
#include "game/ui/world/world_ui_factory.h"
#include "support/app_classes.h"

namespace siren::testing {

namespace {

const std::filesystem::path kAssets = SIREN_ASSETS_DIR;
// The scene composition's editor references to the two burst templates.
constexpr std::string_view kMoneyBurstPath = "Prefabs/MoneyEarnAnimation/MoneyEarnAnimation";
constexpr std::string_view kGemsBurstPath = "Prefabs/MoneyEarnAnimation/GemsEarnAnimation";

// Files that only the target has stay, and files in both are replaced, so calling this for several
// folders in turn lets the last one win.
void Overlay(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::copy(from, to,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// The merged content of one set of overlays, made once per process: tests only read it.
const std::filesystem::path& MergedContent(const std::vector<std::filesystem::path>& overlays) {
    // The key is the list with its order, because {a, b} and {b, a} can merge to different
    // content. The static map keeps each folder until the process ends, so the returned path stays
    // valid for later harnesses.
    static std::map<std::vector<std::filesystem::path>, std::unique_ptr<TempFolder>> made;
    std::unique_ptr<TempFolder>& folder = made[overlays];
    if (!folder) {
        folder = std::make_unique<TempFolder>("siren-city");
        Overlay(kAssets, folder->Path());
        for (const auto& overlay : overlays)
            Overlay(overlay, folder->Path());
    }
    return folder->Path();
}

}  // namespace

// The library and the store are made current before the engine and the scene exist, as loading
// reads both. An empty saveFile gives a store in memory, so nothing carries over to another
// harness.
CityHarness::CityHarness(const std::vector<std::filesystem::path>& overlays,
                         const std::string& scene, std::uint64_t seed,
                         const std::function<void(game::ProgressService&)>& save,
                         const std::filesystem::path& saveFile) {
    _library = std::make_unique<engine::ContentLibrary>(MergedContent(overlays), AppClasses());
    engine::ContentLibrary::SetCurrent(_library.get());
    _store = saveFile.empty() ? engine::KeyValueStore::InMemory()
                              : engine::KeyValueStore::Open(saveFile);
    // Scene components that keep settings (the sound switch) read the current store.
    engine::KeyValueStore::SetCurrent(_store.get());
    engine::EngineOptions options;
    options.seed = seed;
    _engine = std::make_unique<engine::Engine>(options);
    _library->RegisterScenes(_engine->GetScenes());

    RegisterProcessServices();
    // Runs once the progress service exists but before the scene loads, so scene objects already
    // find the saved values.
    if (save)
        save(*_progress);
    const auto load = engine::Scenes::LoadAsync(scene);
    // Loading moves on only as frames run, so this loop drives it. An error is looked at after the
    // load is done, and ends the construction with an exception.
    while (!load->IsDone())
        _engine->RunFrames(1);
    if (!load->Error().empty())
        throw std::runtime_error("the test city '" + scene + "' did not load: " + load->Error());
    RegisterSceneServices();
}

CityHarness::~CityHarness() {
    // The scene's services go first, in the order the game registered and removes them.
    if (_container) {
        // An interface and its implementation were registered as two entries, so each is removed
        // by its own type.
        _container->RemoveSingle<kelvo::IGameStateMachine>();
        _container->RemoveSingle<game::BoosterService>();
        _container->RemoveSingle<game::GlobalUpgradeService>();
        _container->RemoveSingle<game::Level>();
        _container->RemoveSingle<game::IPopupFactory>();
        _container->RemoveSingle<game::PopupFactory>();
        _container->RemoveSingle<game::WaypointPathBuilder>();
        _container->RemoveSingle<kelvo::TouchInputService>();
        _container->RemoveSingle<game::CameraController>();
        _container->RemoveSingle<kelvo::IWorldUIService>();
        _container->RemoveSingle<game::IWorldUIFactory>();
        _container->RemoveSingle<game::WorldUIFactory>();
        _container->RemoveSingle<game::MissionManager>();
        _container->RemoveSingle<game::IMoneyEarnAnimationService>();
        _container->RemoveSingle<game::MoneyEarnAnimationService>();
        _container->RemoveSingle<game::CollectableService>();
    }
    // The container goes before the engine. The harness's own shared pointers keep the progress,
    // audio, static data and state machine alive until the members are destroyed, after the engine
    // and its objects are gone. Both current pointers are cleared before the store and the library
    // they point to go.
    _container.reset();
    _engine.reset();
    engine::KeyValueStore::SetCurrent(nullptr);
    engine::ContentLibrary::SetCurrent(nullptr);
}

kelvo::IGameStateMachine* CityHarness::GameStateMachine() const { return _stateMachine.get(); }

game::MissionManager& CityHarness::Missions() const {
    return *_container->Single<game::MissionManager>();
}

void CityHarness::RegisterProcessServices() {
    _container = std::make_shared<kelvo::DependencyContainer>();
    kelvo::DependencyContainer& c = *_container;
    engine::GameObject& runnerObject = engine::GameObject::Create("CoroutineRunner");
    auto& runner = runnerObject.AddComponent<kelvo::CoroutineRunner>();
    // The object is created before the scene is loaded, so it has to be marked to survive that
    // load; the container holds only a plain pointer to its component.
    engine::GameObject::KeepAcrossSceneLoads(runnerObject);
    c.RegisterSingle<kelvo::ICoroutineRunner>(&runner);
    c.RegisterSingle<kelvo::IResourceProvider>(std::make_shared<kelvo::ResourceProvider>());
    _staticData = std::make_shared<game::StaticDataProvider>(c.Single<kelvo::IResourceProvider>());
    c.RegisterSingle<game::StaticDataProvider>(_staticData);
    _progress = std::make_shared<game::ProgressService>(_staticData.get(), *_store);
    c.RegisterSingle<game::ProgressService>(_progress);
    // Naming two types leaves the building to the container, while passing an argument registers
    // an instance made here. The pointer fetched next is cached for Factory().
    c.RegisterSingle<game::GameFactory, game::GameFactory>();
    _gameFactory = c.Single<game::GameFactory>();
    _audio = std::make_shared<CountingAudio>();
    c.RegisterSingle<kelvo::IAudioPlayer>(_audio);
    c.RegisterSingle<kelvo::IMonoFactory, kelvo::MonoFactory>();
    std::vector<kelvo::AGameState*> states =
        c.Single<kelvo::IResourceProvider>()->LoadList<kelvo::AGameState>(
            "ScriptableObjects/GameStates");
    // The states come from the content, so the resource provider has to be registered first. The
    // machine is shared by the container and the harness, which still needs it to switch states.
    _stateMachine = std::make_shared<kelvo::GameStateMachine>(&c, states);
    c.RegisterSingle<kelvo::IGameStateMachine>(
        std::shared_ptr<kelvo::GameStateMachine>(_stateMachine));
}

void CityHarness::RegisterSceneServices() {
    kelvo::DependencyContainer& c = *_container;
    c.RegisterSingle<kelvo::IObjectPoolService, kelvo::ObjectPoolService>();
    c.Single<kelvo::IObjectPoolService>()->LoadPools();

    _level = engine::Scenes::FindObjectOfType<game::Level>(true);
    if (!_level)
        throw std::runtime_error("the test city has no Level");
    // A city with a HUD and a resource bar: both are the scene's instances.
    auto* hud = engine::Scenes::FindObjectOfType<game::HUDService>(true);
    auto* bar = engine::Scenes::FindObjectOfType<game::ResourcesCanvasService>(true);
    if (hud)
        c.RegisterSingle<game::HUDService>(hud);
    if (bar)
        c.RegisterSingle<game::ResourcesCanvasService>(bar);
    c.RegisterSingle<game::BoosterService, game::BoosterService>();
    c.RegisterSingle<game::GlobalUpgradeService, game::GlobalUpgradeService>();
    // The level takes the upgrade service registered just above, and gets this harness as its
    // game. It is constructed before it is registered, so nobody can fetch it half set up.
    _level->Construct(c.Single<game::ProgressService>(), c.Single<game::GlobalUpgradeService>(),
                      c.Single<kelvo::IGameStateMachine>(), c.Single<kelvo::ICoroutineRunner>(),
                      this, c.Single<game::GameFactory>());
    c.RegisterSingle<game::Level>(_level);
    if (c.Single<kelvo::IResourceProvider>()->Load<engine::Canvas>(
            game::PopupFactory::PopupCanvasPath)) {
        // Only a city whose content has the popup canvas gets a popup factory. The interface entry
        // is filled from the concrete one, so both types lead to the same object.
        c.RegisterSingle<game::PopupFactory, game::PopupFactory>();
        c.RegisterSingle<game::IPopupFactory>(c.Single<game::PopupFactory>());
    }
    c.RegisterSingle<game::WaypointPathBuilder, game::WaypointPathBuilder>();
    if (auto* touch = engine::Scenes::FindObjectOfType<kelvo::TouchInputService>(true))
        c.RegisterSingle<kelvo::TouchInputService>(touch);
    if (auto* camera = engine::Scenes::FindObjectOfType<game::CameraController>(true))
        c.RegisterSingle<game::CameraController>(camera);
    c.RegisterSingle<kelvo::IWorldUIService, kelvo::WorldUIService>();
    c.RegisterSingle<game::WorldUIFactory, game::WorldUIFactory>();
    c.RegisterSingle<game::IWorldUIFactory>(c.Single<game::WorldUIFactory>());
    c.RegisterSingle<game::MissionManager, game::MissionManager>();
    auto* resources = c.Single<kelvo::IResourceProvider>();
    const auto money = resources->Load<game::MoneyEarnAnimation>(kMoneyBurstPath);
    const auto gems = resources->Load<game::MoneyEarnAnimation>(kGemsBurstPath);
    // Both burst templates are needed: with one missing, neither the service nor its interface is
    // registered.
    if (money && gems) {
        c.RegisterSingle<game::MoneyEarnAnimationService>(
            std::make_shared<game::MoneyEarnAnimationService>(
                resources, money, gems, &c, c.Single<game::HUDService>(),
                c.Single<game::ResourcesCanvasService>(), c.Single<game::ProgressService>()));
        c.RegisterSingle<game::IMoneyEarnAnimationService>(
            c.Single<game::MoneyEarnAnimationService>());
    }
    c.RegisterSingle<game::CollectableService, game::CollectableService>();

    // What the scene's injection instruction reaches: the districts (which construct their
    // points and stations), the camera and the booster houses.
    for (const auto& district : _level->Districts) {
        // Injection waits until the services above are registered, since a district may ask for
        // them. Empty entries in the level's lists are passed over.
        if (district)
            c.Inject(*district);
    }
    if (auto* camera = c.Single<game::CameraController>())
        c.Inject(*camera);
    for (const auto& house : _level->BoosterHouses) {
        if (house)
            c.Inject(*house);
    }
    // The HUD and the resource bar inject their own elements, as a level scene lists them.
    for (engine::Component* root : {static_cast<engine::Component*>(hud),
                                    static_cast<engine::Component*>(bar)}) {
        // The pointer is null in a city without that HUD or bar.
        if (!root)
            continue;
        if (auto* injector = root->GetGameObject().GetComponent<kelvo::MonoDependencyInjector>())
            c.Inject(*injector);
    }
}

// The constructor enters no state, so the city stands still in its gameplay until a test calls
// this, Patrol or Rest.
void CityHarness::Initialize() { _stateMachine->Enter<game::InitializeGameplayState>(); }

void CityHarness::Patrol() { _stateMachine->Enter<game::CityPatrollingState>(); }

void CityHarness::Rest() { _stateMachine->Enter<kelvo::EmptyState>(); }

}  // namespace siren::testing
