#pragma once

#include <filesystem>
#include <string>

#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace engine {

// Seconds of sound in an uncompressed WAV file (PCM or float samples), from its RIFF header
// and the size of its data. Throws std::runtime_error naming the file and the fault when it is
// missing, not a WAV, compressed, or cut short.
double ReadWavLength(const std::filesystem::path& path);
// The same check, the fault alone in the message.
void CheckWavFile(const std::filesystem::path& file);

// A sound: a WAV file under the content folder, and how long it plays at normal pitch.
class AudioClip : public Asset {
public:
    // Relative to the content folder, e.g. "Sounds/Siren.wav"; checked to be a WAV the game
    // can play when loaded.
    ContentFilePath File;
    float Length = 0;  // seconds

    static constexpr FieldRule kFile{.required = true, .checkFile = CheckWavFile};

    static void DeclareFields(auto& f) {
        f.Add("File", &AudioClip::File, kFile).Add("Length", &AudioClip::Length, NonNegative);
    }
};

}  // namespace engine
