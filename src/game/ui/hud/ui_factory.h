#pragma once

#include <string_view>

#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "framework/services/audio_player.h"
#include "framework/services/resource_provider.h"

namespace game {

class CameraController;
class ProgressService;

// Makes the HUD elements that come and go, under the HUD's root: the goal display and one
// button per running game event. The two kinds arrive with the goals and the game events;
// until then the factory holds only what they will be made with.
class UIFactory : public kelvo::IService {
public:
    static constexpr std::string_view GoalDisplayPath = "Prefabs/UI/GoalDisplay";
    static constexpr std::string_view GamEventButtonPath = "Prefabs/UI/GameEventButton";

    UIFactory(kelvo::IResourceProvider* resourceProvider, CameraController* cameraController,
              kelvo::IAudioPlayer* audioPlayer, ProgressService* progressService)
        : _resourceProvider(resourceProvider),
          _cameraController(cameraController),
          _audioPlayer(audioPlayer),
          _progressService(progressService) {}
    using Constructors =
        kelvo::Constructors<kelvo::Ctor<kelvo::IResourceProvider, CameraController,
                                        kelvo::IAudioPlayer, ProgressService>>;

    void Remove() override {}

private:
    [[maybe_unused]] kelvo::IResourceProvider* _resourceProvider;
    [[maybe_unused]] CameraController* _cameraController;
    [[maybe_unused]] kelvo::IAudioPlayer* _audioPlayer;
    [[maybe_unused]] ProgressService* _progressService;
};

}  // namespace game
