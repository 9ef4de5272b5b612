#pragma once

#include <string_view>

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"

namespace kelvo {

class IResourceProvider;

// An on-screen stick: pressing on its rectangle starts input, dragging tilts the handle, and
// releasing lets it spring back. The direction is the handle's offset from the ring's centre
// per HandleRange canvas units, at most 1 long.
class Joystick : public engine::Selectable {
public:
    engine::Event<> OnInputStart;
    engine::Event<> OnInputStop;

    // The ring the handle moves in; its pivot is the centre. Without one the joystick's own
    // rectangle is the ring.
    engine::Ref<engine::RectTransform> Background;
    // Moved with the finger, by anchored position from the ring's centre; optional.
    engine::Ref<engine::RectTransform> Handle;
    // Canvas units from the centre to full tilt.
    float HandleRange = 100;
    // Tilts shorter than this share of full tilt read as none.
    float DeadZone = 0;
    // The ring jumps to where the finger goes down, so the stick is wherever the player
    // touches.
    bool Dynamic = true;

    // Zero while not pressed.
    engine::Vector2 Direction() const { return _direction; }
    bool InInput() const { return _inInput; }

    static void DeclareFields(auto& f) {
        f.Add("Interactable", &Joystick::Interactable)
            .Add("Background", &Joystick::Background)
            .Add("Handle", &Joystick::Handle)
            .Add("HandleRange", &Joystick::HandleRange, engine::NonNegative)
            .Add("DeadZone", &Joystick::DeadZone, engine::Fraction)
            .Add("Dynamic", &Joystick::Dynamic);
    }

protected:
    void PointerDown(engine::Vector2 position) override;
    void PointerDrag(engine::Vector2 position) override;
    void PointerUp(engine::Vector2 position, bool over) override;
    // The release of a press it loses can never come: the input stops here instead.
    void OnDisable() override;

private:
    void Tilt(engine::Vector2 position);
    void Stop();
    engine::RectTransform& Ring() const;

    engine::Vector2 _direction;
    bool _inInput = false;
};

class IJoystickService {
public:
    virtual ~IJoystickService() = default;

    engine::Event<> OnInputStart;
    engine::Event<> OnInputStop;
    virtual engine::Vector2 Direction() const = 0;
};

// Puts a joystick on the screen from its template and passes its input on.
class JoystickService : public IJoystickService, public IService {
public:
    static constexpr std::string_view _dynamicJoystickPath =
        "Prefabs/JoystickService/JoystickCanvas";

    explicit JoystickService(IResourceProvider* resourceProvider);
    using Constructors = kelvo::Constructors<Ctor<IResourceProvider>>;

    engine::Vector2 Direction() const override { return _joystick->Direction(); }
    void Remove() override {}

private:
    engine::Ref<Joystick> _joystick;
    engine::Event<>::Subscription _onInputStart, _onInputStop;
};

}  // namespace kelvo
