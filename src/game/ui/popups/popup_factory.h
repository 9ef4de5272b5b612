#pragma once

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "framework/services/audio_player.h"
#include "framework/services/resource_provider.h"
#include "game/city/city_views.h"
#include "game/ui/popups/open_police_station_popup.h"
#include "game/ui/popups/popup.h"

namespace game {

class CriminalData;
class CriminalItem;
class CriminalsPopup;
class ExtraMission;
class ExtraMissionPopup;
class GlobalUpgrade;
class GlobalUpgradeItem;
class GlobalUpgradePopup;
class GlobalUpgradeService;
class Level;
class MoneyEarnAnimation;
class ProfilePopup;
class TravelPopup;
class PoliceStation;
class ProgressService;
class ResourcesCanvasService;
class StaticDataProvider;

// Makes every screen popup from its template, on one popup canvas, and keeps the list of the
// popups it opened that have not yet reported closing. No limit and no duplicate check: each
// create call puts one more popup on top of the others. The model reaches the two it needs
// through IPopupFactory.
class PopupFactory : public kelvo::IService, public IPopupFactory {
public:
    static constexpr std::string_view PopupCanvasPath = "Prefabs/Popups/PopupCanvas";
    static constexpr std::string_view OpenPoliceStationPopupPath =
        "Prefabs/Popups/OpenPoliceStationPopup";
    static constexpr std::string_view GlobalUpgradePopupPath =
        "Prefabs/Popups/GlobalUpgradesPopup/GlobalUpgradesPopup";
    static constexpr std::string_view GlobalUpgradeItemPath =
        "Prefabs/Popups/GlobalUpgradesPopup/GlobalUpgradeItem";
    static constexpr std::string_view CriminalsPopupPath =
        "Prefabs/Popups/CriminalsPopup/CriminalsPopup";
    static constexpr std::string_view CriminalItemPath = "Prefabs/Popups/CriminalsPopup/CriminalItem";
    static constexpr std::string_view TravelPopupPath = "Prefabs/Popups/TravelPopup";
    static constexpr std::string_view ExtraMissionPopupPath = "Prefabs/Popups/ExtraMissionPopup";
    static constexpr std::string_view ProfilePopupPath = "Prefabs/Popups/ProfilePopup";

    // Copies the popup canvas and keeps it across scene loads.
    PopupFactory(kelvo::IResourceProvider* resourceProvider, ProgressService* progressService,
                 GlobalUpgradeService* globalUpgradeService, StaticDataProvider* staticDataProvider,
                 Level* level, kelvo::IAudioPlayer* audioPlayer,
                 ResourcesCanvasService* resourcesCanvasService);
    using Constructors = kelvo::Constructors<
        kelvo::Ctor<kelvo::IResourceProvider, ProgressService, GlobalUpgradeService,
                    StaticDataProvider, Level, kelvo::IAudioPlayer, ResourcesCanvasService>>;
    ~PopupFactory() override;
    PopupFactory(const PopupFactory&) = delete;
    PopupFactory& operator=(const PopupFactory&) = delete;

    // The popup canvas; popups are its children, the latest drawn on top.
    engine::Ref<engine::Canvas> Canvas;

    // The latest popup of each kind, set before its Construct runs and never cleared: after
    // it closes the reference reads empty. The tutorial reaches the open popup's buttons here.
    engine::Ref<game::GlobalUpgradePopup> GlobalUpgradePopup;
    engine::Ref<game::TravelPopup> TravelPopup;
    engine::Ref<game::ExtraMissionPopup> ExtraMissionPopup;
    engine::Ref<game::ProfilePopup> ProfilePopup;

    OpenPoliceStationPopup& CreateOpenPoliceStationPopup(PoliceStation* policeStation) override;
    game::GlobalUpgradePopup& CreateGlobalUpgradePopup();
    GlobalUpgradeItem& CreateGlobalUpgradeItem(GlobalUpgrade* upgrade, engine::Transform& parent);
    CriminalsPopup& CreateCriminalsPopup();
    CriminalItem& CreateCriminalItem(CriminalData* criminalData,
                                     MoneyEarnAnimation* moneyEarnAnimation,
                                     engine::Transform& parent);
    game::TravelPopup& CreateTravelPopup();
    game::ExtraMissionPopup& CreateExtraMissionPopup(const std::shared_ptr<ExtraMission>& mission);
    game::ProfilePopup& CreateProfilePopup();

    // Loads the template at `path`, copies it as the canvas's last child, gives it the audio
    // player, tracks it and opens it. The caller gives it its content afterwards, so Open runs
    // before the popup has any. A missing template is a ContentError.
    template <typename T>
    T& CreatePopup(std::string_view path);

    // Closes every popup open at the moment of the call, in the order they were opened. A
    // popup whose Close refuses stays open and listed; destroyed entries are skipped.
    void CloseAllPopups() override;
    // The handler of each tracked popup's OnClosed.
    void PopupClosed(Popup* popup);

    // Open popups, in the order they were made; destroyed ones read empty.
    const std::vector<engine::Ref<Popup>>& ActivePopups() const { return _activePopups; }

    // The scene is going: its popups go at once, and so does the canvas, which nothing can
    // reach any more. Left open they would keep calling the scene's removed services.
    void Remove() override;

private:
    void Track(Popup& popup);
    // Copies the template at `path` under `parent`: an item of a popup's list, neither
    // tracked nor opened.
    template <typename T>
    T& CreateItem(std::string_view path, engine::Transform& parent);

    std::vector<engine::Ref<Popup>> _activePopups;
    // Each tracked popup's OnClosed, until it reports closing.
    std::vector<std::pair<const Popup*, engine::Event<Popup*>::Subscription>> _closedSubscriptions;
    kelvo::IResourceProvider* _resourceProvider;
    ProgressService* _progressService;
    GlobalUpgradeService* _globalUpgradeService;
    StaticDataProvider* _staticDataProvider;
    Level* _level;
    kelvo::IAudioPlayer* _audioPlayer;
    ResourcesCanvasService* _resourcesCanvasService;
};

template <typename T>
T& PopupFactory::CreatePopup(std::string_view path) {
    const engine::TemplateRef<T> prefab = _resourceProvider->Load<T>(path);
    if (!prefab)
        throw engine::ContentError("no popup template at '" + std::string(path) + "'");
    T& popup = prefab.Instantiate(&Canvas->GetGameObject());
    popup.AudioPlayer = _audioPlayer;
    Track(popup);
    popup.Open();
    return popup;
}

template <typename T>
T& PopupFactory::CreateItem(std::string_view path, engine::Transform& parent) {
    const engine::TemplateRef<T> prefab = _resourceProvider->Load<T>(path);
    if (!prefab)
        throw engine::ContentError("no list item template at '" + std::string(path) + "'");
    return prefab.Instantiate(&parent.GetGameObject());
}

}  // namespace game
