#pragma once

#include <filesystem>
#include <string>

#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace engine {

// A sound: a WAV file under the content folder, and how long it plays at normal pitch.
class AudioClip : public Asset {
public:
    // Relative to the content folder, e.g. "Sounds/Siren.wav"; checked to exist when loaded.
    ContentFilePath File;
    float Length = 0;  // seconds

    static void DeclareFields(auto& f) {
        f.Add("File", &AudioClip::File).Add("Length", &AudioClip::Length);
    }
};

// Seconds of sound in an uncompressed WAV file (PCM or float samples), from its RIFF header
// and the size of its data. Throws std::runtime_error naming the file and the fault when it is
// missing, not a WAV, compressed, or cut short.
double ReadWavLength(const std::filesystem::path& path);

}  // namespace engine
