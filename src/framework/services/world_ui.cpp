/*
 * Projects a target's world position to screen pixels each frame and puts a UI element there, or,
 * for the indicator, at the screen's edge while the target is out of view. Both kinds get their
 * camera in Start(), work in pixels and hand the result to PlaceAt(), which needs the scale from
 * CanvasScale(). Showing and hiding run on scale tweens, separate from the positioning.
 */
#include "framework/services/world_ui.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "framework/services/screen_point.h"

namespace kelvo {

namespace {

// Looks at x and y only, since depth plays no part in placing.
bool Finite(engine::Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

// Reuses the object's RectTransform or adds one, so _rect is set before any position update reads
// it.
void WorldUI::Awake() {
    engine::RectTransform* rect = GetComponent<engine::RectTransform>();
    _rect = rect ? rect : &GetGameObject().AddComponent<engine::RectTransform>();
}

void WorldUI::Start() {
    _camera = engine::Camera::Main();
}

void WorldUI::UpdatePosition() {
    const engine::Transform* target = WorldTarget.Get();
    if (!target || !Canvas)
        return;
    engine::Vector3 p = _camera->WorldToScreenPoint(target->Position());
    // A point on the camera's own plane has no place on the screen.
    if (!Finite(p))
        return;
    const engine::Screen& screen = engine::Screen::Current();
    // Clamped before the offset is added, so the offset can still carry the element past the edge:
    // on a screen 1080 wide, x 1300 becomes 1080, and an offset of 20 at scale 2 puts it at 1120.
    if (ClampPosition) {
        p.x = engine::Clamp(p.x, 0, static_cast<float>(screen.Width()));
        p.y = engine::Clamp(p.y, 0, static_cast<float>(screen.Height()));
    }
    const float s = CanvasScale(screen);
    engine::Vector2 at{p.x + PositionOffset.x * s, p.y + PositionOffset.y * s};
    if (KeepInsideScreenWidth) {
        const float width = _rect->Rect().width * s;
        const float screenWidth = static_cast<float>(screen.Width());
        // The pivot decides how much of the width lies to the left of the point. On a screen 1000
        // wide, a card 300 wide with pivot 0.5 at x 900 spans 750 to 1050 and moves back 50. One
        // 1200 wide cannot fit, so it is centred, from -100 to 1100.
        const float left = at.x - _rect->Pivot().x * width;
        if (width >= screenWidth)
            at.x += (screenWidth - width) / 2 - left;
        else if (left < 0)
            at.x -= left;
        else if (left + width > screenWidth)
            at.x -= left + width - screenWidth;
    }
    PlaceAt(at, screen, s);
}

float WorldUI::CanvasScale(const engine::Screen& screen) const {
    const engine::Canvas* canvas = Canvas.Get();
    if (!canvas)
        return 1;
    return engine::Canvas::ScaleFactorFor(
        {static_cast<float>(screen.Width()), static_cast<float>(screen.Height())},
        canvas->ReferenceResolution, canvas->MatchWidthOrHeight);
}

void WorldUI::PlaceAt(engine::Vector2 pixels, const engine::Screen& screen, float scale) {
    engine::RectTransform& rect = *_rect;
    const engine::GameObject* parent = GetGameObject().Parent();
    if (Canvas && parent && parent == _layer.Get()) {
        // The canvas's size in its own units: 1080 pixels at scale 2 are 540 units.
        const engine::Rect canvasRect{0, 0, static_cast<float>(screen.Width()) / scale,
                                      static_cast<float>(screen.Height()) / scale};
        PlaceAtScreenPoint(rect, pixels, canvasRect, scale);
    } else {
        PlaceAtScreenPoint(rect, pixels);
    }
}

void WorldUI::Show() {
    GetGameObject().SetActive(true);
    engine::Transform& transform = GetTransform();
    transform.SetLocalScale(engine::Vector3::Zero());
    // Only the scale: a move under way (a marker gliding to its place) goes on.
    engine::Tweens::KillScale(transform);
    engine::Tweens::Scale(transform, engine::Vector3::One(), kAnimationDuration);
}

void WorldUI::Hide() {
    engine::Transform& transform = GetTransform();
    // Unlike Show(), this ends every tween on the transform, moves included.
    engine::Tweens::Kill(transform);
    // The object may be destroyed before the tween ends, so the callback holds a Ref and checks
    // it.
    engine::Ref<engine::GameObject> self(&GetGameObject());
    engine::Tweens::Scale(transform, engine::Vector3::Zero(), kAnimationDuration)
        .SetEase(engine::Ease::InBack)
        .OnComplete([self] {
            if (engine::GameObject* object = self.Get())
                object->SetActive(false);
        });
}

void WorldUI::ShowInstantly() {
    GetGameObject().SetActive(true);
    GetTransform().SetLocalScale(engine::Vector3::One());
}

void WorldUI::HideInstantly() {
    GetGameObject().SetActive(false);
}

// The base takes the camera that UpdatePosition() needs. The zero scale matches _isVisible, which
// starts false.
void ScreenIndicator::Start() {
    WorldUI::Start();
    _container->SetLocalScale(engine::Vector3::Zero());
}

void ScreenIndicator::UpdatePosition() {
    const engine::Transform* target = WorldTarget.Get();
    if (!target)
        return;
    const engine::Vector3 p = _camera->WorldToScreenPoint(target->Position());
    // Strictly inside: a point on the edge is already off the screen. Behind the camera counts
    // as off, with the projected point as it comes, not mirrored.
    const bool onScreen = p.z > 0 && p.x > 0 && p.x < static_cast<float>(_camera->PixelWidth()) &&
                          p.y > 0 && p.y < static_cast<float>(_camera->PixelHeight());
    if (onScreen) {
        if (_isVisible)
            SetVisible(false);
        return;
    }
    // A point that is not finite fails the comparisons above, so it counts as off the screen: the
    // container is shown, but position and angle stay as they were.
    if (!_isVisible)
        SetVisible(true);
    if (!Finite(p))
        return;
    const engine::Screen& screen = engine::Screen::Current();
    const engine::Vector2 c{
        engine::Clamp(p.x, _xLeftPadding, static_cast<float>(screen.Width()) - _xRightPadding),
        engine::Clamp(p.y, _yBottomPadding, static_cast<float>(screen.Height()) - _yUpPadding)};
    PlaceAt(c, screen, CanvasScale(screen));
    // Points from the clamped place to the real one: with (1400, 300) clamped to (950, 300) the
    // direction is (450, 0) and the angle -90. A point behind the camera can project inside the
    // margins; then nothing was clamped and the angle is 0.
    const float angle = AngleFromUp({p.x - c.x, p.y - c.y});
    GetTransform().SetRotation(engine::Quaternion::Euler({0, 0, angle}));
}

// The running tween is killed first, or a shrink and a growth would both drive the container's
// scale.
void ScreenIndicator::SetVisible(bool visible) {
    _isVisible = visible;
    if (_scaleTween.IsActive())
        _scaleTween.Kill();
    engine::Transform& container = *_container;
    if (visible) {
        container.GetGameObject().SetActive(true);
        _scaleTween = engine::Tweens::Scale(container, engine::Vector3::One(), kSwitchDuration);
        return;
    }
    engine::Ref<engine::GameObject> part(&container.GetGameObject());
    _scaleTween = engine::Tweens::Scale(container, engine::Vector3::Zero(), kSwitchDuration)
                      .OnComplete([part] {
                          if (engine::GameObject* object = part.Get())
                              object->SetActive(false);
                      });
}

float ScreenIndicator::AngleFromUp(engine::Vector2 direction) {
    const double x = direction.x, y = direction.y;
    const double lengths = std::sqrt(x * x + y * y);  // times |up|, which is 1
    if (lengths < 1e-15)
        return 0;
    // Rounding can push the quotient just past 1, where acos has no result. acos gives 0 to 180
    // without a side, so the sign comes from x: right is -90, left is 90, straight down is 180.
    const double degrees = std::acos(std::clamp(y / lengths, -1.0, 1.0)) * 180.0 / std::numbers::pi;
    return static_cast<float>(x > 0 ? -degrees : degrees);
}

}  // namespace kelvo
