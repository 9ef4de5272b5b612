#pragma once

#include <map>
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "framework/services/audio_player.h"
#include "framework/container/service.h"
#include "framework/services/touch_input_service.h"

// Doubles for tests of what a tap or a click reaches: the sounds asked for, and city objects
// under a touch surface.
namespace siren::testing {

// Counts the sounds asked for, by kind; plays nothing.
class CountingAudio : public kelvo::IAudioPlayer, public kelvo::IService {
public:
    engine::Ref<kelvo::AudioInstance> Play(kelvo::AudioDataType type) override {
        ++plays[type];
        return {};
    }
    void CreateAudioSourcePool(int) override {}
    void Remove() override {}

    std::map<kelvo::AudioDataType, int> plays;
};

// The layer the touch surface casts into, as the city's objects use.
constexpr int kCityLayer = 8;

// A city object that counts the taps the touch surface hands it.
class TapCounter : public engine::Component, public kelvo::ITouchRaycastTarget {
public:
    void HandleClick() override { ++clicks; }
    int clicks = 0;
};

// A main camera at z -10 looking down +z, and a touch surface that casts into the city layer.
inline engine::Camera& AddCameraAndTouch() {
    engine::GameObject& eye = engine::GameObject::Create("Camera");
    eye.GetTransform().SetPosition({0, 0, -10});
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    camera.IsMain = true;
    engine::GameObject& touchObject = engine::GameObject::Create("Touch");
    auto& touchCanvas = touchObject.AddComponent<engine::Canvas>();
    touchObject.AddComponent<kelvo::TouchInputService>(engine::Ref<engine::Canvas>(&touchCanvas),
                                                       1 << kCityLayer);
    return camera;
}

// A 1 x 1 x 1 box on the city layer under the screen point, `depth` in front of the camera.
inline TapCounter& AddTapTarget(const engine::Camera& camera, const std::string& name,
                                engine::Vector2 screen, float depth) {
    engine::GameObject& o = engine::GameObject::Create(name);
    o.GetTransform().SetPosition(camera.ScreenToWorldPoint({screen.x, screen.y, depth}));
    o.SetLayer(kCityLayer);
    o.AddComponent<engine::BoxCollider>().SetSize({1, 1, 1});
    return o.AddComponent<TapCounter>();
}

}  // namespace siren::testing
