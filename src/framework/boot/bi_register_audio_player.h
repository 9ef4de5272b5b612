#pragma once

#include "engine/content/fields.h"
#include "framework/boot/boot_instruction.h"

namespace kelvo {

// Registers the audio player, once per process, and gives it a fresh pool of sources every
// time it runs.
class BI_RegisterAudioPlayer : public BootInstruction {
public:
    int AudioPoolSize = 0;

    engine::Task Execute(IGame* game) override;

    // Sources made up front, at the boot.
    static constexpr engine::FieldRule kPoolSize = engine::Between(0, 1000);

    static void DeclareFields(auto& f) {
        f.Add("AudioPoolSize", &BI_RegisterAudioPlayer::AudioPoolSize, kPoolSize);
    }
};

}  // namespace kelvo
