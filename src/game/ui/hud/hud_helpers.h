#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/game_constants.h"
#include "game/numbers/big_amount.h"
#include "game/numbers/big_amount_abbreviation.h"

namespace game::hud {

// A click listener on a button that may be missing; it lasts as long as what it returns.
inline engine::Event<>::Subscription Listen(const engine::Ref<engine::Button>& button,
                                            std::function<void()> fn) {
    engine::Button* b = button.Get();
    return b ? b->OnClick.Subscribe(std::move(fn)) : engine::Event<>::Subscription{};
}

inline std::string Display(const BigAmount& amount) {
    return BigAmountAbbreviation::GetRepresentation(amount);
}
inline std::string MoneyText(const BigAmount& amount) {
    return std::string(GameConstants::MoneyIconTag) + Display(amount);
}

inline void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get())
        o->SetActive(active);
}
template <typename T>
void SetActive(const engine::Ref<T>& component, bool active) {
    if (T* c = component.Get())
        c->GetGameObject().SetActive(active);
}
inline void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.Get())
        t->SetText(std::move(value));
}

// The endless pulse of a red marker or a button: scale 1 to 1.25 and back, 0.5 s each way.
// Starting it again restarts it from scale 1.
inline engine::Tween StartBounce(engine::Transform& transform) {
    engine::Tweens::Kill(transform);
    transform.SetLocalScale(engine::Vector3::One());
    return engine::Tweens::Scale(transform, engine::Vector3{1.25f, 1.25f, 1.25f}, 0.5f)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

// A red marker over a button: bounced while there is something to do behind the button.
inline void BounceMarker(const engine::Ref<engine::GameObject>& marker, engine::Tween& tween) {
    engine::GameObject* m = marker.Get();
    if (!m)
        return;
    m->SetActive(true);
    tween = StartBounce(m->GetTransform());
}
inline void ClearMarker(const engine::Ref<engine::GameObject>& marker, engine::Tween& tween) {
    tween.Kill();
    if (engine::GameObject* m = marker.Get())
        m->SetActive(false);
}

// What a HUD element listens to, dropped together when the element goes: the services outlive
// the counters placed inside popups.
class Subscriptions {
public:
    template <typename... Args, typename F>
    void Add(engine::Event<Args...>& event, F&& handler) {
        auto subscription = std::make_shared<typename engine::Event<Args...>::Subscription>(
            event.Subscribe(std::forward<F>(handler)));
        _held.push_back(std::move(subscription));
    }
    void Clear() { _held.clear(); }

private:
    std::vector<std::shared_ptr<void>> _held;
};

}  // namespace game::hud
