/*
 * Runs the bursts that carry earned money and gems from a point in the city to the resource bar. A
 * spawn call takes a burst from the matching pool, places it on screen, aims it at its counter and
 * subscribes to its completion, and only then plays it. The step actions add each share to the
 * progress store, and completion drops the subscription and returns the burst to its pool.
 */
#include "game/ui/money/money_earn_animation_service.h"

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "game/data/progress_service.h"
#include "game/ui/hud/resources_canvas_service.h"

namespace game {

MoneyEarnAnimationService::MoneyEarnAnimationService(
    kelvo::IResourceProvider* resourceProvider,
    engine::TemplateRef<MoneyEarnAnimation> moneyEarnAnimationPrefab,
    engine::TemplateRef<MoneyEarnAnimation> gemsEarnAnimationPrefab,
    kelvo::IDependencyContainer* container, HUDService*,
    ResourcesCanvasService* resourcesCanvasService, ProgressService* progressService)
    : _progressService(progressService) {
    engine::Canvas& canvas =
        resourceProvider->LoadInstance<engine::Canvas>(MoneyEarnAnimationCanvasPath);
    _canvas = &canvas.GetGameObject();
    // Without the resource bar both targets stay empty, and bursts then fly to their own position
    // and pulse nothing.
    if (resourcesCanvasService) {
        _moneyCounterTransform = resourcesCanvasService->MoneyIcon;
        _gemsCounterTransform = resourcesCanvasService->GemsIcon;
    }
    // The canvas must be loaded before the pools, which take it as the parent. They handle bursts
    // as plain PooledObjects, hence the cast in Take.
    _moneyObjectPool =
        kelvo::ObjectPool(engine::TemplateRef<kelvo::PooledObject>(moneyEarnAnimationPrefab.Get()),
                          kMoneyPoolStartSize, _canvas.Get(), container);
    _gemsObjectPool =
        kelvo::ObjectPool(engine::TemplateRef<kelvo::PooledObject>(gemsEarnAnimationPrefab.Get()),
                          kGemsPoolStartSize, _canvas.Get(), container);
}

MoneyEarnAnimation& MoneyEarnAnimationService::Take(kelvo::ObjectPool& pool,
                                                    engine::Vector3 worldPosition,
                                                    engine::Transform* target) {
    kelvo::PooledObject& pooled = pool.GetObject();
    auto* burst = dynamic_cast<MoneyEarnAnimation*>(&pooled);
    if (!burst) {
        // Handed back before the throw, so the failed call does not keep the object out of its
        // pool.
        pooled.Release();
        throw engine::ContentError("a money burst template has no MoneyEarnAnimation on its root");
    }
    engine::Vector3 screen = worldPosition;
    // The burst lives on the canvas, so the city point becomes screen coordinates with depth
    // dropped. Without a main camera the world x and y are used as they are.
    if (engine::Camera* camera = engine::Camera::Main())
        screen = camera->WorldToScreenPoint(worldPosition);
    burst->GetTransform().SetPosition({screen.x, screen.y, 0});
    burst->SetMoneyCounterTransform(target);
    _completedSubscriptions.emplace_back(
        burst, burst->OnPlayingCompleted.Subscribe(
                   [this](MoneyEarnAnimation* done) { AnimationCompleted(done); }));
    return *burst;
}

void MoneyEarnAnimationService::SpawnMoneyEarnAnimation(engine::Vector3 worldPosition,
                                                        BigAmount earn) {
    MoneyEarnAnimation& burst =
        Take(_moneyObjectPool, worldPosition, _moneyCounterTransform.Get());
    ProgressService* progress = _progressService;
    burst.Play(earn, [progress](BigAmount step) {
        // The balance is read anew at each arrival, so money spent or earned during the flight is
        // kept. 100 over 4 icons makes four additions of 25.
        if (progress)
            progress->SetMoney(progress->Money() + step);
    });
}

void MoneyEarnAnimationService::SpawnGemsEarnAnimation(engine::Vector3 worldPosition, int earn) {
    MoneyEarnAnimation& burst = Take(_gemsObjectPool, worldPosition, _gemsCounterTransform.Get());
    ProgressService* progress = _progressService;
    burst.Play(earn, [progress](int step) {
        if (progress)
            progress->AddGems(step);
    });
}

void MoneyEarnAnimationService::AnimationCompleted(MoneyEarnAnimation* burst) {
    // Back in its pool the burst may fly for someone else: this flight's listener goes.
    std::erase_if(_completedSubscriptions,
                  [burst](const auto& entry) { return entry.first == burst; });
    burst->Release();
}

}  // namespace game
