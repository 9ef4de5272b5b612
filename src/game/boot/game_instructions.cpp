/*
 * Brings the game up in steps: engine limits, process-wide services, the services of one level
 * scene, then the level itself and its first gameplay state. The steps share the game's dependency
 * container, and their order matters: the scene step takes ProgressService and GameFactory from
 * the project step, and the level step needs a Level that the scene step has already constructed.
 * Scene services are removed when their instruction is destroyed, so the next level can register
 * its own under the same keys, while most project services stay.
 */
#include "game/boot/game_instructions.h"

#include <climits>
#include <stdexcept>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "framework/boot/game.h"
#include "framework/container/dependency_container.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/resource_provider.h"
#include "framework/services/total_playtime_counter.h"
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
#include "game/economy/booster_service.h"
#include "game/economy/collectable_service.h"
#include "game/economy/global_upgrade_service.h"
#include "game/ui/hud/hud_service.h"
#include "game/ui/hud/resources_canvas_service.h"
#include "game/ui/hud/ui_factory.h"
#include "game/ui/money/money_earn_animation_service.h"
#include "game/ui/popups/popup_factory.h"
#include "game/ui/world/world_ui_factory.h"

namespace game {

namespace {

// x * 2 + add, held at INT_MAX instead of wrapping round to a negative count.
int DoubledPlus(int x, int add) {
    // The sum is done in 64 bits, so it can't overflow before the test. With x at 1,500,000,000
    // and add at 2 it is 3,000,000,002, above INT_MAX, and INT_MAX is returned.
    const long long value = static_cast<long long>(x) * 2 + add;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// Turns an unset scene reference into an exception that names the field, before anything is
// registered under that key. The object still belongs to the scene; only a reference to it is
// handed on.
template <typename T>
T& Required(const engine::Ref<T>& ref, const char* field) {
    if (!ref)
        throw std::runtime_error(std::string("BI_RegisterSceneServices: ") + field + " is not set");
    return *ref;
}

// The scene's services, in the order they are registered and removed. A presentation service
// the model reaches through an interface of its own goes under both keys at once.
void RemoveSceneServices(kelvo::IDependencyContainer& c) {
    // This list has to match the registrations in Execute key for key, interface keys included:
    // one left out would outlive its scene. It also runs after an Execute that threw, so some of
    // these keys may never have been registered. Where a service has two keys, the interface key
    // goes first.
    c.RemoveSingle<HUDService>();
    c.RemoveSingle<ResourcesCanvasService>();
    c.RemoveSingle<BoosterService>();
    c.RemoveSingle<GlobalUpgradeService>();
    c.RemoveSingle<Level>();
    c.RemoveSingle<IPopupFactory>();
    c.RemoveSingle<PopupFactory>();
    c.RemoveSingle<WaypointPathBuilder>();
    c.RemoveSingle<kelvo::TouchInputService>();
    c.RemoveSingle<CameraController>();
    c.RemoveSingle<kelvo::IWorldUIService>();
    c.RemoveSingle<IWorldUIFactory>();
    c.RemoveSingle<WorldUIFactory>();
    c.RemoveSingle<MissionManager>();
    c.RemoveSingle<IMoneyEarnAnimationService>();
    c.RemoveSingle<MoneyEarnAnimationService>();
    c.RemoveSingle<CollectableService>();
    c.RemoveSingle<UIFactory>();
}

}  // namespace

// Static, so the switch holds for every instance and carries over from one level scene to the
// next.
bool BI_RegisterSceneServices::DeveloperShortcuts = false;

engine::Task BI_SetupProject::Execute(kelvo::IGame*) {
    engine::Tweens::SetCapacity(TweenCapacity, SequenceCapacity);
    return engine::Task::Completed();
}

engine::Task BI_RegisterProjectServices::Execute(kelvo::IGame* game) {
    engine::Time::SetTargetFrameRate(TargetFrameRate);
    // Kept because OnDestroy gets no game passed in and needs the container to take the playtime
    // counter out.
    _container = game->DependencyContainer();
    _container->RegisterSingle<StaticDataProvider, StaticDataProvider>();
    _container->RegisterSingle<ProgressService, ProgressService>();
    _container->RegisterSingle<GameFactory, GameFactory>();
    _container->RegisterSingle<kelvo::TotalPlaytimeCounter, kelvo::TotalPlaytimeCounter>();
    return engine::Task::Completed();
}

// Only the playtime counter is taken out here; StaticDataProvider, ProgressService and GameFactory
// stay registered. The container is null if Execute never ran.
void BI_RegisterProjectServices::OnDestroy() {
    if (_container)
        _container->RemoveSingle<kelvo::TotalPlaytimeCounter>();
}

engine::Task BI_RegisterSceneServices::Execute(kelvo::IGame* game) {
    // Counted as run from here on: a registration that fails half-way still removes what it
    // did register when the scene goes, or the next level could not register its own.
    _container = game->DependencyContainer();
    // Stays false until the last registration, so a throw on the way leaves the developer
    // shortcuts off.
    _ready = false;
    kelvo::IDependencyContainer& c = *_container;

    c.RegisterSingle<HUDService>(&Required(_hudService, "_hudService"));
    c.RegisterSingle<ResourcesCanvasService>(
        &Required(_resourcesCanvasService, "_resourcesCanvasService"));
    c.RegisterSingle<BoosterService, BoosterService>();
    c.RegisterSingle<GlobalUpgradeService, GlobalUpgradeService>();
    // The level is a scene object that the container doesn't build, so it gets its services
    // through Construct. That call has to come after GlobalUpgradeService is registered just
    // above, and before the level is registered for others to use.
    Level& level = Required(_level, "_level");
    level.Construct(c.Single<ProgressService>(), c.Single<GlobalUpgradeService>(),
                    c.Single<kelvo::IGameStateMachine>(), c.Single<kelvo::ICoroutineRunner>(),
                    c.Single<kelvo::IGame>(), c.Single<GameFactory>());
    c.RegisterSingle<Level>(&level);
    // The presentation's services the model opens views through go under the model's
    // interfaces too (game/city/city_views.h), before anything that takes them is made.
    c.RegisterSingle<PopupFactory, PopupFactory>();
    // Passing the existing object, not a type to build, keeps both keys on one and the same
    // factory. The world UI factory and the money animation service below are handled the same
    // way.
    c.RegisterSingle<IPopupFactory>(c.Single<PopupFactory>());
    c.RegisterSingle<WaypointPathBuilder, WaypointPathBuilder>();
    c.RegisterSingle<kelvo::TouchInputService>(&Required(_touchInputService, "_touchInputService"));
    c.RegisterSingle<CameraController>(&Required(_cameraController, "_cameraController"));
    // The game-event service takes its place here when it lands.
    c.RegisterSingle<kelvo::IWorldUIService, kelvo::WorldUIService>();
    c.RegisterSingle<WorldUIFactory, WorldUIFactory>();
    c.RegisterSingle<IWorldUIFactory>(c.Single<WorldUIFactory>());
    c.RegisterSingle<MissionManager, MissionManager>();
    // Tested before the service that takes both is made. What was registered up to here stays in
    // the container until OnDestroy clears it.
    if (!_moneyEarnAnimationPrefab || !_gemsEarnAnimationPrefab) {
        throw std::runtime_error(
            "BI_RegisterSceneServices: _moneyEarnAnimationPrefab and _gemsEarnAnimationPrefab "
            "must both be set");
    }
    // Built by hand because it takes the two prefabs, which are fields of this instruction and not
    // services. The HUD and resources canvas pointers can't be null here: Required has already
    // passed both.
    c.RegisterSingle<MoneyEarnAnimationService>(std::make_shared<MoneyEarnAnimationService>(
        c.Single<kelvo::IResourceProvider>(), _moneyEarnAnimationPrefab, _gemsEarnAnimationPrefab,
        &c, _hudService.Get(), _resourcesCanvasService.Get(), c.Single<ProgressService>()));
    c.RegisterSingle<IMoneyEarnAnimationService>(c.Single<MoneyEarnAnimationService>());
    c.RegisterSingle<CollectableService, CollectableService>();
    // The tutorial factory takes its place here when it lands.
    c.RegisterSingle<UIFactory, UIFactory>();
    _ready = true;
    return engine::Task::Completed();
}

void BI_RegisterSceneServices::OnDestroy() {
    // Null means Execute never got as far as taking the container, so nothing was registered. It
    // is cleared again below, so a repeated call does nothing.
    if (!_container)
        return;
    RemoveSceneServices(*_container);
    _container = nullptr;
    _ready = false;
}

void BI_RegisterSceneServices::Update() {
    // _ready also vouches for _container, which the shortcuts dereference without a test: it turns
    // true only after the container is set, and both are reset together.
    if (DeveloperShortcuts && _ready)
        ReadDeveloperShortcuts();
}

void BI_RegisterSceneServices::ReadDeveloperShortcuts() {
    using engine::Input;
    using engine::Key;
    kelvo::IDependencyContainer& c = *_container;
    auto* progress = c.Single<ProgressService>();
    auto* level = c.Single<Level>();
    if (!progress || !level)
        return;
    if (Input::GetKeyDown(Key::A))
        progress->SetMoney(progress->Money() * 2.0f);
    if (Input::GetKeyDown(Key::Z))
        progress->SetMoney(BigAmount());
    if (Input::GetKeyDown(Key::M)) {
        if (auto* missions = c.Single<MissionManager>())
            missions->ImplementSimpleMission();
    }
    // The added 2 gets a count of 0 moving, which doubling alone would not: 0 becomes 2, then 6,
    // then 14. Gems below follow the same rule.
    if (Input::GetKeyDown(Key::E))
        progress->SetEvidence(DoubledPlus(progress->Evidence(), 2));
    if (Input::GetKeyDown(Key::G))
        progress->SetGems(DoubledPlus(progress->Gems(), 2));
    if (Input::GetKeyDown(Key::C)) {
        auto* camera = c.Single<CameraController>();
        // Each step of the chain is tested before the next uses it, since the level may have no
        // districts, an empty first slot or a first district without a station.
        if (camera && !level->Districts.empty() && level->Districts.front() &&
            level->Districts.front()->PoliceStation) {
            camera->MoveToTarget(&level->Districts.front()->PoliceStation->GetTransform());
        }
    }
    // A cheat, free: the open stations to their last level, in one commit.
    if (Input::GetKeyDown(Key::Space))
        level->RaiseOpenStationsToMaxLevel();
}

engine::Task BI_InitializeLevel::Execute(kelvo::IGame* game) {
    kelvo::IDependencyContainer& c = *game->DependencyContainer();
    auto* machine = c.Single<kelvo::IGameStateMachine>();
    // Checked before Initialize, so an unset level stops the boot with a named field and no
    // gameplay state is entered.
    if (!_level)
        throw std::runtime_error("BI_InitializeLevel: _level is not set");
    // Has to run before the choice of state: its result says whether a station is already
    // unlocked, and it may itself have entered a state.
    const LevelInitializationData data = _level->Initialize();
    // Both conditions are needed for the opening. A city with an unlocked station goes to
    // patrolling, and so does a fresh one when the flag is off.
    if (!data.HaveUnlockedPoliceStation && EnterInOpenPoliceStationState) {
        // The first district's unlock inside Initialize has already offered its station when
        // opening is allowed; a second entry would replace that offer with a fresh one.
        if (!dynamic_cast<OpenPoliceStationState*>(machine->CurrentState())) {
            // Relies on the level having a first district that is set: at(0) throws on an empty
            // list, and the entry itself is dereferenced without a test.
            machine->Enter<OpenPoliceStationState>(
                _level->Districts.at(0)->PoliceStation.Get());
        }
    } else {
        machine->Enter<CityPatrollingState>();
    }
    return engine::Task::Completed();
}

}  // namespace game
