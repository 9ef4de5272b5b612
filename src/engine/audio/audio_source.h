#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/content/fields.h"
#include "engine/core/playback.h"
#include "engine/scene/component.h"

namespace engine {

// Plays a clip on the backend's audio device. Whether it is playing is kept here, the same on
// every backend: a sound lasts its clip's Length divided by the pitch, in scaled time, and a
// looping one lasts until stopped.
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Every source of the process, playing or not, silent while set (the player's sound
    // switch); their own volumes are kept and come back when it is cleared.
    static void SetAllMuted(bool muted);
    static bool AllMuted() { return s_allMuted; }

    AudioClip* Clip = nullptr;
    bool Loop = false;
    // Plays each time the component becomes enabled on an active object.
    bool PlayOnAwake = false;

    // 0 (silent) to 1 (as recorded); set values are clamped.
    float Volume() const { return Clamp01(_volume); }
    void SetVolume(float volume);
    // Speed factor: 2 plays twice as fast, an octave up, in half the time. Its sign is
    // ignored; 0 holds the sound until stopped.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch) { _pitch = pitch; }

    // Starts the clip over. Ignored, with a warning, without a clip or unless enabled on an
    // active object.
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Position in the clip in seconds, wrapping round when looping; 0 when not playing.
    double Time() const;
    // Clip seconds it takes to play once at this pitch; infinite at pitch 0.
    double PlayLength() const;

    static void DeclareFields(auto& f) {
        f.Add("Clip", &AudioSource::Clip)
            .Add("Volume", &AudioSource::_volume, Fraction)
            .Add("Pitch", &AudioSource::_pitch, Positive)
            .Add("Loop", &AudioSource::Loop)
            .Add("PlayOnAwake", &AudioSource::PlayOnAwake);
    }

protected:
    void OnEnable() override;
    // Disabling stops it.
    void OnDisable() override { Stop(); }

private:
    float _volume = 1;
    float _pitch = 1;
    Playback _playback;
    std::uint64_t _voice = 0;  // on the audio device; 0: none
    static inline bool s_allMuted = false;
};

}  // namespace engine
