/*
 * Keeps the books on open popups, all of them on one shared canvas. Track lists a popup and
 * listens to its OnClosed, and PopupClosed takes it off both lists when that event arrives.
 * CloseAllPopups relies on this path, while Remove cannot, because CloseInstantly raises no
 * OnClosed; it empties the lists itself.
 */
#include "game/ui/popups/popup_factory.h"

#include <algorithm>

namespace game {

PopupFactory::PopupFactory(kelvo::IResourceProvider* resourceProvider,
                           ProgressService* progressService,
                           GlobalUpgradeService* globalUpgradeService,
                           StaticDataProvider* staticDataProvider, Level* level,
                           kelvo::IAudioPlayer* audioPlayer,
                           ResourcesCanvasService* resourcesCanvasService)
    : _resourceProvider(resourceProvider),
      _progressService(progressService),
      _globalUpgradeService(globalUpgradeService),
      _staticDataProvider(staticDataProvider),
      _level(level),
      _audioPlayer(audioPlayer),
      _resourcesCanvasService(resourcesCanvasService) {
    engine::Canvas& canvas = _resourceProvider->LoadInstance<engine::Canvas>(PopupCanvasPath);
    Canvas = &canvas;
    // Scene loads no longer take the canvas away, so Remove has to destroy it.
    engine::GameObject::KeepAcrossSceneLoads(canvas.GetGameObject());
}

PopupFactory::~PopupFactory() = default;

void PopupFactory::Track(Popup& popup) {
    _activePopups.emplace_back(&popup);
    _closedSubscriptions.emplace_back(
        &popup, popup.OnClosed.Subscribe([this](Popup* closed) { PopupClosed(closed); }));
}

// Runs inside the popup's own Close, at its start. A popup that is not on the lists changes
// nothing.
void PopupFactory::PopupClosed(Popup* popup) {
    const auto it = std::find_if(_activePopups.begin(), _activePopups.end(),
                                 [popup](const engine::Ref<Popup>& p) { return p.Get() == popup; });
    if (it != _activePopups.end())
        _activePopups.erase(it);
    std::erase_if(_closedSubscriptions,
                  [popup](const auto& entry) { return entry.first == popup; });
}

void PopupFactory::CloseAllPopups() {
    // Each Close takes its popup off the list at once, so walk what was open at the call.
    const std::vector<engine::Ref<Popup>> snapshot = _activePopups;
    for (const engine::Ref<Popup>& ref : snapshot) {
        if (Popup* popup = ref.Get())
            popup->Close();
    }
}

void PopupFactory::Remove() {
    // The list is moved to a local and the subscriptions dropped before the first popup is
    // destroyed, so the loop walks a list nobody else can change and no handler of this factory is
    // left on a popup that is going away.
    const std::vector<engine::Ref<Popup>> open = std::move(_activePopups);
    _activePopups.clear();
    _closedSubscriptions.clear();
    for (const engine::Ref<Popup>& ref : open) {
        if (Popup* popup = ref.Get())
            popup->CloseInstantly();
    }
    if (engine::Canvas* canvas = Canvas.Get())
        engine::GameObject::Destroy(canvas->GetGameObject());
}

}  // namespace game
