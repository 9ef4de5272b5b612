#pragma once

#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/scene/ref.h"
#include "framework/services/object_pool.h"

namespace kelvo {

// A pooled sound source: what the audio player plays sounds on.
class AudioInstance : public PooledObject {
public:
    engine::Ref<engine::AudioSource> AudioSource;

    void Play() { AudioSource->Play(); }
    void Stop() { AudioSource->Stop(); }

    static void DeclareFields(auto& f) { f.Add("AudioSource", &AudioInstance::AudioSource); }
};

}  // namespace kelvo
