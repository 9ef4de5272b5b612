#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/guarded.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// Frame times are floats summed up, so an end due after exactly 91 frames of 1/91 s can land
// a hair either side of it; 10 us is far below any frame and far above the rounding.
constexpr double kEpsilon = 1e-5;

TweenSystem* g_system = nullptr;
std::uint32_t g_nextId = 1;

bool Odd(std::int64_t loop) {
    return (loop & 1) != 0;
}

// For completing an endless loop under way (`loop`): the loop count that finishes it, and one
// more if that one runs backwards, so it ends on its end values.
std::int32_t LoopsEndingForwards(LoopType type, std::int64_t loop) {
    const std::int64_t loops = type == LoopType::Yoyo && Odd(loop) ? loop + 2 : loop + 1;
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(loops, std::numeric_limits<std::int32_t>::max()));
}

// Exact at both ends (a + (b - a) * 1 can miss b by a rounding), so a finished tween lands
// on its end value and a Yoyo one back on its start.
float Mix(float a, float b, float e) {
    return a * (1.0f - e) + b * e;
}
Vector3 Mix(Vector3 a, Vector3 b, float e) {
    return {Mix(a.x, b.x, e), Mix(a.y, b.y, e), Mix(a.z, b.z, e)};
}

}  // namespace

TweenSystem::TweenSystem(Engine& engine)
    : _engine(engine), _clock(engine.GetClock()), _id(g_nextId++) {
    if (g_nextId == 0)
        g_nextId = 1;  // 0 marks an empty handle
    g_system = this;
    _hook = engine.AddStageHook(FrameStage::Tweens, [this] { Advance(); });
}

TweenSystem::~TweenSystem() {
    // Handles go inert before the records (and the callbacks they hold) are destroyed.
    if (g_system == this)
        g_system = nullptr;
    _engine.RemoveStageHook(_hook);
}

TweenSystem& TweenSystem::Current() {
    return Engine::Current().System<TweenSystem>();
}

TweenSystem* TweenSystem::FromId(std::uint32_t id) {
    return g_system && g_system->_id == id ? g_system : nullptr;
}

// ---- storage

void TweenSystem::GrowTweens() {
    const auto base = static_cast<std::uint32_t>(_tweenChunks.size() * kChunkSize);
    auto chunk = std::make_unique<TweenChunk>();
    for (std::uint32_t i = 0; i < kChunkSize; ++i)
        chunk->records[i].slot = base + i;
    _tweenChunks.push_back(std::move(chunk));
    // Lowest slot on top, so records are handed out in memory order.
    for (std::uint32_t i = kChunkSize; i-- > 0;)
        _freeTweens.push_back(base + i);
}

void TweenSystem::GrowSequences() {
    const auto base = static_cast<std::uint32_t>(_sequenceChunks.size() * kChunkSize);
    auto chunk = std::make_unique<SequenceRecord[]>(kChunkSize);
    for (std::uint32_t i = 0; i < kChunkSize; ++i) {
        chunk[i].slot = base + i;
        // Room for a typical sequence; records keep it when reused.
        chunk[i].items.reserve(4);
        chunk[i].events.reserve(4);
        chunk[i].callbacks.reserve(2);
    }
    _sequenceChunks.push_back(std::move(chunk));
    for (std::uint32_t i = kChunkSize; i-- > 0;)
        _freeSequences.push_back(base + i);
}

void TweenSystem::SetCapacity(int tweens, int sequences) {
    const auto wantTweens = static_cast<std::size_t>(std::max(0, tweens));
    const auto wantSequences = static_cast<std::size_t>(std::max(0, sequences));
    while (_tweenChunks.size() * kChunkSize < wantTweens)
        GrowTweens();
    while (_sequenceChunks.size() * kChunkSize < wantSequences)
        GrowSequences();
    const std::size_t tweenSlots = _tweenChunks.size() * kChunkSize;
    const std::size_t sequenceSlots = _sequenceChunks.size() * kChunkSize;
    _freeTweens.reserve(tweenSlots);
    _freeSequences.reserve(sequenceSlots);
    _deadTweens.reserve(tweenSlots);
    _deadSequences.reserve(sequenceSlots);
    _entries.reserve(tweenSlots + sequenceSlots);
}

TweenSystem::TweenRecord* TweenSystem::Find(const Tween& handle) {
    if (handle._slot >= _tweenChunks.size() * kChunkSize)
        return nullptr;
    TweenRecord& r = TweenAt(handle._slot);
    return r.live && r.generation == handle._generation ? &r : nullptr;
}

TweenSystem::SequenceRecord* TweenSystem::Find(const Sequence& handle) {
    if (handle._slot >= _sequenceChunks.size() * kChunkSize)
        return nullptr;
    SequenceRecord& s = SequenceAt(handle._slot);
    return s.live && s.generation == handle._generation ? &s : nullptr;
}

TweenSystem::TweenRecord& TweenSystem::NewTween(Kind kind, float duration) {
    if (_freeTweens.empty())
        GrowTweens();
    const std::uint32_t slot = _freeTweens.back();
    _freeTweens.pop_back();
    TweenRecord& r = TweenAt(slot);
    r.live = true;
    r.kind = kind;
    r.duration = std::max(0.0f, duration);  // also NaN
    r.inverse = r.duration > kEpsilon ? 1.0 / r.duration : 0.0;
    _entries.push_back({slot, r.generation, false});
    return r;
}

void TweenSystem::Collect() {
    // By index: destroying a callback may run code that kills more.
    for (std::size_t i = 0; i < _deadTweens.size(); ++i) {
        TweenRecord& r = TweenAt(_deadTweens[i]);
        const std::uint32_t slot = r.slot;
        const std::uint32_t generation = r.generation;
        Extras(r) = TweenExtras{};
        r = TweenRecord{};
        r.slot = slot;
        r.generation = generation;
        _freeTweens.push_back(slot);
    }
    _deadTweens.clear();
    for (std::size_t i = 0; i < _deadSequences.size(); ++i) {
        SequenceRecord& s = SequenceAt(_deadSequences[i]);
        s.items.clear();
        s.events.clear();
        s.callbacks.clear();
        s.onComplete = nullptr;
        s.paused = s.realTime = s.begun = false;
        s.loopType = LoopType::Restart;
        s.loops = 1;
        s.loop = 0;
        s.next = 0;
        s.delay = 0;
        s.duration = s.lastAppend = s.elapsed = s.playhead = 0;
        _freeSequences.push_back(s.slot);
    }
    _deadSequences.clear();
}

// ---- making tweens

Tween TweenSystem::Move(Transform& target, Vector3 end, float duration, bool local) {
    TweenRecord& r = NewTween(local ? Kind::LocalPosition : Kind::Position, duration);
    r.targetHandle = target.Handle();
    r.target = &target;
    r.to = end;
    return HandleOf(r);
}

Tween TweenSystem::Scale(Transform& target, Vector3 end, float duration) {
    TweenRecord& r = NewTween(Kind::Scale, duration);
    r.targetHandle = target.Handle();
    r.target = &target;
    r.to = end;
    return HandleOf(r);
}

Tween TweenSystem::Jump(Transform& target, Vector3 end, float height, int jumps, float duration) {
    TweenRecord& r = NewTween(Kind::Jump, duration);
    r.targetHandle = target.Handle();
    r.target = &target;
    r.to = end;
    r.jumpHeight = height;
    r.jumps = std::max(1, jumps);
    return HandleOf(r);
}

Tween TweenSystem::Alpha(ObjectHandle handle, void* target, float (*get)(void*),
                         void (*set)(void*, float), float end, float duration) {
    if (!ObjectRegistry::IsAlive(handle))
        return {};
    // Two pointers each: small enough to be kept inside the function objects.
    TweenRecord& r = NewTween(Kind::Float, duration);
    r.targetHandle = handle;
    r.setter = [set, target](float alpha) { set(target, alpha); };
    Extras(r).getter = [get, target] { return get(target); };
    r.to.x = end;
    return HandleOf(r);
}

Tween TweenSystem::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                      float duration, const Object* target) {
    if (!getter || !setter) {
        Log::Warning("a float tween needs both a getter and a setter");
        return {};
    }
    if (target && !target->IsAlive())
        return {};
    TweenRecord& r = NewTween(Kind::Float, duration);
    Extras(r).getter = std::move(getter);
    r.setter = std::move(setter);
    r.to.x = end;
    if (target)
        r.targetHandle = target->Handle();
    return HandleOf(r);
}

Tween TweenSystem::DelayedCall(float seconds, std::function<void()> callback, bool realTime,
                               const Object* owner) {
    if (owner && !owner->IsAlive())
        return {};
    TweenRecord& r = NewTween(Kind::Call, seconds);
    r.ease = Ease::Linear;
    r.realTime = realTime;
    if (owner)
        r.targetHandle = owner->Handle();
    Extras(r).onComplete = std::move(callback);
    return HandleOf(r);
}

Sequence TweenSystem::NewSequence() {
    if (_freeSequences.empty())
        GrowSequences();
    const std::uint32_t slot = _freeSequences.back();
    _freeSequences.pop_back();
    SequenceRecord& s = SequenceAt(slot);
    s.live = true;
    _entries.push_back({slot, s.generation, true});
    return Sequence(_id, slot, s.generation);
}

// ---- the frame step

bool TweenSystem::IsCurrent(const Entry& e) const {
    if (e.sequence) {
        const SequenceRecord& s = SequenceAt(e.slot);
        return s.live && s.generation == e.generation;
    }
    const TweenRecord& r = TweenAt(e.slot);
    return r.live && r.generation == e.generation && r.sequence == kNone;
}

template <typename F>
void TweenSystem::Guarded(const Entry& e, F&& action) {
    if (Failed(action) && IsCurrent(e)) {
        if (e.sequence)
            KillSequence(SequenceAt(e.slot));
        else
            KillTween(TweenAt(e.slot));
    }
}

template <typename F>
bool TweenSystem::Failed(F&& action) {
    return !GuardedCall("tween callback", std::forward<F>(action));
}

void TweenSystem::Advance() {
    const float scaled = _clock.DeltaTime();
    const float unscaled = _clock.UnscaledDeltaTime();
    ++_stepping;
    // Entries made by callbacks during the step are past `count`: they start next frame.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = _entries[i];  // a copy: callbacks may grow the list
        if (!IsCurrent(e))
            continue;
        if (e.sequence) {
            SequenceRecord& s = SequenceAt(e.slot);
            if (!s.paused)
                Guarded(e, [&] { StepSequence(s, s.realTime ? unscaled : scaled); });
        } else {
            TweenRecord& r = TweenAt(e.slot);
            if (!r.paused)
                Guarded(e, [&] { StepTween(r, r.realTime ? unscaled : scaled); });
        }
    }
    --_stepping;
    if (_stepping == 0 && _stale) {
        // Only after a kill or a tween joining a sequence: a pass over every record is a
        // good part of a frame's cost.
        _stale = false;
        std::erase_if(_entries, [this](const Entry& e) { return !IsCurrent(e); });
        Collect();
    }
}

std::size_t TweenSystem::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(),
                                                  [this](const Entry& e) { return IsCurrent(e); }));
}

// ---- tweens

void TweenSystem::StepTween(TweenRecord& r, float delta) {
    if (r.targetHandle && !ObjectRegistry::IsAlive(r.targetHandle)) {
        KillTween(r);
        return;
    }
    r.elapsed += delta;
    if (SeekTween(r, r.elapsed) == SeekResult::Finished)
        FinishTween(r);
}

TweenSystem::SeekResult TweenSystem::SeekTween(TweenRecord& r, double time) {
    const std::uint32_t generation = r.generation;
    if (time < r.delay - kEpsilon) {
        if (!r.captured)
            return SeekResult::Waiting;
        time = r.delay;  // a sequence rewinding past a member's start shows its start value
    }
    if (!r.captured) {
        r.captured = true;  // first, so that a getter that re-enters does not read again
        Capture(r);
        if (r.generation != generation)
            return SeekResult::Killed;
    }
    const double position = std::max(0.0, time - r.delay);
    const double duration = r.duration;
    bool finished = false;
    std::int64_t loop = 0;
    float t = 1.0f;
    if (duration <= kEpsilon) {
        finished = true;  // whatever its loops
    } else if (r.loops > 0 && position >= duration * static_cast<double>(r.loops) - kEpsilon) {
        finished = true;
        loop = r.loops - 1;
    } else if (position + kEpsilon < duration) {
        t = static_cast<float>(position * r.inverse);  // the first loop, by far the most common
    } else {
        // Within kEpsilon of a loop's end counts as the next loop's start.
        const double k = std::floor((position + kEpsilon) / duration);
        loop = static_cast<std::int64_t>(k);
        t = static_cast<float>(std::clamp((position - k * duration) / duration, 0.0, 1.0));
    }
    if (r.loopType == LoopType::Yoyo && Odd(loop))
        t = 1.0f - t;  // backwards: the ease runs on mirrored time, retracing the same curve
    Apply(r, t);
    if (r.generation != generation)
        return SeekResult::Killed;
    return finished ? SeekResult::Finished : SeekResult::Playing;
}

void TweenSystem::Capture(TweenRecord& r) {
    switch (r.kind) {
        case Kind::Float:
            r.from.x = Extras(r).getter();
            break;
        case Kind::Scale:
            r.from = static_cast<Transform*>(r.target)->LocalScale();
            break;
        case Kind::Position:
        case Kind::Jump:
            r.from = static_cast<Transform*>(r.target)->Position();
            break;
        case Kind::LocalPosition:
            r.from = static_cast<Transform*>(r.target)->LocalPosition();
            break;
        case Kind::Call:
            break;
    }
}

void TweenSystem::Apply(TweenRecord& r, float t) {
    const float e = Evaluate(r.ease, t);
    switch (r.kind) {
        case Kind::Float:
            r.setter(Mix(r.from.x, r.to.x, e));
            break;
        case Kind::Scale:
            static_cast<Transform*>(r.target)->SetLocalScale(Mix(r.from, r.to, e));
            break;
        case Kind::Position:
            static_cast<Transform*>(r.target)->SetPosition(Mix(r.from, r.to, e));
            break;
        case Kind::LocalPosition:
            static_cast<Transform*>(r.target)->SetLocalPosition(Mix(r.from, r.to, e));
            break;
        case Kind::Jump: {
            // Hops share the time evenly whatever the ease does to the ground track.
            Vector3 p = Mix(r.from, r.to, e);
            const float hops = t * static_cast<float>(r.jumps);
            const float phase = hops - std::floor(hops);
            p.y += r.jumpHeight * 4.0f * phase * (1.0f - phase);
            static_cast<Transform*>(r.target)->SetPosition(p);
            break;
        }
        case Kind::Call:
            break;
    }
}

// Ends a record's life: old handles stop matching (generation 0 is never used) and its slot
// waits to be reused.
template <typename Record>
void TweenSystem::Retire(Record& record, std::vector<std::uint32_t>& dead) {
    record.live = false;
    if (++record.generation == 0)
        record.generation = 1;
    dead.push_back(record.slot);
    _stale = true;
}

void TweenSystem::KillTween(TweenRecord& r) {
    if (r.live)
        Retire(r, _deadTweens);
}

void TweenSystem::FinishTween(TweenRecord& r) {
    // Killed first, so that inside its own callback the tween already reads as finished; the
    // record, and so the callback, stays intact until the step is over.
    KillTween(r);
    if (const auto& callback = Extras(r).onComplete)
        callback();
}

void TweenSystem::CompleteTween(TweenRecord& r) {
    if (r.targetHandle && !ObjectRegistry::IsAlive(r.targetHandle)) {
        KillTween(r);
        return;
    }
    if (r.loops < 0) {
        const double position = std::max(0.0, r.elapsed - r.delay);
        const std::int64_t k =
            r.duration > kEpsilon
                ? static_cast<std::int64_t>(std::floor((position + kEpsilon) / r.duration))
                : 0;
        r.loops = LoopsEndingForwards(r.loopType, k);
    }
    const double end = r.delay + static_cast<double>(r.duration) * static_cast<double>(r.loops);
    if (SeekTween(r, end) != SeekResult::Killed)
        FinishTween(r);
}

// ---- sequences

TweenSystem::TweenRecord* TweenSystem::Member(const SequenceItem& item) {
    if (item.tween == kNone)
        return nullptr;
    TweenRecord& m = TweenAt(item.tween);
    return m.live && m.generation == item.tweenGeneration ? &m : nullptr;
}

bool TweenSystem::HasDeadTarget(const SequenceRecord& s) {
    for (const SequenceItem& item : s.items) {
        const TweenRecord* m = Member(item);
        if (m && m->targetHandle && !ObjectRegistry::IsAlive(m->targetHandle))
            return true;
    }
    return false;
}

bool TweenSystem::Holds(const SequenceRecord& s, ObjectHandle target) {
    for (const SequenceItem& item : s.items) {
        const TweenRecord* m = Member(item);
        if (m && m->targetHandle == target)
            return true;
    }
    return false;
}

bool TweenSystem::CanChange(const SequenceRecord& s) const {
    if (s.begun) {
        Log::Warning("a sequence cannot be changed once it has started playing");
        return false;
    }
    return true;
}

void TweenSystem::Insert(SequenceRecord& s, const SequenceItem& item) {
    const double end = item.start + item.length;
    const auto at = std::upper_bound(
        s.items.begin(), s.items.end(), item.start,
        [](double start, const SequenceItem& other) { return start < other.start; });
    s.items.insert(at, item);
    s.duration = std::max(s.duration, end);
    // Rebuilt whole, as item indices have moved. Insertion sort: short, and stable for ties.
    s.events.clear();
    for (std::uint32_t i = 0; i < s.items.size(); ++i) {
        const SequenceItem& it = s.items[i];
        const SequenceEvent event{it.tween == kNone ? it.start : it.start + it.length, i};
        std::size_t j = s.events.size();
        s.events.push_back(event);
        for (; j > 0 && s.events[j - 1].time > event.time; --j)
            s.events[j] = s.events[j - 1];
        s.events[j] = event;
    }
}

bool TweenSystem::Place(SequenceRecord& s, double at, const Tween& tween) {
    if (!CanChange(s))
        return false;
    TweenRecord* r = Find(tween);
    if (!r || (tween._system != _id)) {
        Log::Warning("only an active tween can be added to a sequence");
        return false;
    }
    if (r->sequence != kNone) {
        Log::Warning("a tween can be in one sequence only");
        return false;
    }
    if (r->loops < 0) {
        Log::Warning("an endless tween plays one loop in a sequence");
        r->loops = 1;
    }
    r->sequence = s.slot;
    r->elapsed = 0;
    r->paused = false;
    _stale = true;  // its entry in the step goes
    SequenceItem item;
    item.start = std::max(0.0, at);
    item.length = r->delay + static_cast<double>(r->duration) * static_cast<double>(r->loops);
    item.tween = r->slot;
    item.tweenGeneration = r->generation;
    Insert(s, item);
    return true;
}

bool TweenSystem::PlaceCallback(SequenceRecord& s, double at, std::function<void()> callback) {
    if (!CanChange(s))
        return false;
    SequenceItem item;
    item.start = std::max(0.0, at);
    item.callback = static_cast<std::uint32_t>(s.callbacks.size());
    s.callbacks.push_back(std::move(callback));
    Insert(s, item);
    return true;
}

void TweenSystem::StepSequence(SequenceRecord& s, float delta) {
    if (HasDeadTarget(s)) {
        KillSequence(s);
        return;
    }
    s.elapsed += delta;
    SeekSequence(s, s.elapsed);
}

void TweenSystem::SeekSequence(SequenceRecord& s, double time) {
    if (time < s.delay - kEpsilon)
        return;
    const bool yoyo = s.loopType == LoopType::Yoyo;
    const double position = std::max(0.0, time - s.delay);
    const double duration = s.duration;
    bool finished = false;
    std::int64_t loop = 0;
    double local = duration;
    if (duration <= kEpsilon) {
        finished = true;  // nothing to loop: plays once
    } else if (s.loops > 0 && position >= duration * static_cast<double>(s.loops) - kEpsilon) {
        finished = true;
        loop = s.loops - 1;
        local = yoyo && Odd(loop) ? 0.0 : duration;
    } else if (position + kEpsilon < duration) {
        local = position;
    } else {
        const double k = std::floor((position + kEpsilon) / duration);
        const double u = std::clamp(position - k * duration, 0.0, duration);
        loop = static_cast<std::int64_t>(k);
        local = yoyo && Odd(loop) ? duration - u : u;
    }
    if (!s.begun) {
        s.begun = true;
        s.loop = 0;
        s.playhead = 0;
        s.next = 0;
    }
    while (s.loop < loop) {
        const bool backward = yoyo && Odd(s.loop);
        if (!Sweep(s, backward ? 0.0 : duration))
            return;
        ++s.loop;
        if (!yoyo) {
            if (!Rewind(s))
                return;
            s.playhead = 0;
            s.next = 0;
        } else if (Odd(s.loop)) {
            // Turning at the end: what fired there going forwards does not fire again.
            std::uint32_t n = 0;
            while (n < s.events.size() && s.events[n].time < duration - kEpsilon)
                ++n;
            s.next = n;
        } else {
            // Turning at the start, likewise.
            std::uint32_t n = 0;
            while (n < s.events.size() && s.events[n].time <= kEpsilon)
                ++n;
            s.next = n;
        }
    }
    if (!Sweep(s, local))
        return;
    if (finished)
        FinishSequence(s);
}

bool TweenSystem::Sweep(SequenceRecord& s, double to) {
    const std::uint32_t generation = s.generation;
    const bool backward = s.loopType == LoopType::Yoyo && Odd(s.loop);
    const double from = s.playhead;
    // Events first, in time order; the cursor moves before each one fires, so a callback that
    // completes this same sequence carries on from the right place.
    if (!backward) {
        while (s.next < s.events.size() && s.events[s.next].time <= to + kEpsilon) {
            const SequenceEvent event = s.events[s.next++];
            s.playhead = std::max(s.playhead, event.time);
            if (!Fire(s, event, true))
                return false;
        }
    } else {
        while (s.next > 0 && s.events[s.next - 1].time >= to - kEpsilon) {
            const SequenceEvent event = s.events[--s.next];
            s.playhead = std::min(s.playhead, event.time);
            if (!Fire(s, event, false))
                return false;
        }
    }
    // Then every member the sweep touched, at the new time. Later members win going forwards,
    // earlier ones going backwards, as they would have had time run that way.
    const double lo = std::min(from, to) - kEpsilon;
    const double hi = std::max(from, to) + kEpsilon;
    const std::size_t n = s.items.size();
    for (std::size_t k = 0; k < n; ++k) {
        const SequenceItem& item = s.items[backward ? n - 1 - k : k];
        TweenRecord* m = Member(item);
        if (!m || item.start > hi || item.start + item.length < lo)
            continue;
        SeekTween(*m, std::clamp(to - item.start, 0.0, item.length));
        if (s.generation != generation)
            return false;
    }
    s.playhead = to;
    return true;
}

bool TweenSystem::Fire(SequenceRecord& s, const SequenceEvent& event, bool forward) {
    const std::uint32_t generation = s.generation;
    const SequenceItem& item = s.items[event.item];
    if (item.tween == kNone) {
        if (const auto& callback = s.callbacks[item.callback])
            callback();
    } else if (forward) {
        // A member's end: its end value, then its own callback.
        TweenRecord* m = Member(item);
        if (m && SeekTween(*m, item.length) != SeekResult::Killed && Extras(*m).onComplete) {
            // Moved out while it runs, so that the callback may replace itself safely.
            const std::uint32_t memberGeneration = m->generation;
            std::function<void()> callback = std::move(Extras(*m).onComplete);
            Extras(*m).onComplete = nullptr;
            callback();
            if (m->generation == memberGeneration && !Extras(*m).onComplete)
                Extras(*m).onComplete = std::move(callback);
        }
    }
    return s.generation == generation;
}

bool TweenSystem::Rewind(SequenceRecord& s) {
    // Back to the start values, latest member first, so the earliest one's start wins.
    const std::uint32_t generation = s.generation;
    for (std::size_t k = s.items.size(); k-- > 0;) {
        TweenRecord* m = Member(s.items[k]);
        if (!m || !m->captured)
            continue;
        SeekTween(*m, 0.0);
        if (s.generation != generation)
            return false;
    }
    return true;
}

void TweenSystem::KillSequence(SequenceRecord& s) {
    if (!s.live)
        return;
    Retire(s, _deadSequences);
    for (const SequenceItem& item : s.items) {
        if (TweenRecord* m = Member(item))
            KillTween(*m);
    }
}

void TweenSystem::FinishSequence(SequenceRecord& s) {
    KillSequence(s);
    if (s.onComplete)
        s.onComplete();
}

void TweenSystem::CompleteSequence(SequenceRecord& s) {
    if (HasDeadTarget(s)) {
        KillSequence(s);
        return;
    }
    if (s.loops < 0) {
        const std::int64_t k = s.begun ? s.loop : 0;
        s.loops = LoopsEndingForwards(s.loopType, k);
    }
    s.elapsed = s.delay + s.duration * static_cast<double>(s.loops);
    SeekSequence(s, s.elapsed);
}

// ---- killing

void TweenSystem::End(const Entry& e, bool complete) {
    Guarded(e, [&] {
        if (e.sequence) {
            SequenceRecord& s = SequenceAt(e.slot);
            complete ? CompleteSequence(s) : KillSequence(s);
        } else {
            TweenRecord& r = TweenAt(e.slot);
            complete ? CompleteTween(r) : KillTween(r);
        }
    });
}

void TweenSystem::EndTween(TweenRecord& r, bool complete) {
    if (!complete) {
        KillTween(r);
        return;
    }
    // A member is no entry of the step, so it is killed here if its callback throws.
    if (Failed([&] { CompleteTween(r); }))
        KillTween(r);
}

int TweenSystem::Kill(const Object& target, bool complete) {
    const ObjectHandle handle = target.Handle();
    if (!handle)
        return 0;
    int killed = 0;
    // Those made by completion callbacks meanwhile are past `count` and stay.
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = _entries[i];
        if (!IsCurrent(e))
            continue;
        const bool match =
            e.sequence ? Holds(SequenceAt(e.slot), handle) : TweenAt(e.slot).targetHandle == handle;
        if (!match)
            continue;
        ++killed;
        End(e, complete);
    }
    return killed;
}

int TweenSystem::KillScale(const Transform& target) {
    const ObjectHandle handle = target.Handle();
    if (!handle)
        return 0;
    int killed = 0;
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = _entries[i];
        if (!IsCurrent(e) || e.sequence)
            continue;
        const TweenRecord& t = TweenAt(e.slot);
        if (t.kind != Kind::Scale || t.targetHandle != handle)
            continue;
        ++killed;
        End(e, false);
    }
    return killed;
}

int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    const std::size_t count = _entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = _entries[i];
        if (!IsCurrent(e))
            continue;
        ++killed;
        End(e, complete);
    }
    return killed;
}

}  // namespace engine
