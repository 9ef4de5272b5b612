/*
 * Alternates between two virtual handlers on successive clicks, chosen by _buttonPressed, which
 * starts false; ColorSwitchButton extends both, letting the base raise its event before it
 * recolours the image.
 */
#include "framework/components/switch_button.h"

namespace kelvo {

void SwitchButton::Start() {
    _click = _button->OnClick.Subscribe([this] { Switch(); });
}

void SwitchButton::Switch() {
    if (_buttonPressed) {
        ButtonPressed();
    } else {
        ButtonUnpressed();
    }
    // Flipped only after the handler returns, so handlers still see the state from before the
    // click.
    _buttonPressed = !_buttonPressed;
}

void SwitchButton::ButtonUnpressed() {
    OnButtonPressed.Raise();
}

void SwitchButton::ButtonPressed() {
    OnButtonUnpressed.Raise();
}

void ColorSwitchButton::ButtonUnpressed() {
    SwitchButton::ButtonUnpressed();
    _buttonBgImage->Color = _defaultColor;
}

void ColorSwitchButton::ButtonPressed() {
    SwitchButton::ButtonPressed();
    _buttonBgImage->Color = _pressedColor;
}

}  // namespace kelvo
