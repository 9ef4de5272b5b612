#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/template.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "framework/container/dependency_container.h"
#include "framework/container/service.h"
#include "framework/services/object_pool.h"
#include "framework/services/resource_provider.h"
#include "game/city/city_views.h"
#include "game/numbers/big_amount.h"
#include "game/ui/money/money_earn_animation.h"

namespace game {

class HUDService;
class ProgressService;
class ResourcesCanvasService;

// Plays money and gems bursts at points of the city, from two pools on their own canvas
// (drawn above the popups, so the icons reach the counters over an open popup), and credits
// the amounts as the icons arrive.
class MoneyEarnAnimationService : public kelvo::IService, public IMoneyEarnAnimationService {
public:
    static constexpr std::string_view MoneyEarnAnimationCanvasPath =
        "Prefabs/MoneyEarnAnimationCanvas";
    static constexpr int kMoneyPoolStartSize = 20;
    static constexpr int kGemsPoolStartSize = 5;

    // Made by the scene composition with its two editor templates. Copies the canvas and fills
    // both pools under it; the container injects every burst the pools make.
    MoneyEarnAnimationService(kelvo::IResourceProvider* resourceProvider,
                              engine::TemplateRef<MoneyEarnAnimation> moneyEarnAnimationPrefab,
                              engine::TemplateRef<MoneyEarnAnimation> gemsEarnAnimationPrefab,
                              kelvo::IDependencyContainer* container, HUDService* hudService,
                              ResourcesCanvasService* resourcesCanvasService,
                              ProgressService* progressService);

    // Money is added to the progress store one share per arriving icon.
    void SpawnMoneyEarnAnimation(engine::Vector3 worldPosition, BigAmount earn) override;
    void SpawnGemsEarnAnimation(engine::Vector3 worldPosition, int earn) override;

    engine::GameObject* CanvasObject() const { return _canvas.Get(); }

    void Remove() override {}

private:
    MoneyEarnAnimation& Take(kelvo::ObjectPool& pool, engine::Vector3 worldPosition,
                             engine::Transform* target);
    void AnimationCompleted(MoneyEarnAnimation* burst);

    engine::Ref<engine::GameObject> _canvas;
    kelvo::ObjectPool _moneyObjectPool;
    kelvo::ObjectPool _gemsObjectPool;
    engine::Ref<engine::Transform> _moneyCounterTransform;
    engine::Ref<engine::Transform> _gemsCounterTransform;
    ProgressService* _progressService;
    // One per burst in flight, until it lands.
    std::vector<
        std::pair<const MoneyEarnAnimation*, engine::Event<MoneyEarnAnimation*>::Subscription>>
        _completedSubscriptions;
};

}  // namespace game
