#include "framework/services/audio_player.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/content/content_error.h"
#include "engine/core/time.h"

namespace kelvo {
namespace {

std::string KindName(AudioDataType type) {
    const std::string_view name = engine::EnumName(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

}  // namespace

AudioPlayer::AudioPlayer(IResourceProvider* resourceProvider, ICoroutineRunner* coroutineRunner)
    : _resourceProvider(RequireDependency(resourceProvider, "AudioPlayer", "IResourceProvider")),
      _coroutineRunner(RequireDependency(coroutineRunner, "AudioPlayer", "ICoroutineRunner")) {
    for (const AAudioData* data : _resourceProvider->LoadList<AAudioData>(_audioDataPath)) {
        const auto [it, added] = _audioDataDictionary.emplace(data->AudioDataType, data);
        if (!added) {
            throw engine::ContentError("two sound descriptions of kind '" +
                                       KindName(data->AudioDataType) + "': " + it->second->Path() +
                                       " and " + data->Path());
        }
    }
    _frameBuffer.reserve(2);

    engine::GameObject& poolParent = engine::GameObject::Create("Audio pool");
    engine::GameObject::KeepAcrossSceneLoads(poolParent);
    _poolParent = engine::Ref<engine::GameObject>(&poolParent);

    RestartUpdateRoutine();
}

AudioPlayer::~AudioPlayer() {
    // The routine refers to this player. While it runs, its runner is still there.
    if (_updateInstancesRoutine)
        _coroutineRunner->StopCoroutine(_updateInstancesRoutine);
}

void AudioPlayer::CreateAudioSourcePool(int poolStartSize) {
    const auto prefab = _resourceProvider->Load<PooledObject>(_audioInstancePrefabPath);
    if (!prefab) {
        throw engine::ContentError("no sound source template at '" +
                                   std::string(_audioInstancePrefabPath) + "'");
    }
    // The previous pool lives on in its sources, idle ones included, but hands out nothing more.
    _audioSourcePool = ObjectPool(prefab, poolStartSize, _poolParent.Get(), nullptr);
    _audioInstances.reserve(static_cast<std::size_t>(std::max(poolStartSize, 0)));
}

engine::Ref<AudioInstance> AudioPlayer::Play(AudioDataType type) {
    // The buffer holds the kinds of one frame. The cleanup step runs with the routines, after
    // Update, so a kind asked for from Update every frame would still be listed in the next
    // frame's Update and sound every other frame; and with the cleanup routine stopped from
    // outside (the level's removal stops every routine) nobody would clear it at all.
    if (_lastPlayFrame != engine::Time::FrameCount())
        _frameBuffer.clear();
    if (std::find(_frameBuffer.begin(), _frameBuffer.end(), type) != _frameBuffer.end())
        return {};
    if (!_audioSourcePool)
        throw std::logic_error("a sound was played before CreateAudioSourcePool made its sources");
    // Looked up before a source is taken, so a missing description leaves the pool whole.
    const auto found = _audioDataDictionary.find(type);
    if (found == _audioDataDictionary.end()) {
        throw engine::ContentError("no sound description of kind '" + KindName(type) + "' under '" +
                                   std::string(_audioDataPath) + "'");
    }

    auto* instance = dynamic_cast<AudioInstance*>(&_audioSourcePool.GetObject());
    if (!instance)
        return {};
    engine::AudioSource& source = *instance->AudioSource;
    found->second->ApplyTo(source);
    source.Loop = false;
    instance->Play();

    engine::Ref<AudioInstance> playing(instance);
    _audioInstances.push_back(playing);
    _frameBuffer.push_back(type);
    _lastPlayFrame = engine::Time::FrameCount();
    RestartUpdateRoutine();
    return playing;
}

void AudioPlayer::RestartUpdateRoutine() {
    if (_updateInstancesRoutine)
        _coroutineRunner->StopCoroutine(_updateInstancesRoutine);
    _updateInstancesRoutine = _coroutineRunner->StartCoroutine(UpdateInstances());
}

engine::Routine AudioPlayer::UpdateInstances() {
    co_await engine::NextFrame{};
    while (true) {
        ReleaseFinishedInstances();
        co_await engine::NextFrame{};
    }
}

void AudioPlayer::ReleaseFinishedInstances() {
    // The list is settled before any release, whose callbacks may play again.
    _instancesToRelease.clear();
    std::erase_if(_audioInstances, [this](const engine::Ref<AudioInstance>& ref) {
        AudioInstance* instance = ref.Get();
        if (!instance)
            return true;  // destroyed by someone else: nothing to give back
        if (instance->IsActiveAndEnabled() && !instance->AudioSource->IsPlaying()) {
            _instancesToRelease.push_back(ref);
            return true;
        }
        return false;
    });
    for (const engine::Ref<AudioInstance>& ref : _instancesToRelease) {
        if (AudioInstance* instance = ref.Get())
            instance->Release();
    }
    _instancesToRelease.clear();
    _frameBuffer.clear();
}

}  // namespace kelvo
