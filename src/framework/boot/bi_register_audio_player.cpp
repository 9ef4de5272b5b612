/*
 * Binds the audio player to its interface first, then fetches it back through the container to
 * create its source pool.
 */
#include "framework/boot/bi_register_audio_player.h"

#include "framework/boot/game.h"
#include "framework/container/dependency_container.h"
#include "framework/services/audio_player.h"

namespace kelvo {

engine::Task BI_RegisterAudioPlayer::Execute(IGame* game) {
    IDependencyContainer* container = game->DependencyContainer();
    container->RegisterSingle<IAudioPlayer, AudioPlayer>();
    container->Single<IAudioPlayer>()->CreateAudioSourcePool(AudioPoolSize);
    return engine::Task::Completed();
}

}  // namespace kelvo
