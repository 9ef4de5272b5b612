#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "framework/services/audio_data.h"
#include "framework/services/audio_instance.h"
#include "framework/services/coroutine_runner.h"
#include "framework/services/object_pool.h"
#include "framework/services/resource_provider.h"

namespace kelvo {

// Sound effects by kind. Game code never touches clips or sources.
class IAudioPlayer {
public:
    virtual ~IAudioPlayer() = default;
    // Starts the kind's sound on a free source and returns that source, or an empty reference
    // when the kind has already been started since the last cleanup step (at most once a
    // frame). The source goes back to the pool by itself once the sound has ended.
    virtual engine::Ref<AudioInstance> Play(AudioDataType type) = 0;
    // A fresh pool of `poolStartSize` sources; sources of an earlier pool are no longer handed
    // out.
    virtual void CreateAudioSourcePool(int poolStartSize) = 0;
};

// Plays each kind's description from ScriptableObjects/AudioData on sources pooled under an
// object "Audio pool" that is kept across scene loads. A cleanup routine on the process-wide
// runner, restarted by every Play, waits a frame and then once a frame returns finished
// sources to the pool and forgets which kinds have sounded.
class AudioPlayer : public IAudioPlayer, public IService {
public:
    // Loads the descriptions (two of one kind are a ContentError), makes "Audio pool" and
    // starts the cleanup routine.
    AudioPlayer(IResourceProvider* resourceProvider, ICoroutineRunner* coroutineRunner);
    using Constructors = kelvo::Constructors<Ctor<IResourceProvider, ICoroutineRunner>>;
    ~AudioPlayer() override;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // A kind without a description, and playing before any pool exists, are errors.
    engine::Ref<AudioInstance> Play(AudioDataType type) override;
    void CreateAudioSourcePool(int poolStartSize) override;
    void Remove() override {}

private:
    static constexpr std::string_view _audioInstancePrefabPath =
        "Prefabs/AudioPlayer/AudioInstance";
    static constexpr std::string_view _audioDataPath = "ScriptableObjects/AudioData";

    engine::Routine UpdateInstances();
    void ReleaseFinishedInstances();
    void RestartUpdateRoutine();

    std::unordered_map<AudioDataType, const AAudioData*> _audioDataDictionary;
    std::vector<AudioDataType> _frameBuffer;
    std::vector<engine::Ref<AudioInstance>> _audioInstances;
    std::vector<engine::Ref<AudioInstance>> _instancesToRelease;
    IResourceProvider* _resourceProvider;
    ICoroutineRunner* _coroutineRunner;
    engine::Ref<engine::GameObject> _poolParent;
    ObjectPool _audioSourcePool;
    engine::RoutineHandle _updateInstancesRoutine;
    std::int64_t _lastPlayFrame = -1;  // the frame of the last sound started
};

}  // namespace kelvo
