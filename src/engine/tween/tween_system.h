#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/object_registry.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace engine {

class Engine;
class Clock;

// The engine's tweens and sequences: storage, the per-frame step and the rules for killing.
// Game code goes through the Tweens facade and the handles; the system is reached with
// Engine::System<TweenSystem>().
//
// Records live in fixed-size chunks that never move, so a callback may make or kill tweens
// while the step runs. A killed record is only cleared and reused after the step, so the
// callback being run is never destroyed under it.
class TweenSystem {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The running engine's system, made on first use.
    static TweenSystem& Current();

    void SetCapacity(int tweens, int sequences);

    // One frame's step: every tween and sequence made before it started, in the order they
    // were made. Called from FrameStage::Tweens.
    void Advance();

    Tween Move(Transform& target, Vector3 end, float duration, bool local);
    Tween Scale(Transform& target, Vector3 end, float duration);
    Tween Jump(Transform& target, Vector3 end, float height, int jumps, float duration);
    Tween Alpha(ObjectHandle handle, void* target, float (*get)(void*), void (*set)(void*, float),
                float end, float duration);
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
             float duration, const Object* target);
    Tween DelayedCall(float seconds, std::function<void()> callback, bool realTime,
                      const Object* owner = nullptr);
    Sequence NewSequence();

    int Kill(const Object& target, bool complete);
    int KillScale(const Transform& target);
    int KillAll(bool complete);

    // Tweens and sequences still running; tweens inside sequences count with their sequence.
    std::size_t ActiveCount() const;

private:
    friend class Tween;
    friend class Sequence;

    static constexpr std::uint32_t kNone = 0xffffffffu;
    static constexpr std::uint32_t kChunkSize = 64;

    enum class Kind : std::uint8_t { Float, Scale, Position, LocalPosition, Jump, Call };

    // What the step reads every frame, kept small (136 bytes) so a frame of tweens stays in
    // cache; callbacks that run rarely live apart in TweenExtras. Alpha tweens are float
    // tweens whose getter and setter reach the component.
    struct TweenRecord {
        std::uint32_t generation = 1;
        std::uint32_t sequence = kNone;  // owning sequence's slot
        std::uint32_t slot = 0;
        std::int32_t loops = 1;  // -1: endless
        float duration = 0;
        float delay = 0;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        Kind kind = Kind::Call;
        bool live = false;
        bool captured = false;  // start value read
        bool paused = false;
        bool realTime = false;
        double inverse = 0;  // 1 / duration, or 0 for none
        double elapsed = 0;  // on the tween's own timeline, delay included
        float jumpHeight = 0;
        std::int32_t jumps = 1;
        Vector3 from;
        Vector3 to;
        ObjectHandle targetHandle;  // empty: nothing to outlive
        void* target = nullptr;     // valid while targetHandle is alive
        std::function<void(float)> setter;
    };
    struct TweenExtras {
        std::function<float()> getter;
        std::function<void()> onComplete;
    };
    struct TweenChunk {
        TweenRecord records[kChunkSize];
        TweenExtras extras[kChunkSize];
    };

    struct SequenceItem {
        double start = 0;
        double length = 0;
        std::uint32_t tween = kNone;  // kNone: the callback at `callback`
        std::uint32_t tweenGeneration = 0;
        std::uint32_t callback = 0;
    };
    // Member ends and callbacks, by time; ties keep the order of the items.
    struct SequenceEvent {
        double time;
        std::uint32_t item;
    };

    struct SequenceRecord {
        std::uint32_t slot = 0;
        std::uint32_t generation = 1;
        bool live = false;
        bool paused = false;
        bool realTime = false;
        bool begun = false;
        LoopType loopType = LoopType::Restart;
        std::int32_t loops = 1;
        std::int64_t loop = 0;  // the loop being played
        // Events before it have fired in this pass going forwards; going backwards, those
        // from it on.
        std::uint32_t next = 0;
        float delay = 0;
        double duration = 0;    // one loop
        double lastAppend = 0;  // where Join places a tween
        double elapsed = 0;
        double playhead = 0;              // within the loop, 0..duration whichever way it runs
        std::vector<SequenceItem> items;  // by start time, ties in the order added
        std::vector<SequenceEvent> events;
        std::vector<std::function<void()>> callbacks;
        std::function<void()> onComplete;
    };

    struct Entry {
        std::uint32_t slot;
        std::uint32_t generation;
        bool sequence;
    };

    static TweenSystem* FromId(std::uint32_t id);

    TweenRecord& TweenAt(std::uint32_t slot) const {
        return _tweenChunks[slot / kChunkSize]->records[slot % kChunkSize];
    }
    TweenExtras& Extras(const TweenRecord& r) const {
        return _tweenChunks[r.slot / kChunkSize]->extras[r.slot % kChunkSize];
    }
    SequenceRecord& SequenceAt(std::uint32_t slot) const {
        return _sequenceChunks[slot / kChunkSize][slot % kChunkSize];
    }
    TweenRecord* Find(const Tween& handle);
    SequenceRecord* Find(const Sequence& handle);
    TweenRecord& NewTween(Kind kind, float duration);
    Tween HandleOf(const TweenRecord& r) const { return Tween(_id, r.slot, r.generation); }
    void GrowTweens();
    void GrowSequences();

    // A seek moves a record to a time on its own timeline, delay included.
    enum class SeekResult { Waiting, Playing, Finished, Killed };
    void StepTween(TweenRecord& r, float delta);
    SeekResult SeekTween(TweenRecord& r, double time);
    void Capture(TweenRecord& r);
    void Apply(TweenRecord& r, float t);
    void FinishTween(TweenRecord& r);
    void CompleteTween(TweenRecord& r);
    void KillTween(TweenRecord& r);
    template <typename Record>
    void Retire(Record& record, std::vector<std::uint32_t>& dead);

    void StepSequence(SequenceRecord& s, float delta);
    void SeekSequence(SequenceRecord& s, double time);
    // Moves the playhead within the loop under way; false if the sequence died meanwhile.
    bool Sweep(SequenceRecord& s, double to);
    bool Fire(SequenceRecord& s, const SequenceEvent& event, bool forward);
    bool Rewind(SequenceRecord& s);
    void FinishSequence(SequenceRecord& s);
    void CompleteSequence(SequenceRecord& s);
    void KillSequence(SequenceRecord& s);
    bool HasDeadTarget(const SequenceRecord& s);
    bool Holds(const SequenceRecord& s, ObjectHandle target);
    TweenRecord* Member(const SequenceItem& item);
    bool Place(SequenceRecord& s, double at, const Tween& tween);
    bool PlaceCallback(SequenceRecord& s, double at, std::function<void()> callback);
    bool CanChange(const SequenceRecord& s) const;
    void Insert(SequenceRecord& s, const SequenceItem& item);

    // Runs `action` for one entry; a callback that throws is logged and kills the entry.
    template <typename F>
    void Guarded(const Entry& entry, F&& action);
    // Runs `action`; true, and the error logged, if it threw.
    template <typename F>
    bool Failed(F&& action);
    void End(const Entry& entry, bool complete);
    void EndTween(TweenRecord& r, bool complete);
    bool IsCurrent(const Entry& entry) const;
    void Collect();

    Engine& _engine;
    const Clock& _clock;
    std::uint32_t _id;
    std::uint64_t _hook = 0;
    std::vector<std::unique_ptr<TweenChunk>> _tweenChunks;
    std::vector<std::unique_ptr<SequenceRecord[]>> _sequenceChunks;
    std::vector<std::uint32_t> _freeTweens;
    std::vector<std::uint32_t> _freeSequences;
    std::vector<Entry> _entries;  // in the order made
    // Killed since the last step, cleared and freed after it.
    std::vector<std::uint32_t> _deadTweens;
    std::vector<std::uint32_t> _deadSequences;
    int _stepping = 0;
    bool _stale = false;  // entries to drop or records to free
};

}  // namespace engine
