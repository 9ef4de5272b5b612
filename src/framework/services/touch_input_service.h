#pragma once

#include "engine/content/fields.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas.h"
#include "framework/container/service.h"

namespace kelvo {

// A city object that reacts to being tapped. Put it on the object that carries the collider:
// parents of the hit object are not searched.
class ITouchRaycastTarget {
public:
    virtual ~ITouchRaycastTarget() = default;
    virtual void HandleClick() = 0;
};

// The player's finger on the city view: presses no widget takes land on the UI event system's
// full-screen surface and come here. While the pointer is down the drag is read every frame
// (the camera pans by it); a release that moved at most 5 canvas units in all is a tap, cast as
// a ray from the main camera into the scene, and the object hit hears HandleClick if it is a
// touch target.
class TouchInputService : public engine::Component, public IService {
public:
    // A drag up to this long, in canvas units, still counts as a tap.
    static constexpr float kTapSlop = 5;

    TouchInputService() = default;
    TouchInputService(engine::Ref<engine::Canvas> canvas, int raycastMask)
        : _canvas(canvas), _raycastMask(raycastMask) {}

    // A pointer went down on the surface and has not come up.
    bool MousePressed() const { return _mousePressed; }
    // The pointer's movement this frame, canvas units.
    engine::Vector2 MouseDelta() const { return _mouseDelta; }
    // The movement summed since the pointer went down, canvas units.
    engine::Vector2 TotalMouseDelta() const { return _totalMouseDelta; }
    // Pinching is not read, so this stays 0.
    float ZoomDelta() const { return _zoomDelta; }

    void Remove() override {}

    static void DeclareFields(auto& f) {
        f.Add("_canvas", &TouchInputService::_canvas)
            .Add("_raycastMask", &TouchInputService::_raycastMask);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void PointerDown(engine::Vector2 position);
    void PointerUp(engine::Vector2 position);
    void Tap(engine::Vector2 position);
    void Reset();
    float ScaleFactor() const { return _canvas->ScaleFactor(); }

    bool _mousePressed = false;
    engine::Vector2 _mouseDelta;
    engine::Vector2 _totalMouseDelta;
    float _zoomDelta = 0;
    // Converts pixels to canvas units; editor data.
    engine::Ref<engine::Canvas> _canvas;
    // The physics layers a tap can hit (bit n for layer n); editor data.
    int _raycastMask = 0;
    // Pixels.
    engine::Vector2 _lastMousePosition;

    engine::Event<engine::Vector2>::Subscription _onPress, _onRelease;
};

}  // namespace kelvo
