#pragma once

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "framework/container/reflection.h"
#include "framework/services/audio_player.h"

namespace game {

// Base of every screen popup: a dimmed background that fades in to the alpha it was authored
// with, and a panel that springs from nothing to full size. Made and opened by PopupFactory,
// which then hands the popup its content through the subclass's own Construct.
//
// A popup that has begun closing takes no more presses: the press that closed it is the last
// one it acts on, so a second tap in the closing animation cannot spend or send twice.
class Popup : public engine::Component, public kelvo::IInjectable {
public:
    // Raised at the start of the close, while the popup and its fields are still there.
    engine::Event<Popup*> OnClosed;
    // Set by the factory when the popup is made; may be null in a popup made by hand.
    kelvo::IAudioPlayer* AudioPlayer = nullptr;

    void Construct(kelvo::IAudioPlayer* audioPlayer) { AudioPlayer = audioPlayer; }
    KELVO_CONSTRUCT_METHOD(Construct)

    // Fades the background in over 0.25 s and scales the panel in with an overshoot.
    virtual void Open();
    // Fades and scales out over 0.25 s, then destroys the popup; OnClosed is raised at once.
    virtual void Close();
    // Destroys the popup at once, silently: no sound and no OnClosed.
    virtual void CloseInstantly();

    // False once Close or CloseInstantly has run.
    bool IsOpen() const { return !_closing; }

    static void DeclareFields(auto& f) {
        f.Add("_bgImage", &Popup::_bgImage)
            .Add("_container", &Popup::_container)
            .Add("_closeButton", &Popup::_closeButton);
    }

protected:
    // Stops every press on the popup from doing anything, but keeps it taking them, so the
    // city and the HUD beneath stay untouched until it is gone.
    void MakeNonInteractable();

    engine::Ref<engine::Image> _bgImage;
    engine::Ref<engine::Transform> _container;
    engine::Ref<engine::Button> _closeButton;

private:
    void CloseClicked() { Close(); }

    // The background's alpha as authored, read once: a popup opened again fades in to the
    // same alpha, not to whatever a running fade had reached.
    float _authoredAlpha = -1;
    bool _closing = false;
    engine::Event<>::Subscription _closeClick;
};

}  // namespace game
