#pragma once

#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/render/renderers.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "framework/container/reflection.h"
#include "framework/services/touch_input_service.h"
#include "framework/services/world_ui.h"

namespace kelvo {
class IResourceProvider;
}

namespace game {

class Booster;
class BoosterService;
class House;
class IWorldUIFactory;

// The building that offers one booster. Locked until its global upgrade; then it bounces
// while its booster may be activated, and a tap opens the activation popup unless the booster
// is running.
class BoosterHouse : public engine::Component,
                     public kelvo::ITouchRaycastTarget,
                     public kelvo::IInjectable {
public:
    // What an unlocked house wears.
    static constexpr std::string_view BoosterHouseMaterialPath = "Materials/BoosterHouseDefault";

    // The same asset as the one in the booster service's list.
    game::Booster* Booster = nullptr;
    // Raised on every tap, locked or not.
    engine::Event<> OnClicked;

    void Construct(IWorldUIFactory* worldUIFactory, kelvo::IResourceProvider* resourceProvider,
                   BoosterService* boosterService);
    // Out of line: the parameters' classes are complete only in the source.
    kelvo::MethodInfo ConstructMethodInfo() override;
    void* InjectionTarget() override { return this; }

    // Wears the unlocked material, plays its effect, and bounces if the booster is available.
    void Unlock();
    void HandleClick() override;
    // Shows the activation popup if unlocked, the booster is not active and the popup is not
    // shown already.
    void TryShowPopup();

    bool IsUnlocked() const { return _unlocked; }
    bool IsBouncing() const { return _bounceTween.IsActive(); }
    // The activation popup and the running booster's status, as the world UI factory made them.
    kelvo::WorldUI* BoosterPopup() const { return _boosterPopup.Get(); }
    kelvo::WorldUI* BoosterStatusPopup() const { return _boosterStatusPopup.Get(); }
    engine::ParticleSystem* ActivatedPs() const { return _activatedPs.Get(); }

    static void DeclareFields(auto& f) {
        f.Add("Booster", &BoosterHouse::Booster)
            .Add("_house", &BoosterHouse::_house)
            .Add("_visualTransform", &BoosterHouse::_visualTransform)
            .Add("_activatedPs", &BoosterHouse::_activatedPs)
            .Add("_unlockPs", &BoosterHouse::_unlockPs);
    }

protected:
    void OnDestroy() override;

private:
    void BoosterActivated(game::Booster* booster);
    void BoosterDeactivated(game::Booster* booster);
    void BoosterBecomeAvailable(game::Booster* booster);
    void EndSubscriptions();

    engine::Ref<House> _house;
    engine::Ref<engine::Transform> _visualTransform;
    engine::Ref<engine::ParticleSystem> _activatedPs;
    engine::Ref<engine::ParticleSystem> _unlockPs;
    IWorldUIFactory* _worldUIFactory = nullptr;
    kelvo::IResourceProvider* _resourceProvider = nullptr;
    BoosterService* _boosterService = nullptr;
    engine::Ref<kelvo::WorldUI> _boosterPopup;
    engine::Ref<kelvo::WorldUI> _boosterStatusPopup;
    bool _unlocked = false;
    engine::Tween _bounceTween;
    engine::Tween _activationDelay;
    // Subscriptions end themselves, even if the service is gone before the house.
    engine::Event<game::Booster*>::Subscription _activatedSubscription;
    engine::Event<game::Booster*>::Subscription _deactivatedSubscription;
    engine::Event<game::Booster*>::Subscription _availableSubscription;
};

}  // namespace game
