#include <algorithm>

#include "engine/content/content_library.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/loading_screen.h"
#include "framework/services/scene_loader.h"

namespace kelvo {

void CoroutineRunner::Construct() {
    engine::GameObject::KeepAcrossSceneLoads(GetGameObject());
}

void SceneLoader::LoadSceneAsync(const std::string& name, std::function<void()> onComplete) {
    Start(name, engine::LoadSceneMode::Single, std::move(onComplete));
}

void SceneLoader::LoadAdditiveSceneAsync(const std::string& name,
                                         std::function<void()> onComplete) {
    Start(name, engine::LoadSceneMode::Additive, std::move(onComplete));
}

void SceneLoader::Start(const std::string& name, engine::LoadSceneMode mode,
                        std::function<void()> onComplete) {
    // A scene that does not load leaves the game with nothing to go on to: the start ends.
    const auto fail = [name](const std::string& error) {
        engine::Engine::Current().StopWithError("loading scene '" + name + "' failed: " + error);
    };
    if (!engine::SceneManager::Current().HasScene(name)) {
        fail("there is no scene file " + engine::ContentLibrary::SceneFile(name));
        return;
    }
    _coroutineRunner->StartCoroutine(
        [](std::string name, engine::LoadSceneMode mode, std::function<void()> onComplete,
           std::function<void(const std::string&)> fail) -> engine::Routine {
            const auto load = engine::Scenes::LoadAsync(name, mode);
            while (!load->IsDone())
                co_await engine::NextFrame{};
            if (!load->Error().empty()) {
                fail(load->Error());
                co_return;
            }
            if (onComplete)
                onComplete();
        }(name, mode, std::move(onComplete), fail));
}

void LoadingScreen::Fade(float target, std::function<void()> action) {
    if (_fadeRoutine)
        StopCoroutine(_fadeRoutine);
    // A scene loads once its cover is up: without a cover what waits on it never runs, and
    // the game cannot go on.
    if (!_canvasGroup) {
        if (action) {
            engine::Engine::Current().StopWithError(engine::PlaceInContent(*this) +
                                                    ": field _canvasGroup: the cover is missing");
        }
        return;
    }
    _fadeRoutine = StartCoroutine(FadeRoutine(target, std::move(action)));
}

engine::Routine LoadingScreen::FadeRoutine(float target, std::function<void()> action) {
    // The cover is looked up at every step: a missing one ends the fade with an error.
    const float start = _canvasGroup->Alpha();
    float remaining = _fadeDuration;
    while (remaining > 0) {
        remaining -= engine::Time::DeltaTime();
        // With a duration of 0.5 and 0.1 elapsed, progress is 0.2. The clamp keeps a long last
        // frame from overshooting.
        const float progress = std::clamp(1 - remaining / _fadeDuration, 0.0f, 1.0f);
        _canvasGroup->SetAlpha(start + (target - start) * progress);
        co_await engine::NextFrame{};
    }
    // With a duration of 0 the loop is skipped and this is the whole fade.
    _canvasGroup->SetAlpha(target);
    // Cleared before the action, which may start the next fade.
    _fadeRoutine = {};
    if (action)
        action();
}

}  // namespace kelvo
