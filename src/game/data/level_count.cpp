/*
 * Hands the game root a function that reads the level count from the progress service.
 */
#include "game/data/level_count.h"

#include <stdexcept>

#include "framework/boot/bootstrap_game.h"
#include "game/data/progress_service.h"

namespace game {

void ReadLevelCountFromProgress() {
    kelvo::Game::SetLevelCountReader([](const kelvo::IDependencyContainer& container) {
        // Looked up on each call, so the service may be registered after this function is
        // installed.
        const auto* progress = container.Single<ProgressService>();
        if (!progress) {
            throw std::logic_error(
                "LoadCurrentLevel needs ProgressService, which is not registered yet");
        }
        return progress->LevelCount();
    });
}

}  // namespace game
