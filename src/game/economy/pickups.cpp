/*
 * Runs a pickup from its placement to its return to the pool. `Construct` links it to a waypoint,
 * `PlayJumpAnimation` sends it onto the road and sets up the wait, and `Collect`, reached by a tap
 * or by auto-collect, shows the income and ends through `StopWaiting` and `Finish`. Reuse has to
 * pass through `Construct` again, since that is where the collected flag is cleared.
 */
#include "game/economy/pickups.h"

#include "engine/core/random.h"
#include "engine/tween/tween.h"
#include "framework/services/audio_player.h"
#include "game/city/city_views.h"
#include "game/city/level.h"
#include "game/city/mission_point.h"
#include "game/city/police_station.h"
#include "game/city/waypoint.h"

namespace game {

namespace {

constexpr float kJumpHeight = 5;
constexpr int kJumpCount = 1;
constexpr float kJumpDuration = 0.65f;
constexpr float kPulseScale = 0.85f;
// One way of the pulse; shrinking to 0.85 and growing back takes 1 s in all.
constexpr float kPulseHalfPeriod = 0.5f;

}  // namespace

// ---- Pickup -----------------------------------------------------------------------------------

void Pickup::Link(MissionPoint* missionPoint, IWorldUIFactory* worldUIFactory, Level* level,
                  IMoneyEarnAnimationService* moneyEarnAnimationService,
                  kelvo::IAudioPlayer* audioPlayer) {
    _missionPoint = missionPoint;
    _worldUIFactory = worldUIFactory;
    _level = level;
    _moneyEarnAnimationService = moneyEarnAnimationService;
    _audioPlayer = audioPlayer;
    // Left over from the previous use, a true flag would make `Collect` return at once.
    _isCollected = false;
    // This link is what keeps `CollectableService` from dropping another pickup at the same
    // waypoint.
    if (missionPoint && missionPoint->Waypoint)
        missionPoint->Waypoint->ContainedCollectable = this;
}

void Pickup::PlayJumpAnimation(engine::Vector3 jumpPosition) {
    engine::Transform& transform = GetTransform();
    engine::Ref<Pickup> self(this);
    engine::Tweens::Jump(transform, jumpPosition, kJumpHeight, kJumpCount, kJumpDuration)
        .OnComplete([self] {
            Pickup* pickup = self.Get();
            if (!pickup)
                return;
            Level* level = pickup->_level.Get();
            if (!level)
                return;
            // An activation that came before the landing will not be raised again for this pickup,
            // so the running state is checked first and the event is subscribed to only when it is
            // off.
            if (level->AutoCollectBoosterActivated()) {
                pickup->Collect();
                return;
            }
            pickup->_autoCollectSubscription =
                level->OnAutoCollectActivated.Subscribe([self] {
                    if (Pickup* p = self.Get())
                        p->Collect();
                });
        });
    // Starts together with the hop and loops without end until `StopWaiting` kills it.
    engine::Tweens::Scale(transform, engine::Vector3::One() * kPulseScale, kPulseHalfPeriod)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void Pickup::StopWaiting() {
    _autoCollectSubscription.Reset();
    // A tap can collect the pickup in mid-air. Killing the hop as well keeps its landing callback
    // from subscribing a pickup that is already back in the pool.
    engine::Tweens::Kill(GetTransform());
    // The pulse leaves the pickup at some size; the next use starts whole.
    GetTransform().SetLocalScale(engine::Vector3::One());
}

void Pickup::Unlink() {
    MissionPoint* point = _missionPoint.Get();
    Waypoint* waypoint = point ? point->Waypoint.Get() : nullptr;
    // Cleared only while it still points here; if another pickup has taken the waypoint since, its
    // link must stay.
    if (waypoint && waypoint->ContainedCollectable.Get() == this)
        waypoint->ContainedCollectable = nullptr;
}

// The waypoint is freed first, so listeners of the event find it empty. Release comes last,
// because the pool may reuse the pickup from then on.
void Pickup::Finish() {
    Unlink();
    _onCollected.Raise();
    Release();
}

// Destruction frees the waypoint as well, but raises no event and releases nothing to the pool.
void Pickup::OnDestroy() {
    _autoCollectSubscription.Reset();
    Unlink();
}

// ---- Tips -------------------------------------------------------------------------------------

void Tips::Construct(MissionPoint* missionPoint, PoliceStation* policeStation,
                     IWorldUIFactory* worldUIFactory, Level* level,
                     IMoneyEarnAnimationService* moneyEarnAnimationService,
                     kelvo::IAudioPlayer* audioPlayer) {
    _policeStation = policeStation;
    Link(missionPoint, worldUIFactory, level, moneyEarnAnimationService, audioPlayer);
}

void Tips::Collect() {
    if (_isCollected)
        return;
    // With a station income of 1000, the random factor gives between 50 and 2000. If the station
    // is gone, the default `BigAmount` is used instead.
    const PoliceStation* station = _policeStation.Get();
    const BigAmount income = station ? station->GetIncome() : BigAmount();
    const BigAmount amount =
        income * BigAmount(static_cast<double>(engine::Random::Range(MinAmountFactor, MaxAmountFactor)));
    _worldUIFactory->CreateTipsIncome(amount, &GetTransform());
    // Set before `Finish` raises the event, so a listener that calls `Collect` again gets no
    // second payment.
    _isCollected = true;
    StopWaiting();
    // The position is read before `Finish` releases the pickup, while it still stands where it was
    // collected.
    _moneyEarnAnimationService->SpawnMoneyEarnAnimation(GetTransform().Position(), amount);
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::Tips);
    Finish();
}

// ---- Gems -------------------------------------------------------------------------------------

void Gems::Construct(MissionPoint* missionPoint, IWorldUIFactory* worldUIFactory,
                     kelvo::IAudioPlayer* audioPlayer,
                     IMoneyEarnAnimationService* moneyEarnAnimationService, Level* level) {
    Link(missionPoint, worldUIFactory, level, moneyEarnAnimationService, audioPlayer);
}

// Follows the same course as `Tips::Collect`, but the amount is a constant, so no station is
// needed and nothing is drawn at random.
void Gems::Collect() {
    if (_isCollected)
        return;
    _isCollected = true;
    _worldUIFactory->CreateGemsIncome(Amount, &GetTransform());
    StopWaiting();
    _moneyEarnAnimationService->SpawnGemsEarnAnimation(GetTransform().Position(), Amount);
    if (_audioPlayer)
        _audioPlayer->Play(kelvo::AudioDataType::Gems);
    Finish();
}

}  // namespace game
