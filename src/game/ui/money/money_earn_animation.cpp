/*
 * Splits an earned amount over a burst's icons and pays each share when its icon lands. Play wraps
 * the amount and the caller's step action into one credit function by icon index, and Run
 * schedules the tweens that lead to Arrive and, last, to Complete. Arrive marks each index as
 * paid, so Complete can sweep up late icons without paying twice. The timers hold the burst by a
 * reference they check again when they fire, so a destroyed burst credits nothing further.
 */
#include "game/ui/money/money_earn_animation.h"

#include <cstdint>
#include <utility>

#include "engine/core/random.h"
#include "engine/scene/game_object.h"

namespace game {

int MoneyEarnAnimation::GemsShare(int earn, int icons, int index) {
    if (icons <= 0)
        return index == 0 ? earn : 0;
    // The products below are taken in 64 bits, since index times a large amount can exceed an int.
    const std::int64_t e = earn;
    // Floor division, also for a negative amount.
    auto floorDiv = [](std::int64_t a, std::int64_t b) {
        std::int64_t q = a / b;
        // C++ division truncates toward zero, so an inexact negative quotient is lowered by one:
        // -2 / 5 gives 0 and becomes -1.
        if ((a % b != 0) && ((a < 0) != (b < 0)))
            --q;
        return q;
    };
    // Neighbouring shares use the same floor with opposite signs, so their sum collapses to the
    // whole amount. For 7 over 3 icons the floors 0, 2, 4, 7 give shares 2, 2 and 3.
    return static_cast<int>(floorDiv((index + 1) * e, icons) - floorDiv(index * e, icons));
}

BigAmount MoneyEarnAnimation::MoneyShare(BigAmount earn, int icons, int index) {
    if (icons <= 0)
        return index == 0 ? earn : BigAmount::Zero();
    const BigAmount share = earn / BigAmount(static_cast<double>(icons));
    if (index < icons - 1)
        return share;
    // Subtracting the earlier shares, rather than dividing again, puts what the division rounded
    // off into the last one.
    return earn - share * BigAmount(static_cast<double>(icons - 1));
}

void MoneyEarnAnimation::Play(BigAmount earn, std::function<void(BigAmount)> stepAction) {
    if (_isPlaying)
        return;
    const int icons = IconCount();
    Run([earn, icons, step = std::move(stepAction)](int i) {
        if (step)
            step(MoneyShare(earn, icons, i));
    });
}

void MoneyEarnAnimation::Play(int earn, std::function<void(int)> stepAction) {
    if (_isPlaying)
        return;
    const int icons = IconCount();
    Run([earn, icons, step = std::move(stepAction)](int i) {
        if (step)
            step(GemsShare(earn, icons, i));
    });
}

void MoneyEarnAnimation::Run(std::function<void(int)> credit) {
    _isPlaying = true;
    if (engine::ParticleSystem* ps = _ps.Get())
        ps->Play();

    const int n = IconCount();
    _credit = std::move(credit);
    // A burst without icons still needs one slot, because its whole amount is paid through index
    // 0.
    _arrived.assign(static_cast<std::size_t>(n == 0 ? 1 : n), false);
    engine::Ref<MoneyEarnAnimation> self(this);
    // Where the counter stands now: an icon flies to this point even if the counter moves.
    engine::Ref<engine::Transform> target = _moneyCounterTransform;
    // With no counter set, the icons fly back to where the burst itself stands.
    const engine::Vector3 destination = target ? target->Position() : GetTransform().Position();
    for (int i = 0; i < n; ++i) {
        engine::Transform* icon = _moneyTransforms[static_cast<std::size_t>(i)].Get();
        const float wait = static_cast<float>(i) * kStagger;
        if (!icon) {
            // A missing icon still pays its share, on time.
            engine::Tweens::DelayedCall(wait + kPopDuration + wait + kFlyDuration, [self, i] {
                if (MoneyEarnAnimation* burst = self.Get())
                    burst->Arrive(i);
            });
            continue;
        }
        icon->GetGameObject().SetActive(true);
        icon->SetLocalPosition(engine::Vector3::Zero());
        icon->SetLocalScale(engine::Vector3::Zero());
        const engine::Vector3 scatter{engine::Random::Range(-_spawnRange, _spawnRange),
                                      engine::Random::Range(-_spawnRange, _spawnRange), 0};
        engine::Ref<engine::Transform> iconRef(icon);
        engine::Sequence sequence = engine::Tweens::NewSequence();
        if (wait > 0)
            sequence.AppendInterval(wait);
        sequence.Append(engine::Tweens::Scale(*icon, engine::Vector3::One(), kPopDuration)
                            .SetEase(engine::Ease::OutBack));
        sequence.Join(engine::Tweens::MoveLocal(*icon, scatter, kPopDuration)
                          .SetEase(engine::Ease::OutQuart));
        // The stagger is waited out a second time before the flight, which doubles the gap between
        // arrivals. Icon 4 waits 0.02 s, pops until 0.52, leaves at 0.54 and lands at 1.29.
        if (wait > 0)
            sequence.AppendInterval(wait);
        sequence.Append(
            engine::Tweens::Move(*icon, destination, kFlyDuration).SetEase(engine::Ease::InQuart));
        sequence.AppendCallback([self, iconRef, target, i] {
            if (engine::Transform* arrived = iconRef.Get())
                arrived->GetGameObject().SetActive(false);
            if (engine::Transform* counter = target.Get()) {
                // Icons land 0.01 s apart while a pulse lasts 0.15 s, so the running pulse is
                // stopped first; otherwise several tweens would drive the same scale.
                engine::Tweens::Kill(*counter);
                counter->SetLocalScale(engine::Vector3::One() * kPulseScale);
                engine::Tweens::Scale(*counter, engine::Vector3::One(), kPulseDuration);
            }
            if (MoneyEarnAnimation* burst = self.Get())
                burst->Arrive(i);
        });
    }
    if (n == 0) {
        engine::Tweens::DelayedCall(kPopDuration + kFlyDuration, [self] {
            if (MoneyEarnAnimation* burst = self.Get())
                burst->Arrive(0);
        });
    }
    // This counts one stagger step past the last icon: with 10 icons the last lands at 1.34 s and
    // completion follows at 1.35.
    const float d = static_cast<float>(n) * kStagger;
    engine::Tweens::DelayedCall(d + (d + kPopDuration) + kFlyDuration, [self] {
        if (MoneyEarnAnimation* burst = self.Get())
            burst->Complete();
    });
}

void MoneyEarnAnimation::Arrive(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (i >= _arrived.size() || _arrived[i])
        return;
    // Marked before the credit runs, so a step action that leads back here cannot pay the same
    // share again.
    _arrived[i] = true;
    if (_credit)
        _credit(index);
}

void MoneyEarnAnimation::Complete() {
    // Every share is in before the completion is announced, whatever the frame timing.
    for (std::size_t i = 0; i < _arrived.size(); ++i)
        Arrive(static_cast<int>(i));
    // The state is reset before the event is raised, so a listener may start a new burst at once
    // without its credit being wiped.
    _isPlaying = false;
    _credit = nullptr;
    OnPlayingCompleted.Raise(this);
}

}  // namespace game
