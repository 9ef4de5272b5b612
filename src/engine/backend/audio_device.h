#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A sound the device plays: a WAV file under the content folder.
struct SoundRequest {
    std::string file;  // absolute, or relative to the working folder
    float volume = 1;  // 0..1
    float pitch = 1;   // speed factor; a device that cannot change pitch plays at 1
    bool loop = false;
};

// Plays sounds. Whether a sound is still playing is the engine's to know (by the clip's
// length), never the device's: the answer must not depend on the backend.
class AudioDevice {
public:
    // Names one playing sound; 0 is none.
    using Voice = std::uint64_t;

    virtual ~AudioDevice() = default;
    // Starts a sound; 0 when it could not be played (the device then stays silent).
    virtual Voice Play(const SoundRequest& request) = 0;
    // Voices that have ended or were never played are ignored.
    virtual void Stop(Voice voice) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
};

}  // namespace engine
