/*
 * Checks that the stored level count decides which scene the game asks for. The one test builds a
 * container, a state machine and the game root over an in-memory store for each case, calls
 * LoadCurrentLevel and compares the scene name that the recording loader received.
 */
#include "game/data/level_count.h"

#include <gtest/gtest.h>

#include "engine/prefs/key_value_store.h"
#include "engine/test_world.h"
#include "framework/boot/bootstrap_game.h"
#include "game/data/progress_service.h"

namespace game {
namespace {

// Remembers what it was asked to load instead of loading it.
class RecordingLoader : public kelvo::ISceneLoader, public kelvo::IService {
public:
    // The callback is dropped, so whatever was to follow the loading does not run.
    void LoadSceneAsync(const std::string& name, std::function<void()>) override {
        loaded.push_back(name);
    }
    void LoadAdditiveSceneAsync(const std::string&, std::function<void()>) override {}
    void Remove() override {}
    std::vector<std::string> loaded;
};

// A cover that is up at once.
class InstantCover : public kelvo::ILoadingScreen, public kelvo::IService {
public:
    void Show(std::function<void()> action) override {
        if (action)
            action();
    }
    void Hide(std::function<void()> action) override {
        if (action)
            action();
    }
    void Remove() override {}
};

TEST(LevelScene, TheSavedCityNumberPicksTheLevelScene) {
    engine::testing::TestWorld world;
    // Installs a global level count reader, which the last line of the test clears so that it does
    // not reach other tests.
    ReadLevelCountFromProgress();
    // The two scenes take turns: odd counts give Level1 and even ones Level2, so 3 comes round to
    // Level1 and 8 gives Level2.
    const struct {
        int storedLevelCount;
        const char* scene;
    } cases[] = {{1, "Level1"}, {2, "Level2"}, {3, "Level1"}, {8, "Level2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedLevelCount);
        auto store = engine::KeyValueStore::InMemory();
        store->SetInt(std::string(ProgressService::LevelCountKey), c.storedLevelCount);
        kelvo::DependencyContainer container;
        RecordingLoader loader;
        InstantCover cover;
        container.RegisterSingle<kelvo::ISceneLoader>(&loader);
        container.RegisterSingle<kelvo::ILoadingScreen>(&cover);
        kelvo::LoadSceneState loadScene;
        kelvo::GameStateMachine machine(&container, {&loadScene});
        kelvo::Game root(&container, &machine);

        EXPECT_THROW(root.LoadCurrentLevel(), std::logic_error)
            << "without the progress store there is no level count";
        container.RegisterSingle<ProgressService>(
            std::make_shared<ProgressService>(nullptr, *store));
        root.LoadCurrentLevel();
        // A single entry also shows that the refused call above loaded nothing.
        EXPECT_EQ(loader.loaded, std::vector<std::string>{c.scene});
    }
    kelvo::Game::SetLevelCountReader({});
}

}  // namespace
}  // namespace game
