#pragma once

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace kelvo {

// A flat UI element on the world UI canvas that follows an object of the 3D city: after every
// frame's updates it moves to the target's screen point, plus an offset in canvas units.
// Placed on the canvas by the world UI service, which sets Canvas and WorldTarget; an element
// that was not placed has no Canvas and stays where it is.
class WorldUI : public engine::Component {
public:
    // The object followed, or empty: then the element stays where it is.
    engine::Ref<engine::Transform> WorldTarget;
    // Canvas units, scaled with the canvas; z has no place on a flat canvas.
    engine::Vector3 PositionOffset;
    // Keep the followed point on the screen.
    bool ClampPosition = false;
    // Keep the element's whole width on the screen (world cards): a card over a station near
    // the side of the view slides in rather than being cut. Height is left alone, so the card
    // still goes with its target when the city scrolls away.
    bool KeepInsideScreenWidth = false;
    engine::Ref<engine::Canvas> Canvas;

    // Activates and grows from nothing.
    virtual void Show();
    // Shrinks to nothing, then deactivates.
    virtual void Hide();
    virtual void UpdatePosition();

    // At full size at once; a running show or hide goes on.
    void ShowInstantly();
    void HideInstantly();

    static void DeclareFields(auto& f) {
        f.Add("PositionOffset", &WorldUI::PositionOffset)
            .Add("ClampPosition", &WorldUI::ClampPosition)
            .Add("KeepInsideScreenWidth", &WorldUI::KeepInsideScreenWidth);
    }

protected:
    static constexpr float kAnimationDuration = 0.25f;

    void Awake() override;
    // Takes the main camera.
    void Start() override;
    void LateUpdate() override { UpdatePosition(); }

    // Screen pixels per canvas unit of Canvas; 1 without one.
    float CanvasScale(const engine::Screen& screen) const;
    // Puts the element's pivot on this screen point; `scale` is CanvasScale(screen).
    void PlaceAt(engine::Vector2 pixels, const engine::Screen& screen, float scale);

    engine::Ref<engine::Camera> _camera;

private:
    friend class WorldUIService;

    engine::Ref<engine::RectTransform> _rect;
    // The layer the service put it under: while it is still there, its parent's rectangle is
    // the canvas's, and placing needs no look-ups up the tree.
    engine::Ref<engine::GameObject> _layer;
};

// Shown only while its target is off the screen: it then sits at the screen's edge, within
// the margins, turned to point at the target.
class ScreenIndicator : public WorldUI {
public:
    void UpdatePosition() override;

    static void DeclareFields(auto& f) {
        WorldUI::DeclareFields(f);
        f.Add("_container", &ScreenIndicator::_container)
            .Add("_xLeftPadding", &ScreenIndicator::_xLeftPadding)
            .Add("_xRightPadding", &ScreenIndicator::_xRightPadding)
            .Add("_yUpPadding", &ScreenIndicator::_yUpPadding)
            .Add("_yBottomPadding", &ScreenIndicator::_yBottomPadding);
    }

    // The angle in degrees, counter-clockwise, from straight up to `direction`; 0 for a
    // direction too short to have one.
    static float AngleFromUp(engine::Vector2 direction);

protected:
    static constexpr float kSwitchDuration = 0.15f;

    // Also starts with the visible part shrunk to nothing.
    void Start() override;

private:
    void SetVisible(bool visible);

    // The visible part, scaled in and out.
    engine::Ref<engine::Transform> _container;
    // Screen margins in pixels.
    float _xLeftPadding = 0;
    float _xRightPadding = 0;
    float _yUpPadding = 0;
    float _yBottomPadding = 0;
    bool _isVisible = false;
    engine::Tween _scaleTween;
};

}  // namespace kelvo
