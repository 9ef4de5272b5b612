#pragma once

#include "framework/boot/boot_instruction.h"

namespace kelvo {

// Registers the audio player, once per process, and gives it a fresh pool of sources every
// time it runs.
class BI_RegisterAudioPlayer : public BootInstruction {
public:
    int AudioPoolSize = 0;

    engine::Task Execute(IGame* game) override;

    static void DeclareFields(auto& f) {
        f.Add("AudioPoolSize", &BI_RegisterAudioPlayer::AudioPoolSize);
    }
};

}  // namespace kelvo
