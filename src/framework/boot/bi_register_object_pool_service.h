#pragma once

#include "framework/boot/boot_instruction.h"

namespace kelvo {

// Installs the scene's pool service and fills its pools. Destroyed with its scene after it
// ran, it empties the pools and removes the service, so the next scene gets fresh ones.
class BI_RegisterObjectPoolService : public BootInstruction {
public:
    engine::Task Execute(IGame* game) override;

protected:
    void OnDestroy() override;

private:
    IGame* _game = nullptr;
};

}  // namespace kelvo
