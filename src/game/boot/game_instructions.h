#pragma once

#include "engine/content/template.h"
#include "engine/scene/ref.h"
#include "framework/boot/boot_instruction.h"

namespace kelvo {
class IDependencyContainer;
class TouchInputService;
}  // namespace kelvo

namespace game {

class CameraController;
class HUDService;
class Level;
class MoneyEarnAnimation;
class ResourcesCanvasService;

// Engine-wide limits: the tween engine's room for simultaneous tweens and sequences.
class BI_SetupProject : public kelvo::BootInstruction {
public:
    static constexpr int TweenCapacity = 1250;
    static constexpr int SequenceCapacity = 312;

    engine::Task Execute(kelvo::IGame* game) override;

    static void DeclareFields(auto&) {}
};

// The services of the whole process: static data, progress, the game factory, and the
// playtime counter, which lives only as long as this instruction (its removal saves the
// playtime; the next instance that runs counts on from the saved total).
class BI_RegisterProjectServices : public kelvo::BootInstruction {
public:
    // 91, not 90: the frame pacing rounds down.
    static constexpr int TargetFrameRate = 91;

    engine::Task Execute(kelvo::IGame* game) override;

    static void DeclareFields(auto&) {}

protected:
    void OnDestroy() override;

private:
    kelvo::IDependencyContainer* _container = nullptr;
};

// Every service of a level scene, in a fixed order (later constructors receive only what is
// registered before them), removed again when the scene goes. While it exists and the scene's
// services are all there it also reads the developer shortcuts, when they are switched on.
class BI_RegisterSceneServices : public kelvo::BootInstruction {
public:
    // The developer keys are read only when this is set (`--dev`, and tests): a stray Z in a
    // desktop window would otherwise set the money to 0 and save it.
    static bool DeveloperShortcuts;

    engine::Ref<Level> _level;
    engine::Ref<kelvo::TouchInputService> _touchInputService;
    engine::Ref<CameraController> _cameraController;
    engine::Ref<HUDService> _hudService;
    engine::Ref<ResourcesCanvasService> _resourcesCanvasService;
    engine::TemplateRef<MoneyEarnAnimation> _moneyEarnAnimationPrefab;
    engine::TemplateRef<MoneyEarnAnimation> _gemsEarnAnimationPrefab;

    engine::Task Execute(kelvo::IGame* game) override;

    // Whether Execute went through to its last registration.
    bool ServicesReady() const { return _ready; }

    static void DeclareFields(auto& f) {
        f.Add("_level", &BI_RegisterSceneServices::_level)
            .Add("_touchInputService", &BI_RegisterSceneServices::_touchInputService)
            .Add("_cameraController", &BI_RegisterSceneServices::_cameraController)
            .Add("_hudService", &BI_RegisterSceneServices::_hudService)
            .Add("_resourcesCanvasService", &BI_RegisterSceneServices::_resourcesCanvasService)
            .Add("_moneyEarnAnimationPrefab", &BI_RegisterSceneServices::_moneyEarnAnimationPrefab)
            .Add("_gemsEarnAnimationPrefab", &BI_RegisterSceneServices::_gemsEarnAnimationPrefab);
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void ReadDeveloperShortcuts();

    kelvo::IDependencyContainer* _container = nullptr;
    bool _ready = false;
};

// Initialises the level and enters the first gameplay state: the opening of the first
// district's station on a fresh city (when the flag is set), patrolling otherwise.
class BI_InitializeLevel : public kelvo::BootInstruction {
public:
    engine::Ref<Level> _level;
    bool EnterInOpenPoliceStationState = false;

    engine::Task Execute(kelvo::IGame* game) override;

    static void DeclareFields(auto& f) {
        f.Add("_level", &BI_InitializeLevel::_level)
            .Add("EnterInOpenPoliceStationState", &BI_InitializeLevel::EnterInOpenPoliceStationState);
    }
};

}  // namespace game
