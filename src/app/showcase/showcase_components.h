#pragma once

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "framework/services/touch_input_service.h"

// The pieces of the showcase scene that move or answer: what the window's tests click and
// what the golden screenshots catch mid-animation. Content data, like any other component.

namespace app {

// Counts the clicks of a button: logs each one, plays its sound and writes the count on its
// label ("<Caption> 3").
class ShowcaseButton : public engine::Component {
public:
    int Clicks() const { return _clicks; }

    static void DeclareFields(auto& f) {
        f.Add("_button", &ShowcaseButton::_button)
            .Add("_sound", &ShowcaseButton::_sound)
            .Add("_label", &ShowcaseButton::_label)
            .Add("_caption", &ShowcaseButton::_caption);
    }

protected:
    void Start() override;

private:
    void Clicked();

    engine::Ref<engine::Button> _button;
    engine::Ref<engine::AudioSource> _sound;  // optional
    engine::Ref<engine::Text> _label;         // optional
    std::string _caption;
    int _clicks = 0;
    engine::Event<>::Subscription _click;
};

// A popup that keeps opening and closing, on the scaled clock so a seeded headless run shows
// the same moment at the same frame: it grows in with an overshoot, stays, shrinks away while
// fading, and stays away.
class ShowcasePopupLoop : public engine::Component {
public:
    // Seconds of each phase.
    static constexpr float kOpen = 0.25f, kClose = 0.25f;

    static void DeclareFields(auto& f) {
        f.Add("_group", &ShowcasePopupLoop::_group)
            .Add("_shown", &ShowcasePopupLoop::_shown, engine::NonNegative)
            .Add("_hidden", &ShowcasePopupLoop::_hidden, engine::NonNegative)
            .Add("_offset", &ShowcasePopupLoop::_offset);
    }

    // Scale and alpha `seconds` into a cycle of open, shown, close, hidden.
    static void At(float seconds, float shown, float hidden, float& scale, float& alpha);

protected:
    void Update() override;

private:
    engine::Ref<engine::CanvasGroup> _group;  // fades with the close; optional
    float _shown = 1.5f;
    float _hidden = 0.5f;
    float _offset = 0;  // seconds into the cycle at the start
};

// A city object that answers a tap, as stations will: logs it and plays its sound.
class ShowcaseTapTarget : public engine::Component, public kelvo::ITouchRaycastTarget {
public:
    int Taps() const { return _taps; }
    void HandleClick() override;

    static void DeclareFields(auto& f) { f.Add("_sound", &ShowcaseTapTarget::_sound); }

private:
    engine::Ref<engine::AudioSource> _sound;  // optional
    int _taps = 0;
};

}  // namespace app
