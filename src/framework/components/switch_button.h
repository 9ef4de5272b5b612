#pragma once

#include "engine/content/fields.h"
#include "engine/core/color.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace kelvo {

// A two-state toggle on a UI button. Clicks raise OnButtonPressed, OnButtonUnpressed,
// OnButtonPressed... starting with OnButtonPressed.
class SwitchButton : public engine::Component {
public:
    SwitchButton() = default;
    explicit SwitchButton(engine::Ref<engine::Button> button) : _button(button) {}

    engine::Event<> OnButtonPressed;
    engine::Event<> OnButtonUnpressed;

    static void DeclareFields(auto& f) { f.Add("_button", &SwitchButton::_button); }

protected:
    // Listens to the button from here on; a missing button is an error of this call.
    void Start() override;

    // Runs on odd clicks and raises OnButtonPressed.
    virtual void ButtonUnpressed();
    // Runs on even clicks and raises OnButtonUnpressed.
    virtual void ButtonPressed();

    engine::Ref<engine::Button> _button;
    bool _buttonPressed = false;

private:
    void Switch();

    // Ends with this component, so a button that outlives it stops calling it.
    engine::Event<>::Subscription _click;
};

// A switch button that also colours its background: the default colour on odd clicks, the
// pressed colour on even ones, each after its event.
class ColorSwitchButton : public SwitchButton {
public:
    ColorSwitchButton() = default;
    ColorSwitchButton(engine::Ref<engine::Button> button, engine::Ref<engine::Image> background,
                      engine::Color defaultColor, engine::Color pressedColor)
        : SwitchButton(button),
          _defaultColor(defaultColor),
          _pressedColor(pressedColor),
          _buttonBgImage(background) {}

    static void DeclareFields(auto& f) {
        SwitchButton::DeclareFields(f);
        f.Add("_defaultColor", &ColorSwitchButton::_defaultColor)
            .Add("_pressedColor", &ColorSwitchButton::_pressedColor)
            .Add("_buttonBgImage", &ColorSwitchButton::_buttonBgImage);
    }

protected:
    void ButtonUnpressed() override;
    void ButtonPressed() override;

private:
    engine::Color _defaultColor = engine::Color::White();
    engine::Color _pressedColor = engine::Color::White();
    engine::Ref<engine::Image> _buttonBgImage;
};

}  // namespace kelvo
