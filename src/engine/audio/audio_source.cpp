/*
 * Starts, stops and mutes sounds on the backend's audio device while keeping its own account of
 * whether they play. Play starts the playback timer and the device voice together; IsPlaying and
 * Time ask only the timer and the clip, so a sound the device could not play still counts as
 * playing. Live sources share one list, through which the mute switch reaches voices already
 * started.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include <limits>

#include "engine/backend/backend.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// The sources alive, for the sound switch; main thread only, like all components.
std::vector<AudioSource*>& LiveSources() {
    // Built on first use, so it exists whenever the first source registers.
    static std::vector<AudioSource*> sources;
    return sources;
}

}  // namespace

AudioSource::AudioSource() { LiveSources().push_back(this); }

AudioSource::~AudioSource() {
    auto& sources = LiveSources();
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

void AudioSource::SetAllMuted(bool muted) {
    if (s_allMuted == muted)
        return;
    s_allMuted = muted;
    for (AudioSource* source : LiveSources()) {
        if (source->_voice != 0)
            CurrentBackend().GetAudio().SetVolume(source->_voice, muted ? 0.0f : source->Volume());
    }
}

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
    // A source holds one voice at most, so the old one ends before its number is overwritten; 0 is
    // ignored.
    device.Stop(_voice);
    SoundRequest request;
    const ContentLibrary* library = ContentLibrary::CurrentOrNull();
    request.file = library ? (library->Root() / static_cast<const std::string&>(Clip->File)).string() : std::string(Clip->File);
    // Muted sounds still start, so clearing the switch brings them in midway.
    request.volume = s_allMuted ? 0.0f : Volume();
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
        CurrentBackend().GetAudio().SetVolume(_voice, s_allMuted ? 0.0f : Volume());
}

bool AudioSource::IsPlaying() const {
    // The clip may have been taken away meanwhile.
    return Clip && _playback.IsPlaying(PlayLength(), Loop);
}

double AudioSource::Time() const {
    if (!IsPlaying())
        return 0;
    // At pitch 1.5, 4 seconds elapsed are 6 seconds of clip; looping a 5 second clip, that wraps
    // to 1.
    const double position = _playback.Elapsed() * std::fabs(_pitch);
    const double length = Clip->Length;
    return Loop && length > 0 ? std::fmod(position, length) : position;
}

void AudioSource::OnEnable() {
    if (PlayOnAwake)
        Play();
}

}  // namespace engine
