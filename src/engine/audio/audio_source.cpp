#include "engine/audio/audio_source.h"

#include <cmath>
#include <limits>

#include "engine/backend/backend.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"

namespace engine {

double AudioSource::PlayLength() const {
    const double length = Clip ? Clip->Length : 0.0;
    const double speed = std::fabs(_pitch);
    return speed == 0 ? std::numeric_limits<double>::infinity() : length / speed;
}

void AudioSource::Play() {
    if (!Clip) {
        Log::Warning("the audio source of '{}' has no clip to play", Name());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("the audio source of '{}' cannot play while disabled or inactive", Name());
        return;
    }
    _playback.Start();
    AudioDevice& device = CurrentBackend().GetAudio();
    device.Stop(_voice);
    SoundRequest request;
    const ContentLibrary* library = ContentLibrary::CurrentOrNull();
    request.file = library ? (library->Root() / static_cast<const std::string&>(Clip->File)).string() : std::string(Clip->File);
    request.volume = Volume();
    request.pitch = std::fabs(_pitch);
    request.loop = Loop;
    _voice = device.Play(request);
}

void AudioSource::Stop() {
    _playback.Stop();
    if (_voice != 0) {
        CurrentBackend().GetAudio().Stop(_voice);
        _voice = 0;
    }
}

void AudioSource::SetVolume(float volume) {
    _volume = Clamp01(volume);
    if (_voice != 0)
        CurrentBackend().GetAudio().SetVolume(_voice, _volume);
}

bool AudioSource::IsPlaying() const {
    // The clip may have been taken away meanwhile.
    return Clip && _playback.IsPlaying(PlayLength(), Loop);
}

double AudioSource::Time() const {
    if (!IsPlaying())
        return 0;
    const double position = _playback.Elapsed() * std::fabs(_pitch);
    const double length = Clip->Length;
    return Loop && length > 0 ? std::fmod(position, length) : position;
}

void AudioSource::OnEnable() {
    if (PlayOnAwake)
        Play();
}

}  // namespace engine
