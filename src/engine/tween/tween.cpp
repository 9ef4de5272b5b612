/*
 * Turns calls on tween and sequence handles into changes to the records a TweenSystem holds. A
 * handle carries a system id, a slot and a generation; its methods resolve the id through FromId
 * and the record through Find, and leave everything alone if either gives null. Sequences are
 * built through Place and PlaceCallback, with the record's `duration` as the current end of the
 * timeline and `lastAppend` as the spot where Join puts its tween. The static functions at the end
 * pass their arguments to the current system.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_system.h"

namespace engine {
namespace {

// Keeps a count at -1 or at least 1: -5 gives -1, 0 gives 1, 3 stays 3. A 0 must not get through,
// because SeekTween and SeekSequence test for the last loop only with counts above 0.
std::int32_t LoopCount(int count) {
    return count < 0 ? -1 : std::max(1, count);
}

}  // namespace

// ---- Tween

Tween& Tween::SetEase(Ease ease) {
    // The system is looked up on every call instead of being kept as a pointer, so a handle that
    // outlives its engine gets null here and not freed memory.
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* r = system->Find(*this))
            r->ease = ease;
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* r = system->Find(*this)) {
            // Place has already stored the member's length as delay plus duration times loops: 0.5
            // s of delay and 3 loops of 2 s make 6.5 s. Changing the loops afterwards would leave
            // its end event at the old time.
            if (r->sequence != TweenSystem::kNone) {
                Log::Warning("loops of a tween in a sequence are fixed");
            } else {
                r->loops = LoopCount(count);
                r->loopType = type;
            }
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* r = system->Find(*this)) {
            if (r->sequence != TweenSystem::kNone)
                Log::Warning("the delay of a tween in a sequence is fixed");
            else
                r->delay = std::max(0.0f, seconds);
        }
    }
    return *this;
}

// There is one callback per tween, so this replaces an earlier one. For a handle from DelayedCall
// that earlier one is the delayed call itself.
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* r = system->Find(*this))
            system->Extras(*r).onComplete = std::move(callback);
    }
    return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* r = system->Find(*this))
            r->realTime = realTime;
    }
    return *this;
}

Tween& Tween::Pause() {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* r = system->Find(*this))
            r->paused = true;
    }
    return *this;
}

Tween& Tween::Play() {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* r = system->Find(*this))
            r->paused = false;
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        // EndTween and not End, as the tween may be a sequence member. End kills after a throwing
        // callback only if the tween has its own entry in the step, which a member has not.
        if (auto* r = system->Find(*this))
            system->EndTween(*r, complete);
    }
}

bool Tween::IsActive() const {
    TweenSystem* system = TweenSystem::FromId(_system);
    return system && system->Find(*this);
}

bool Tween::IsPlaying() const {
    TweenSystem* system = TweenSystem::FromId(_system);
    const auto* r = system ? system->Find(*this) : nullptr;
    if (!r)
        return false;
    // A member is driven by its sequence, so the sequence's flag decides and the member's own is
    // ignored.
    if (r->sequence != TweenSystem::kNone)
        return !system->SequenceAt(r->sequence).paused;
    return !r->paused;
}

// ---- Sequence

Sequence& Sequence::Append(Tween tween) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this)) {
            // Read before Place extends the duration. Appending 2 s and then 1 s to an empty
            // sequence places them at 0 and 2, leaving `duration` 3 and `lastAppend` 2. A refused
            // tween does not move `lastAppend`.
            const double at = s->duration;
            if (system->Place(*s, at, tween))
                s->lastAppend = at;
        }
    }
    return *this;
}

// Leaves `lastAppend` alone, so several joins in a row share one start. If the joined tween
// outlasts the appended one, the timeline grows and the next Append starts after it.
Sequence& Sequence::Join(Tween tween) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this))
            system->Place(*s, s->lastAppend, tween);
    }
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween tween) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this))
            system->Place(*s, seconds, tween);
    }
    return *this;
}

// Adds no item, only moves the end, so it must ask CanChange itself. After a 2 s tween and a 1 s
// interval, a Join starts at 2, inside the gap, and an Append at 3.
Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this); s && system->CanChange(*s)) {
            s->lastAppend = s->duration;
            s->duration += std::max(0.0f, seconds);
        }
    }
    return *this;
}

// A callback has no length, so the end stays where it is, but `lastAppend` moves there: a
// following Join starts with the callback, not with the tween before it.
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this)) {
            const double at = s->duration;
            if (system->PlaceCallback(*s, at, std::move(callback)))
                s->lastAppend = at;
        }
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this))
            system->PlaceCallback(*s, seconds, std::move(callback));
    }
    return *this;
}

Sequence& Sequence::SetLoops(int count, LoopType type) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this); s && system->CanChange(*s)) {
            s->loops = LoopCount(count);
            s->loopType = type;
        }
    }
    return *this;
}

Sequence& Sequence::SetDelay(float seconds) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this); s && system->CanChange(*s))
            s->delay = std::max(0.0f, seconds);
    }
    return *this;
}

// Accepted even while the sequence plays, since the callback is read only when it finishes.
Sequence& Sequence::OnComplete(std::function<void()> callback) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this))
            s->onComplete = std::move(callback);
    }
    return *this;
}

// Read afresh at each step, so a change takes effect from the next step and the time already
// elapsed stays.
Sequence& Sequence::SetUpdate(bool realTime) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this))
            s->realTime = realTime;
    }
    return *this;
}

Sequence& Sequence::Pause() {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this))
            s->paused = true;
    }
    return *this;
}

Sequence& Sequence::Play() {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        if (auto* s = system->Find(*this))
            s->paused = false;
    }
    return *this;
}

void Sequence::Kill(bool complete) {
    if (TweenSystem* system = TweenSystem::FromId(_system)) {
        // End takes an Entry: slot, generation and true for a sequence. Killing the sequence also
        // kills the members it holds.
        if (system->Find(*this))
            system->End({_slot, _generation, true}, complete);
    }
}

bool Sequence::IsActive() const {
    TweenSystem* system = TweenSystem::FromId(_system);
    return system && system->Find(*this);
}

bool Sequence::IsPlaying() const {
    TweenSystem* system = TweenSystem::FromId(_system);
    const auto* s = system ? system->Find(*this) : nullptr;
    return s && !s->paused;
}

// An inert handle gives 0, just as an empty sequence does.
float Sequence::Duration() const {
    TweenSystem* system = TweenSystem::FromId(_system);
    const auto* s = system ? system->Find(*this) : nullptr;
    return s ? static_cast<float>(s->duration) : 0.0f;
}

// ---- Tweens

Tween Tweens::Move(Transform& target, Vector3 end, float duration) {
    return TweenSystem::Current().Move(target, end, duration, false);
}

Tween Tweens::MoveLocal(Transform& target, Vector3 end, float duration) {
    return TweenSystem::Current().Move(target, end, duration, true);
}

Tween Tweens::Scale(Transform& target, Vector3 end, float duration) {
    return TweenSystem::Current().Scale(target, end, duration);
}

Tween Tweens::Jump(Transform& target, Vector3 end, float height, int jumps, float duration) {
    return TweenSystem::Current().Jump(target, end, height, jumps, duration);
}

// The two function pointers cast `target` back to the type Fade was called with, so the pointer
// and both functions must come from the same call.
Tween Tweens::MakeAlpha(ObjectHandle handle, void* target, AlphaGetter get, AlphaSetter set,
                        float end, float duration) {
    return TweenSystem::Current().Alpha(handle, target, get, set, end, duration);
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                 float duration, const Object* target) {
    return TweenSystem::Current().To(std::move(getter), std::move(setter), end, duration, target);
}

// Made as a tween that moves nothing, lasts `seconds` and has `callback` as its completion
// callback. Kill(true) on the handle therefore runs the call at once, while Kill() drops it.
Tween Tweens::DelayedCall(float seconds, std::function<void()> callback, bool realTime,
                         const Object* owner) {
    return TweenSystem::Current().DelayedCall(seconds, std::move(callback), realTime, owner);
}

Sequence Tweens::NewSequence() {
    return TweenSystem::Current().NewSequence();
}

// A sequence holding a tween of `target` is killed whole and counts as one, however many of its
// members match.
int Tweens::Kill(const Object& target, bool complete) {
    return TweenSystem::Current().Kill(target, complete);
}

int Tweens::KillScale(const Transform& target) {
    return TweenSystem::Current().KillScale(target);
}

// Covers only what existed at the call; tweens that completion callbacks start meanwhile live on
// and are not counted.
int Tweens::KillAll(bool complete) {
    return TweenSystem::Current().KillAll(complete);
}

void Tweens::SetCapacity(int tweens, int sequences) {
    TweenSystem::Current().SetCapacity(tweens, sequences);
}

}  // namespace engine
