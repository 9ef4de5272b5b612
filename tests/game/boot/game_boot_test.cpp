// The shipped game, headless, from its first scene: boot, the first station's offer, play, a
// restart on the same save, travel; and the composition's own faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/prefs/key_value_store.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/boot/bootstrap_game.h"
#include "framework/container/dependency_container.h"
#include "framework/services/total_playtime_counter.h"
#include "framework/state_machine/game_state_machine.h"
#include "engine/audio/audio_source.h"
#include "game/boot/city_presentation.h"
#include "game/boot/game_instructions.h"
#include "game/city/camera_controller.h"
#include "game/city/district.h"
#include "game/city/gameplay_states.h"
#include "game/city/level.h"
#include "game/city/move_by_waypoints.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "game/data/level_count.h"
#include "game/data/progress_service.h"
#include "game/data/static_data_provider.h"
#include "game/ui/hud/hud_service.h"
#include "game/ui/hud/resources_canvas_service.h"
#include "game/ui/popups/open_police_station_popup.h"
#include "support/app_classes.h"
#include "support/temp_folder.h"
#include "support/test_game.h"

namespace game {
namespace {

const std::filesystem::path kAssets = SIREN_ASSETS_DIR;

// One run of the game on a save file: the engine and the store live as long as the run.
class GameRun {
public:
    explicit GameRun(const std::filesystem::path& save) {
        ReadLevelCountFromProgress();
        _library = std::make_unique<engine::ContentLibrary>(kAssets, siren::testing::AppClasses());
        engine::ContentLibrary::SetCurrent(_library.get());
        _store = engine::KeyValueStore::Open(save);
        engine::KeyValueStore::SetCurrent(_store.get());
        _engine = std::make_unique<engine::Engine>();
        _library->RegisterScenes(_engine->GetScenes());
        _engine->GetScenes().LoadAsync("Boot", engine::LoadSceneMode::Single);
    }
    ~GameRun() {
        _engine.reset();
        engine::KeyValueStore::SetCurrent(nullptr);
        engine::ContentLibrary::SetCurrent(nullptr);
    }

    void Advance(double seconds) { _engine->Advance(seconds); }
    engine::Engine& Engine() { return *_engine; }

    kelvo::IDependencyContainer& Container() {
        kelvo::IGame* game = kelvo::BootstrapGame::Game();
        if (!game)
            throw std::runtime_error("no game root yet");
        return *game->DependencyContainer();
    }
    template <typename T>
    T* Single() {
        return Container().Single<T>();
    }
    kelvo::AGameState* State() { return Single<kelvo::IGameStateMachine>()->CurrentState(); }
    std::string SceneName() { return engine::Scenes::ActiveScene().Name(); }

    template <typename T>
    std::vector<T*> All() {
        return engine::SceneManager::Current().FindObjectsOfType<T>(true);
    }

    // The offer's open button pressed as a click delivers it.
    void PressOpen() {
        auto offers = engine::SceneManager::Current().FindObjectsOfType<OpenPoliceStationPopup>();
        ASSERT_EQ(offers.size(), 1u);
        engine::GameObject* button =
            offers.front()->GetGameObject().FindChild("Panel")->FindChild("OpenButton");
        ASSERT_NE(button, nullptr);
        button->GetComponent<engine::Button>()->OnClick.Raise();
    }

private:
    std::unique_ptr<engine::ContentLibrary> _library;
    std::unique_ptr<engine::KeyValueStore> _store;
    std::unique_ptr<engine::Engine> _engine;
};

int CountLines(const engine::LogCapture& log, const std::string& text) {
    const auto lines = log.Texts();
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// Fresh save to the first station's offer, opened, patrolling with its cars driving and
// money rising; a restart continues there; travel (tapped twice) loads the second city once.
TEST(GameBoot, AFreshSaveOpensTheFirstStationPlaysRestartsAndTravels) {
    siren::testing::TempFolder folder{"siren-game-boot"};
    const auto save = folder.Path() / "save.db";
    BigAmount moneyBeforeRestart;
    int levelBeforeRestart = 0;
    {
        engine::LogCapture log;
        GameRun run(save);
        run.Advance(3.0);
        EXPECT_EQ(run.SceneName(), "Level1");
        ASSERT_NE(dynamic_cast<OpenPoliceStationState*>(run.State()), nullptr);
        // One offer, shown once: the level's first unlock made it and the boot list kept it.
        EXPECT_EQ(CountLines(log, "OpenPoliceStationState switched"), 1);
        auto* level = run.Single<Level>();
        ASSERT_NE(level, nullptr);
        PoliceStation& first = *level->Districts.at(0)->PoliceStation;
        EXPECT_FALSE(first.Unlocked);
        run.PressOpen();
        run.Advance(0.5);
        EXPECT_TRUE(first.Unlocked);
        ASSERT_NE(dynamic_cast<CityPatrollingState*>(run.State()), nullptr);
        const auto cars = run.All<PoliceCar>();
        ASSERT_FALSE(cars.empty());
        const BigAmount opened = run.Single<ProgressService>()->Money();
        bool drove = false;
        for (int second = 0; second < 40 && !drove; ++second) {
            run.Advance(0.25);
            for (MoveByWaypoints* mover : run.All<MoveByWaypoints>())
                drove = drove || mover->IsMoving();
        }
        EXPECT_TRUE(drove) << "no car of the open station drove to a mission";
        run.Advance(40);
        EXPECT_GT(run.Single<ProgressService>()->Money(), opened);
        moneyBeforeRestart = run.Single<ProgressService>()->Money();
        levelBeforeRestart = first.UpgradeLevel;
    }
    float playtime = 0;
    {
        engine::LogCapture log;
        GameRun run(save);
        run.Advance(2.5);
        EXPECT_EQ(run.SceneName(), "Level1");
        EXPECT_EQ(CountLines(log, "OpenPoliceStationState switched"), 0);
        ASSERT_NE(dynamic_cast<CityPatrollingState*>(run.State()), nullptr);
        auto* level = run.Single<Level>();
        PoliceStation& first = *level->Districts.at(0)->PoliceStation;
        EXPECT_TRUE(first.Unlocked);
        EXPECT_EQ(first.UpgradeLevel, levelBeforeRestart);
        EXPECT_FALSE(level->Districts.at(1)->Unlocked);
        EXPECT_FALSE(run.All<PoliceCar>().empty());
        // Money saved with every change: the restart starts from what the last run had, and
        // what was earned since the restart only adds to it.
        EXPECT_GE(run.Single<ProgressService>()->Money(), moneyBeforeRestart);

        ProgressService* progress = run.Single<ProgressService>();
        playtime = run.Single<kelvo::TotalPlaytimeCounter>()->TotalPlaytime();
        EXPECT_GT(playtime, 40.0f);
        level->GoToNextLevel();
        level->GoToNextLevel();
        run.Advance(3.0);
        EXPECT_EQ(run.SceneName(), "Level2");
        EXPECT_EQ(run.Single<ProgressService>(), progress);
        EXPECT_EQ(progress->LevelCount(), 2);
        EXPECT_GE(run.Single<kelvo::TotalPlaytimeCounter>()->TotalPlaytime(), playtime + 2.0f);
        auto* next = run.Single<Level>();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, level);
        EXPECT_EQ(next->Districts.at(0)->PoliceStation->PoliceStationType,
                  PoliceStationType::Classic);
    }
}

// The shipped city's pan, tuned to its camera: a drag along the city's long axis keeps the
// ground under the finger once the camera drifts to a stop, and the camera keeps its height.
TEST(GameBoot, ADragAlongTheCityKeepsTheGroundUnderTheFinger) {
    siren::testing::TempFolder folder{"siren-game-drag"};
    GameRun run(folder.Path() / "save.db");
    run.Advance(3.0);
    ASSERT_EQ(run.SceneName(), "Level1");
    run.PressOpen();
    run.Advance(1.5);  // the glide to the opened station ends
    auto* camera = run.Single<CameraController>();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->MoveAllowed());
    const auto ground = [&](engine::Vector2 pixels) {
        const engine::Ray ray = camera->Camera->ScreenPointToRay(pixels);
        return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
    };
    const float height = camera->GetTransform().Position().y;
    engine::ScriptedInput input(run.Engine());
    for (const float by : {-300.0f, 300.0f}) {
        const engine::Vector2 from{540, 960 - by / 2};
        const engine::Vector2 to{540, 960 + by / 2};
        const engine::Vector3 grabbed = ground(from);
        // The pan is linear in the drag, the ground under the screen is not quite: 3 % of the
        // stretch of ground the drag spans.
        const float tolerance = 0.03f * std::abs(ground(to).z - grabbed.z);
        input.Press(from);
        run.Engine().RunFrames(1);
        // Over 60 frames, as a finger moves: the frame the finger lifts in adds nothing.
        for (int i = 1; i <= 60; ++i) {
            input.MoveTo(from + (to - from) * (static_cast<float>(i) / 60));
            run.Engine().RunFrames(1);
        }
        input.Release(to);
        run.Engine().RunFrames(400);
        const engine::Vector3 under = ground(to);
        EXPECT_NEAR(under.z, grabbed.z, tolerance) << "drag by " << by;
        EXPECT_NEAR(under.x, grabbed.x, 0.01f) << "drag by " << by;
        EXPECT_FLOAT_EQ(camera->GetTransform().Position().y, height) << "drag by " << by;
    }
}

// The developer keys, with their switch on: A doubles money, E and G saturate, Space raises
// only open stations to their maximum.
TEST(GameBoot, DeveloperShortcutsSaturateAndSkipLockedStations) {
    siren::testing::TempFolder folder{"siren-game-keys"};
    BI_RegisterSceneServices::DeveloperShortcuts = true;
    {
        GameRun run(folder.Path() / "save.db");
        engine::ScriptedInput keys(run.Engine());
        run.Advance(3.0);
        run.PressOpen();
        run.Advance(0.5);
        ProgressService& progress = *run.Single<ProgressService>();
        const BigAmount money = progress.Money();
        keys.Key(engine::Key::A);
        run.Advance(0.05);
        EXPECT_EQ(progress.Money(), money * 2.0f);
        progress.SetEvidence(INT_MAX - 1);
        progress.SetGems(INT_MAX / 2 + 5);
        keys.Key(engine::Key::E);
        keys.Key(engine::Key::G);
        run.Advance(0.05);
        EXPECT_EQ(progress.Evidence(), INT_MAX);
        EXPECT_EQ(progress.Gems(), INT_MAX);
        keys.Key(engine::Key::Space);
        run.Advance(0.05);
        auto* level = run.Single<Level>();
        EXPECT_TRUE(level->Districts.at(0)->PoliceStation->IsMaxLevel());
        for (std::size_t i = 1; i < level->Districts.size(); ++i) {
            EXPECT_FALSE(level->Districts[i]->PoliceStation->Unlocked);
            EXPECT_EQ(level->Districts[i]->PoliceStation->UpgradeLevel, 0);
        }
        // Again, with every open station at its maximum: nothing changes.
        const int first = level->Districts.at(0)->PoliceStation->UpgradeLevel;
        keys.Key(engine::Key::Space);
        run.Advance(0.05);
        EXPECT_EQ(level->Districts.at(0)->PoliceStation->UpgradeLevel, first);
        keys.Key(engine::Key::Z);
        run.Advance(0.05);
        EXPECT_EQ(progress.Money(), BigAmount());
    }
    BI_RegisterSceneServices::DeveloperShortcuts = false;
}

// The level's HUD and resource bar are the shipped templates' copies: one of each, the ones the
// game registered, their counters injected (they follow the store), the flying money aimed at
// the bar's icons.
TEST(GameBoot, TheLevelCarriesTheShippedHudWiredToTheGame) {
    siren::testing::TempFolder folder{"siren-game-hud"};
    GameRun run(folder.Path() / "save.db");
    run.Advance(3.0);
    ASSERT_EQ(run.SceneName(), "Level1");
    const auto huds = run.All<HUDService>();
    const auto bars = run.All<ResourcesCanvasService>();
    ASSERT_EQ(huds.size(), 1u);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(run.Single<HUDService>(), huds.front());
    EXPECT_EQ(run.Single<ResourcesCanvasService>(), bars.front());
    EXPECT_NE(bars.front()->MoneyIcon.Get(), nullptr);
    EXPECT_NE(bars.front()->GemsIcon.Get(), nullptr);
    EXPECT_EQ(run.All<MuteButton>().size(), 1u);

    run.Single<ProgressService>()->SetGems(7);
    run.Single<ProgressService>()->SetEvidence(12);
    run.Advance(0.05);
    engine::GameObject& bar = bars.front()->GetGameObject();
    for (const auto& [pill, shown] : {std::pair{"Gems", "7"}, std::pair{"Evidence", "12"}}) {
        engine::GameObject* pillObject = bar.FindChild(pill);
        ASSERT_NE(pillObject, nullptr) << pill;
        engine::GameObject* value = pillObject->FindChild("Value");
        ASSERT_NE(value, nullptr) << pill;
        EXPECT_EQ(value->GetComponent<engine::Text>()->GetText(), shown) << pill;
    }
}

// The sound switch mutes every source, music and ambience included, and the next start on the
// same save is muted too.
TEST(GameBoot, TheSoundSwitchMutesEverythingAndIsKept) {
    siren::testing::TempFolder folder{"siren-game-mute"};
    const auto save = folder.Path() / "save.db";
    {
        GameRun run(save);
        run.Advance(3.0);
        const auto music = run.All<engine::AudioSource>();
        ASSERT_FALSE(music.empty());
        EXPECT_TRUE(std::any_of(music.begin(), music.end(),
                                [](engine::AudioSource* s) { return s->Loop && s->IsPlaying(); }))
            << "no music or ambience loop plays in the level";
        auto buttons = run.All<MuteButton>();
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_FALSE(engine::AudioSource::AllMuted());
        buttons.front()->_button->OnClick.Raise();
        EXPECT_TRUE(engine::AudioSource::AllMuted());
    }
    engine::AudioSource::SetAllMuted(false);
    {
        GameRun run(save);
        run.Advance(3.0);
        EXPECT_TRUE(engine::AudioSource::AllMuted());
        run.All<MuteButton>().front()->_button->OnClick.Raise();
        EXPECT_FALSE(engine::AudioSource::AllMuted());
    }
}

// A registration that stops half-way (no level set) removes what it did register when it is
// destroyed, and reads no keys meanwhile.
TEST(GameBoot, SceneServicesThatFailHalfWayAreRemovedAndReadNoKeys) {
    engine::Engine engine;
    auto store = engine::KeyValueStore::InMemory();
    engine::KeyValueStore::SetCurrent(store.get());
    kelvo::DependencyContainer container;
    container.RegisterSingle<ProgressService>(std::make_shared<ProgressService>(nullptr, *store));
    siren::testing::TestGame game(&container);
    engine::GameObject& scene = engine::GameObject::Create("Scene");
    auto& hud = scene.AddComponent<HUDService>();
    auto& resources = scene.AddComponent<ResourcesCanvasService>();
    auto& instruction = scene.AddComponent<BI_RegisterSceneServices>();
    instruction._hudService = engine::Ref<HUDService>(&hud);
    instruction._resourcesCanvasService = engine::Ref<ResourcesCanvasService>(&resources);
    EXPECT_ANY_THROW(instruction.Execute(&game));
    EXPECT_EQ(container.Single<HUDService>(), &hud);
    EXPECT_FALSE(instruction.ServicesReady());

    BI_RegisterSceneServices::DeveloperShortcuts = true;
    ProgressService& progress = *container.Single<ProgressService>();
    progress.SetMoney(BigAmount(500));
    engine::ScriptedInput keys(engine);
    keys.Key(engine::Key::Z);
    engine.RunFrames(2);
    BI_RegisterSceneServices::DeveloperShortcuts = false;
    EXPECT_EQ(progress.Money(), BigAmount(500));

    engine::GameObject::Destroy(instruction);
    engine.RunFrames(1);
    EXPECT_EQ(container.Single<HUDService>(), nullptr);
    EXPECT_EQ(container.Single<ResourcesCanvasService>(), nullptr);
    engine::KeyValueStore::SetCurrent(nullptr);
}

}  // namespace
}  // namespace game
