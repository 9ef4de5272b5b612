#pragma once

#include <functional>

#include "engine/content/fields.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas_group.h"
#include "framework/container/service.h"

namespace kelvo {

class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;
    // Fades the cover to opaque, then runs `action` if given.
    virtual void Show(std::function<void()> action) = 0;
    // Fades the cover to transparent, then runs `action` if given.
    virtual void Hide(std::function<void()> action) = 0;
};

// A full-screen cover. A fade always takes 0.5 s of game time, however far it has to go; a new
// Show or Hide replaces a running fade, whose action then never runs. Without its cover a fade
// with an action ends the start (Engine::StopWithError): the action would never run.
class LoadingScreen : public engine::Component, public ILoadingScreen, public IService {
public:
    LoadingScreen() = default;
    explicit LoadingScreen(engine::Ref<engine::CanvasGroup> cover) : _canvasGroup(cover) {}

    void Show(std::function<void()> action) override { Fade(1, std::move(action)); }
    void Hide(std::function<void()> action) override { Fade(0, std::move(action)); }
    void Remove() override {}

    static void DeclareFields(auto& f) {
        f.Add("_canvasGroup", &LoadingScreen::_canvasGroup, engine::Required);
    }

private:
    static constexpr float _fadeDuration = 0.5f;

    void Fade(float target, std::function<void()> action);
    engine::Routine FadeRoutine(float target, std::function<void()> action);

    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::RoutineHandle _fadeRoutine;
};

}  // namespace kelvo
