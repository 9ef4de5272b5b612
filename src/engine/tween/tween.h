#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/math.h"
#include "engine/scene/object_registry.h"
#include "engine/scene/ref.h"
#include "engine/tween/ease.h"

namespace engine {

class Transform;
class TweenSystem;

// How a looping tween or sequence starts its next loop: from the start again, or by playing
// the last loop backwards.
enum class LoopType { Restart, Yoyo };

// Handle to one running tween; cheap to copy. Once the tween has finished or been killed (or
// its engine is gone) the handle is inert: every call is a no-op and IsActive() is false.
// Setters return the handle so a tween can be set up in one expression.
class Tween {
public:
    Tween() = default;

    // Default: Ease::OutQuad.
    Tween& SetEase(Ease ease);
    // count -1 loops forever; 0 counts as 1. Refused once the tween is in a sequence, whose
    // timeline was laid out with the old length.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    // Seconds before the first loop; refused once the tween is in a sequence.
    Tween& SetDelay(float seconds);
    // Runs once, after the last loop; never for endless loops unless killed with complete.
    Tween& OnComplete(std::function<void()> callback);
    // True: unscaled time, so the tween runs while the game is paused by the time scale.
    // Inside a sequence the sequence's clock counts instead.
    Tween& SetUpdate(bool realTime);
    // A paused tween keeps its place; no effect on a tween inside a sequence.
    Tween& Pause();
    Tween& Play();

    // complete: jump to the end value and run the completion callback first.
    void Kill(bool complete = false);
    // Not yet finished or killed.
    bool IsActive() const;
    // Active and not paused (a delay counts as playing).
    bool IsPlaying() const;

    bool operator==(const Tween&) const = default;

private:
    friend class TweenSystem;
    Tween(std::uint32_t system, std::uint32_t slot, std::uint32_t generation)
        : _system(system), _slot(slot), _generation(generation) {}

    std::uint32_t _system = 0;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

// Handle to a timeline of tweens and callbacks, inert once finished or killed like Tween.
// Tweens placed in a sequence are driven by it from then on, not on their own; set their
// loops and delay before adding them (a member's delay counts as part of its length). A
// sequence can be built until it starts playing; additions after that are refused.
class Sequence {
public:
    Sequence() = default;

    // At the current end of the timeline.
    Sequence& Append(Tween tween);
    // At the start of whatever was appended last, so the two run together.
    Sequence& Join(Tween tween);
    // At `seconds` from the start of the timeline, which grows to hold it if needed.
    Sequence& Insert(float seconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

    // As for Tween, and like additions refused once the sequence has started playing. On
    // Yoyo loops the backward passes run the timeline in reverse: callbacks fire again as they
    // are passed, members' completion callbacks only going forwards. Each Restart loop first
    // puts every member back to its start value.
    Sequence& SetLoops(int count, LoopType type = LoopType::Restart);
    Sequence& SetDelay(float seconds);
    Sequence& OnComplete(std::function<void()> callback);
    Sequence& SetUpdate(bool realTime);
    Sequence& Pause();
    Sequence& Play();

    // complete: play the rest of the timeline at once (callbacks included), then complete.
    void Kill(bool complete = false);
    bool IsActive() const;
    bool IsPlaying() const;
    // Length of one loop in seconds, delay excluded.
    float Duration() const;

    bool operator==(const Sequence&) const = default;

private:
    friend class TweenSystem;
    Sequence(std::uint32_t system, std::uint32_t slot, std::uint32_t generation)
        : _system(system), _slot(slot), _generation(generation) {}

    std::uint32_t _system = 0;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

// What Tweens::Fade can drive: a component (or interface) with an alpha.
template <typename T>
concept AlphaTarget = requires(T& target, const T& view, float alpha) {
    { view.Alpha() } -> std::convertible_to<float>;
    target.SetAlpha(alpha);
};

// The running engine's tweens, as game code reaches them. Durations and delays are in
// seconds; a tween starts counting with the next tween step of the frame loop and reads its
// start value when it starts playing, after its delay. A tween whose target is destroyed is
// killed silently, and so is every sequence holding such a tween.
class Tweens {
public:
    // World position.
    static Tween Move(Transform& target, Vector3 end, float duration);
    static Tween MoveLocal(Transform& target, Vector3 end, float duration);
    // Local scale.
    static Tween Scale(Transform& target, Vector3 end, float duration);
    // To a world position in `jumps` hops: the straight-line progress follows the ease, each
    // hop adds a parabola of `height` on Y over an equal share of the time.
    static Tween Jump(Transform& target, Vector3 end, float height, int jumps, float duration);

    // An empty reference gives an inert handle.
    template <AlphaTarget T>
    static Tween Fade(Ref<T> target, float endAlpha, float duration) {
        T* t = target.Get();
        if (!t)
            return {};
        return MakeAlpha(
            target.Handle(), static_cast<void*>(t),
            [](void* p) { return static_cast<float>(static_cast<const T*>(p)->Alpha()); },
            [](void* p, float alpha) { static_cast<T*>(p)->SetAlpha(alpha); }, endAlpha, duration);
    }

    // Any float through a getter and a setter. With `target`, the tween dies with it and
    // Kill(target) reaches it.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration, const Object* target = nullptr);

    // Runs `callback` after `seconds`; kill the handle to cancel it. With `owner`, the call is
    // dropped once the owner is destroyed (or already is), and Kill(owner) reaches it.
    static Tween DelayedCall(float seconds, std::function<void()> callback, bool realTime = false,
                             const Object* owner = nullptr);

    static Sequence NewSequence();

    // Every tween made for `target` (a Transform, an alpha component, a float tween's object)
    // and every sequence holding one, in the order they were made. complete: each jumps to its
    // end and runs its completion callbacks first. Returns how many were killed.
    static int Kill(const Object& target, bool complete = false);
    // Only the lone scale tweens of `target`, where it is; moves and sequences go on.
    static int KillScale(const Transform& target);
    static int KillAll(bool complete = false);

    // Room for this many tweens and sequences at once, so that making them does not allocate;
    // more still works, the storage grows.
    static void SetCapacity(int tweens, int sequences);

private:
    using AlphaGetter = float (*)(void*);
    using AlphaSetter = void (*)(void*, float);
    static Tween MakeAlpha(ObjectHandle handle, void* target, AlphaGetter get, AlphaSetter set,
                           float end, float duration);
};

}  // namespace engine
