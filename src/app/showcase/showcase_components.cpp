/*
 * Drives the moving and answering pieces of the showcase scene. The button component subscribes in
 * Start and counts through the callback, the popup loop derives its whole state from the clock on
 * every update, and the tap target counts in HandleClick.
 */
#include "app/showcase/showcase_components.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/ease.h"

namespace app {

void ShowcaseButton::Start() {
    _click = _button->OnClick.Subscribe([this] { Clicked(); });
}

void ShowcaseButton::Clicked() {
    ++_clicks;
    engine::Log::Info("Showcase button '{}' clicked ({})", GetGameObject().Name(), _clicks);
    if (_sound)
        _sound->Play();
    if (_label)
        _label->SetText(_caption + " " + std::to_string(_clicks));
}

void ShowcasePopupLoop::At(float seconds, float shown, float hidden, float& scale, float& alpha) {
    const float cycle = kOpen + shown + kClose + hidden;
    float t = std::fmod(seconds, cycle);
    // std::fmod keeps the sign, so a negative offset needs lifting: in a 2.5 second cycle, -0.5
    // becomes 2.0.
    if (t < 0)
        t += cycle;
    alpha = 1;
    if (t < kOpen) {
        scale = engine::Evaluate(engine::Ease::OutBack, t / kOpen);
    } else if ((t -= kOpen) < shown) {
        scale = 1;
    } else if ((t -= shown) < kClose) {
        // By here t is the time since the close began: with the default phases, 1.875 seconds
        // leaves 0.125, so k and alpha are 0.5.
        const float k = t / kClose;
        scale = 1 - engine::Evaluate(engine::Ease::InBack, k);
        alpha = 1 - k;
    } else {
        scale = 0;
        alpha = 0;
    }
}

void ShowcasePopupLoop::Update() {
    float scale = 1, alpha = 1;
    At(static_cast<float>(engine::Time::TimeSinceStart()) + _offset, _shown, _hidden, scale,
       alpha);
    GetGameObject().GetTransform().SetLocalScale({scale, scale, 1});
    if (_group)
        _group->SetAlpha(alpha);
}

void ShowcaseTapTarget::HandleClick() {
    ++_taps;
    engine::Log::Info("Showcase target '{}' tapped ({})", GetGameObject().Name(), _taps);
    if (_sound)
        _sound->Play();
}

}  // namespace app
