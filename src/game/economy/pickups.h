#pragma once

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "framework/services/object_pool.h"
#include "framework/services/touch_input_service.h"
#include "game/economy/collectable.h"

namespace kelvo {
class IAudioPlayer;
}

namespace game {

class IMoneyEarnAnimationService;
class IWorldUIFactory;
class Level;
class MissionPoint;
class PoliceStation;

// What the two pickups share: the hop onto the road, the pulse, waiting for a tap or the
// auto-collect booster, and the link to their mission point's waypoint.
class Pickup : public kelvo::PooledObject, public ICollectable, public kelvo::ITouchRaycastTarget {
public:
    engine::Event<>& OnCollected() override { return _onCollected; }
    engine::Transform& Transform() override { return GetTransform(); }

    // Hops to `jumpPosition`; once there it is collected at once while auto-collect runs,
    // else at the next activation. Pulses meanwhile.
    void PlayJumpAnimation(engine::Vector3 jumpPosition);
    void HandleClick() override { Collect(); }
    virtual void Collect() = 0;

    static void DeclareFields(auto&) {}

protected:
    // Links the point's waypoint to this pickup; not collected yet.
    void Link(MissionPoint* missionPoint, IWorldUIFactory* worldUIFactory, Level* level,
              IMoneyEarnAnimationService* moneyEarnAnimationService,
              kelvo::IAudioPlayer* audioPlayer);
    // Ends the auto-collect subscription and every tween of the pickup.
    void StopWaiting();
    // Frees the waypoint, raises OnCollected and goes back to the pool.
    void Finish();
    void OnDestroy() override;

    engine::Ref<MissionPoint> _missionPoint;
    IWorldUIFactory* _worldUIFactory = nullptr;
    engine::Ref<Level> _level;
    IMoneyEarnAnimationService* _moneyEarnAnimationService = nullptr;
    kelvo::IAudioPlayer* _audioPlayer = nullptr;
    // A pickup pays once per use: a tap in the frame the auto-collect fires would otherwise
    // pay twice and put it in its pool twice.
    bool _isCollected = false;

private:
    void Unlink();

    engine::Event<> _onCollected;
    engine::Event<>::Subscription _autoCollectSubscription;
};

// Money dropped by a successful mission: between 0.05 and 2 times its station's income,
// read at collection time.
class Tips : public Pickup {
public:
    static constexpr float MinAmountFactor = 0.05f;
    static constexpr float MaxAmountFactor = 2.0f;

    void Construct(MissionPoint* missionPoint, PoliceStation* policeStation,
                   IWorldUIFactory* worldUIFactory, Level* level,
                   IMoneyEarnAnimationService* moneyEarnAnimationService,
                   kelvo::IAudioPlayer* audioPlayer);
    // A second collection before the pickup is reused credits nothing.
    void Collect() override;

    static void DeclareFields(auto&) {}

private:
    engine::Ref<PoliceStation> _policeStation;
};

// Two gems.
class Gems : public Pickup {
public:
    static constexpr int Amount = 2;

    void Construct(MissionPoint* missionPoint, IWorldUIFactory* worldUIFactory,
                   kelvo::IAudioPlayer* audioPlayer,
                   IMoneyEarnAnimationService* moneyEarnAnimationService, Level* level);
    void Collect() override;

    static void DeclareFields(auto&) {}
};

}  // namespace game
