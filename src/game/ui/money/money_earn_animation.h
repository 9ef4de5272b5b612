#pragma once

#include <functional>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/render/renderers.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "framework/services/object_pool.h"
#include "game/numbers/big_amount.h"

namespace game {

// One burst of earned money or gems: its icons spring out where the burst stands, scatter,
// and fly to the counter's icon; each one credits its share through the step action as it
// arrives and makes the counter pulse. With N icons, icon i arrives at 1.25 + 0.01 i s and the
// burst completes at 1.25 + 0.01 N s, after the last credit. The shares always add up to the
// amount exactly. A burst destroyed in flight (its scene unloading, as on travel) pays nothing
// more: the amount belonged to the city that is going. A claim that must not lose its prize
// keeps it pending in the save and pays through ProgressService::ReceivePendingGems instead:
// what a stopped burst left is paid at the next start.
class MoneyEarnAnimation : public kelvo::PooledObject {
public:
    // Seconds.
    static constexpr float kPopDuration = 0.5f;
    static constexpr float kFlyDuration = 0.75f;
    static constexpr float kStagger = 0.005f;
    static constexpr float kPulseDuration = 0.15f;
    static constexpr float kPulseScale = 1.25f;

    engine::Event<MoneyEarnAnimation*> OnPlayingCompleted;

    // From the start of a burst until its completion.
    bool IsPlaying() const { return _isPlaying; }

    // Ignored, crediting nothing, while a burst plays. A burst without icons credits the
    // whole amount at once and completes at 1.25 s.
    void Play(BigAmount earn, std::function<void(BigAmount)> stepAction);
    void Play(int earn, std::function<void(int)> stepAction);

    void SetMoneyCounterTransform(engine::Transform* target) { _moneyCounterTransform = target; }
    engine::Transform* MoneyCounterTransform() const { return _moneyCounterTransform.Get(); }
    int IconCount() const { return static_cast<int>(_moneyTransforms.size()); }

    // The N shares of a whole amount: share i is floor((i+1)e/N) - floor(ie/N), so 2 gems
    // over 5 icons credit 0, 0, 1, 0, 1 and nothing is lost.
    static int GemsShare(int earn, int icons, int index);
    // The N shares of money: earn / N each, the last one the rest.
    static BigAmount MoneyShare(BigAmount earn, int icons, int index);

    static void DeclareFields(auto& f) {
        f.Add("_moneyTransforms", &MoneyEarnAnimation::_moneyTransforms)
            .Add("_spawnRange", &MoneyEarnAnimation::_spawnRange, engine::NonNegative)
            .Add("_moneyCounterTransform", &MoneyEarnAnimation::_moneyCounterTransform)
            .Add("_ps", &MoneyEarnAnimation::_ps);
    }

private:
    // `credit(i)` credits icon i's share.
    void Run(std::function<void(int)> credit);
    // Credits icon `index`'s share, once.
    void Arrive(int index);
    void Complete();

    std::vector<engine::Ref<engine::Transform>> _moneyTransforms;
    // Canvas units.
    float _spawnRange = 50;
    engine::Ref<engine::Transform> _moneyCounterTransform;
    engine::Ref<engine::ParticleSystem> _ps;
    bool _isPlaying = false;
    std::function<void(int)> _credit;
    std::vector<bool> _arrived;
};

}  // namespace game
