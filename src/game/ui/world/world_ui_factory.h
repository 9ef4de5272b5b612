/*
 * Declares the factory that turns a resource path, a target and a layer into a ready element on
 * the world UI canvas. Public creators name the element type, and the protected templates Pooled
 * and Copied do the shared work: get an object, check that it carries that type, place it. The
 * creator then fills the element from the services kept here. Missing resources and objects of the
 * wrong kind end in std::logic_error, never in a null result.
 */
#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/transform.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "framework/services/object_pool_service.h"
#include "framework/services/resource_provider.h"
#include "framework/services/world_ui_service.h"
#include "game/city/city_views.h"
#include "game/economy/collectable_income.h"
#include "game/numbers/big_amount.h"
#include "game/ui/world/mission_markers.h"
#include "game/ui/world/world_popups.h"

namespace kelvo {
// A forward declaration is enough for types that appear only as pointers, references or shared
// pointers. The element types come from the headers above, since an override returning a more
// specific type needs to see that it derives from the interface's type.
class IAudioPlayer;
}

namespace game {

class Booster;
class BoosterService;
class District;
class ExtraMission;
class Mission;
class PoliceStation;
class PopupFactory;
class ProgressService;
class StaticDataProvider;

// Makes every element that follows a city object on the world UI canvas, places it on its
// layer over its target and sets it up. Pooled elements go back to their pool by themselves;
// copied ones belong to whoever asked for them. The city asks for them through
// IWorldUIFactory; here they come back as what they are.
class WorldUIFactory : public kelvo::IService, public IWorldUIFactory {
public:
    // The paths come in two kinds that cannot be exchanged. Those under Prefabs are loaded as
    // world UI templates by CopyTemplate, and those under ObjectPoolData are loaded as pool
    // descriptions by TakePooled. They are plain strings, so a wrong one compiles and only shows
    // as an exception when the element is first asked for.
    static constexpr std::string_view PoliceStationPopupPath = "Prefabs/WorldUI/PoliceStationPopup";
    static constexpr std::string_view MissionSuccessMarkerPoolDataPath =
        "ScriptableObjects/ObjectPoolData/MissionSuccessMarker";
    static constexpr std::string_view IncomeMarkerPoolDataPath =
        "ScriptableObjects/ObjectPoolData/IncomeMarker";
    static constexpr std::string_view SimpleMissionMarkerPoolDataPath =
        "ScriptableObjects/ObjectPoolData/SimpleMissionMarker";
    static constexpr std::string_view SimpleMissionExecutionMarkerPoolDataPath =
        "ScriptableObjects/ObjectPoolData/SimpleMissionExecutionMarker";
    static constexpr std::string_view ExtraMissionMarkerPoolDataPath =
        "ScriptableObjects/ObjectPoolData/ExtraMissionMarker";
    static constexpr std::string_view ExtraMissionExecutionMarkerPoolDataPath =
        "ScriptableObjects/ObjectPoolData/ExtraMissionExecutionMarker";
    static constexpr std::string_view TipsIncomePoolDataPath =
        "ScriptableObjects/ObjectPoolData/TipsIncome";
    static constexpr std::string_view GemsIncomePoolDataPath =
        "ScriptableObjects/ObjectPoolData/GemsIncome";
    static constexpr std::string_view BoosterPopupPath = "Prefabs/WorldUI/BoosterPopup";
    static constexpr std::string_view UnlockDistrictPopupPath = "Prefabs/WorldUI/UnlockDistrictPopup";
    static constexpr std::string_view BoosterStatusPopupPath = "Prefabs/WorldUI/BoosterStatusPopup";
    static constexpr std::string_view GameEventMarkerPath = "Prefabs/WorldUI/GameEventMarker";
    static constexpr std::string_view NewCarMarkerPath = "Prefabs/WorldUI/NewCarMarker";

    // The Constructors alias below lists the same parameter types in the same order, so the two
    // have to change together.
    WorldUIFactory(kelvo::IWorldUIService* worldUIService,
                   kelvo::IResourceProvider* resourceProvider, ProgressService* progressService,
                   kelvo::IObjectPoolService* objectPoolService,
                   StaticDataProvider* staticDataProvider, BoosterService* boosterService,
                   PopupFactory* popupFactory, kelvo::IAudioPlayer* audioPlayer);
    using Constructors = kelvo::Constructors<
        kelvo::Ctor<kelvo::IWorldUIService, kelvo::IResourceProvider, ProgressService,
                    kelvo::IObjectPoolService, StaticDataProvider, BoosterService, PopupFactory,
                    kelvo::IAudioPlayer>>;

    // Nothing to release: the services are borrowed, and the factory keeps no list of what it
    // made.
    void Remove() override {}

    // ---- missions (world_ui_factory.cpp) -------------------------------------------------------
    MissionSuccessMarker& CreateMissionSuccessMarker(engine::Transform* target) override;
    IncomeMarker& CreateIncomeMarker(engine::Transform* target, BigAmount income) override;
    // The one creator here not marked override, so the compiler does not check it against the
    // interface as it does the others.
    SimpleMissionMarker& CreateSimpleMissionMarker(const std::shared_ptr<Mission>& mission);
    ExtraMissionMarker& CreateExtraMissionMarker(
        const std::shared_ptr<ExtraMission>& mission) override;
    ExecutionMarker& CreateSimpleMissionExecutionTimer(
        const std::shared_ptr<Mission>& mission) override;
    ExecutionMarker& CreateExtraMissionExecutionTimer(
        const std::shared_ptr<Mission>& mission) override;
    CollectableIncome& CreateTipsIncome(BigAmount income, engine::Transform* target) override;
    CollectableIncome& CreateGemsIncome(int income, engine::Transform* target) override;
    NewCarMarker& CreateNewCarMarker(engine::Transform* target) override;

    // ---- world popups (world_ui_factory_popups.cpp) ----------------------------------------
    PoliceStationPopup& CreatePoliceStationPopup(PoliceStation& policeStation) override;
    // The booster must not be null, because the popup reads its description and icon while being
    // set up. The same holds for the status popup's description.
    BoosterPopup& CreateBoosterPopup(Booster* booster, engine::Transform* target) override;
    BoosterStatusPopup& CreateBoosterStatusPopup(Booster* booster,
                                                 engine::Transform* target) override;
    // Hangs over the district's own unlock point rather than a target given by the caller.
    UnlockDistrictPopup& CreateUnlockDistrictPopup(District& district) override;

protected:
    // Taken from the pool described at `path`, placed on `layer` over `target`.
    template <typename T>
    T& Pooled(std::string_view path, engine::Transform* target, int layer) {
        // The type check comes before the placement, so an object of the wrong kind throws without
        // being put on the canvas.
        T& element = RequireComponent<T>(TakePooled(path), path);
        // The element is on the canvas before the creator calls its Construct, so placement must
        // not depend on the data it will show.
        _worldUIService->SetToWorldUICanvas(element, target, layer);
        return element;
    }
    // A copy of the template at `path` at the top of the scene, placed on `layer`.
    template <typename T>
    T& Copied(std::string_view path, engine::Transform* target, int layer) {
        // Same steps as Pooled with a new copy as the source, which is why the path has to be a
        // template's and not a pool description's.
        T& element = RequireComponent<T>(CopyTemplate(path), path);
        _worldUIService->SetToWorldUICanvas(element, target, layer);
        return element;
    }

    // None of these is owned, so they have to outlive the factory. The canvas service and the
    // resource provider are used for every element and the pool service for pooled ones, all
    // without a null check.
    kelvo::IWorldUIService* _worldUIService;
    kelvo::IResourceProvider* _resourceProvider;
    // Passed on to the station and district popups, which accept null. The booster service and the
    // audio player are likewise only handed to popups that check them.
    ProgressService* _progressService;
    kelvo::IObjectPoolService* _objectPoolService;
    StaticDataProvider* _staticDataProvider;
    BoosterService* _boosterService;
    PopupFactory* _popupFactory;
    kelvo::IAudioPlayer* _audioPlayer;

private:
    engine::GameObject& TakePooled(std::string_view path);
    engine::GameObject& CopyTemplate(std::string_view path);
    // Throws std::logic_error naming the path when the object lacks a T.
    template <typename T>
    static T& RequireComponent(engine::GameObject& object, std::string_view path) {
        // Looks for T among the object's components; the template's root object has to carry it.
        if (T* found = object.GetComponent<T>())
            return *found;
        ThrowMissing(path);
    }
    // Being noreturn, it lets RequireComponent end without a return value after the call.
    [[noreturn]] static void ThrowMissing(std::string_view path);
};

}  // namespace game
