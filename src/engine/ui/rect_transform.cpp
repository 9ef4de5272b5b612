/*
 * Places UI rectangles and converts between canvas, local and screen coordinates. Place turns
 * anchors, size and pivot into a rectangle within a parent area, and AreaOf repeats that up the
 * hierarchy to the nearest canvas or the screen. For drawing and hit tests, FrameOf walks up to
 * the same kind of root and comes back down through ChildFrame, carrying the area, the pivot point
 * and the world matrix together. All of this is worked out on request from the current fields.
 * While attached, a RectTransform also acts as the placement of its object's Transform.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_event_system.h"

namespace engine {

void RectTransform::Change(Vector2& field, Vector2 value) {
    // Writing an equal value must not advance the revision, which stands for real changes of the
    // layout.
    if (field == value)
        return;
    field = value;
    ++_layoutRevision;
}

// On one axis, with a parent from 0 to 1000, anchors 0.25 and 0.75, size delta -100, pivot 0.5 and
// anchored position 20: the anchors fall at 250 and 750, the size is 400, the pivot lands at 520
// and the rectangle starts at 320.
engine::Rect RectTransform::Place(const engine::Rect& parent) const {
    const Vector2 lower = parent.Min() + Vector2::Scale(parent.Size(), _anchorMin);
    const Vector2 upper = parent.Min() + Vector2::Scale(parent.Size(), _anchorMax);
    const Vector2 size = upper - lower + _sizeDelta;
    // The anchored position is the pivot's offset from the matching point between the anchors.
    const Vector2 pivot = lower + Vector2::Scale(upper - lower, _pivot) + _anchoredPosition;
    const Vector2 min = pivot - Vector2::Scale(size, _pivot);
    return {min.x, min.y, size.x, size.y};
}

engine::Rect AreaOf(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->Parent()) {
        // Asked before the RectTransform on the same object, because a canvas covers the screen
        // whatever its anchors say. Objects with neither component are passed over, so their
        // children use the area further up.
        if (const auto* canvas = o->GetComponent<Canvas>())
            return canvas->Rect();
        if (const auto* rect = o->GetComponent<RectTransform>())
            return rect->Place(AreaOf(o->Parent()));
    }
    const Screen& screen = Screen::Current();
    return {0, 0, static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
}

namespace {
Vector2 PivotPointOf(const engine::Rect& r, Vector2 pivot) {
    return r.Min() + Vector2::Scale(r.Size(), pivot);
}
}  // namespace

engine::Rect RectTransform::ParentRect() const {
    return AreaOf(GetGameObject().Parent());
}

engine::Rect RectTransform::Rect() const {
    if (const auto* canvas = GetComponent<Canvas>())
        return canvas->Rect();
    return Place(ParentRect());
}

Canvas* RectTransform::FindCanvas() const {
    return GetGameObject().GetComponentInParent<Canvas>();
}

// Scales the laid-out rectangle only; rotation and scale of the transforms are not in it, unlike
// in DrawnCorners. Without a canvas, layout units are screen pixels.
engine::Rect RectTransform::ScreenRect() const {
    const engine::Rect r = Rect();
    const Canvas* canvas = FindCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return {r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

Vector2 RectTransform::PlacedLocalPosition() const {
    const GameObject* parent = GetGameObject().Parent();
    if (!parent)
        return ChildFrame(nullptr, GetGameObject()).reference;
    const UiFrame outer = FrameOf(*parent);
    // Both references are pivot points in the same layout coordinates, so their difference is the
    // offset from the parent's pivot to this one.
    return ChildFrame(&outer, GetGameObject()).reference - outer.reference;
}

Matrix4x4 RectTransform::PlacedWorld() const {
    return FrameOf(GetGameObject()).world;
}

void RectTransform::PlaceLocalPosition(Vector2 local) {
    if (_ownCanvas)
        return;  // a canvas stays where the screen puts it
    // Local position and anchored position move together: only the offset between them
    // depends on the layout.
    Change(_anchoredPosition, _anchoredPosition + (local - PlacedLocalPosition()));
}

bool RectTransform::FixedWorld(Matrix4x4& world) const {
    const Canvas* canvas = _ownCanvas.Get();
    if (!canvas)
        return false;
    const float scale = canvas->ScaleFactor();
    const Screen& screen = Screen::Current();
    const Vector2 size{static_cast<float>(screen.Width()), static_cast<float>(screen.Height())};
    // The matrix has its origin at the pivot: on a 1080x1920 screen with pivot 0.5, 0.5 that is
    // 540, 960.
    const Vector2 at = Vector2::Scale(size, _pivot);
    world = Matrix4x4::TRS({at.x, at.y, 0}, Quaternion::Identity(), {scale, scale, scale});
    return true;
}

std::array<Vector2, 4> RectTransform::DrawnCorners() const {
    return engine::DrawnCorners(FrameOf(GetGameObject()));
}

const RectTransform* PlacingRect(const GameObject& object) {
    // RectTransform is the one placement there is.
    const TransformPlacement* placement = object.GetTransform().Placement();
    // The cast holds only while no other class is set as a placement; null passes through as null.
    return static_cast<const RectTransform*>(placement);
}

// The same rule as Transform::LocalToWorldMatrix with RectTransform as its placement, one
// level at a time.
UiFrame ChildFrame(const UiFrame* parent, const GameObject& child) {
    const Transform& t = child.GetTransform();
    const RectTransform* rect = PlacingRect(child);
    UiFrame frame;
    if (rect) {
        // A canvas takes nothing from its parent, neither area nor matrix, which is what lets
        // FrameOf stop climbing here.
        if (const Canvas* canvas = rect->_ownCanvas.Get()) {
            rect->FixedWorld(frame.world);
            frame.area = canvas->Rect();
            frame.reference = PivotPointOf(frame.area, rect->Pivot());
            return frame;
        }
    }
    const Screen& screen = Screen::Current();
    const engine::Rect outer =
        parent ? parent->area
               : engine::Rect{0, 0, static_cast<float>(screen.Width()),
                              static_cast<float>(screen.Height())};
    const Vector2 outerReference = parent ? parent->reference : Vector2::Zero();
    Vector3 local;
    if (rect) {
        frame.area = rect->Place(outer);
        frame.reference = PivotPointOf(frame.area, rect->Pivot());
        // Local positions run from pivot to pivot, as each world matrix has its origin at the
        // pivot. Only the depth still comes from the transform.
        const Vector2 xy = frame.reference - outerReference;
        local = {xy.x, xy.y, t.LocalDepth()};
    } else {
        // An object without a placement hands its parent's area and reference on, so children are
        // laid out as if it were absent, yet its own position, rotation and scale still move them
        // through the matrix.
        frame.area = outer;
        frame.reference = outerReference;
        local = t.LocalPosition();
    }
    const Quaternion rotation = t.LocalRotation();
    const Vector3 scale = t.LocalScale();
    if (!parent) {
        frame.world = Matrix4x4::TRS(local, rotation, scale);
    } else if (rotation == Quaternion::Identity() && scale == Vector3::One()) {
        // Most widgets only move: the parent's matrix, carried to the local position.
        frame.world = parent->world;
        // Without a turn or scale of its own, the child differs from its parent only in the
        // translation column.
        const Vector3 at = parent->world.MultiplyPoint3x4(local);
        frame.world.m[0][3] = at.x;
        frame.world.m[1][3] = at.y;
        frame.world.m[2][3] = at.z;
    } else {
        frame.world = parent->world * Matrix4x4::TRS(local, rotation, scale);
    }
    return frame;
}

UiFrame FrameOf(const GameObject& object) {
    // Up to the nearest canvas, whose frame does not depend on what lies above it.
    constexpr std::size_t kShallow = 32;
    std::array<const GameObject*, kShallow> shallow{};
    std::vector<const GameObject*> deep;
    std::size_t count = 0;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (count < kShallow) {
            shallow[count] = o;
        } else {
            // The 33rd object no longer fits the array: the first 32 are copied over once, and
            // from then on the vector holds the whole chain.
            if (deep.empty())
                deep.assign(shallow.begin(), shallow.end());
            deep.push_back(o);
        }
        ++count;
        const RectTransform* rect = PlacingRect(*o);
        if (rect && rect->_ownCanvas.Get())
            break;
    }
    const GameObject* const* chain = deep.empty() ? shallow.data() : deep.data();
    // The chain runs upwards from the object, so its last entry is the canvas or the topmost
    // object, and neither needs a parent frame. With three entries, index 2 is built first, then 1
    // and 0, each from the frame before it.
    UiFrame frame = ChildFrame(nullptr, *chain[count - 1]);
    for (std::size_t i = count - 1; i-- > 0;)
        frame = ChildFrame(&frame, *chain[i]);
    return frame;
}

std::array<Vector2, 4> DrawnCorners(const UiFrame& frame) {
    // The matrix expects points measured from the pivot, so the reference is taken off the area
    // first.
    const Vector2 min = frame.area.Min() - frame.reference;
    const Vector2 max = frame.area.Max() - frame.reference;
    auto at = [&frame](float x, float y) {
        const Vector3 p = frame.world.MultiplyPoint3x4({x, y, 0});
        return Vector2{p.x, p.y};
    };
    // The order is bottom left, top left, top right, bottom right, before any rotation.
    return {at(min.x, min.y), at(min.x, max.y), at(max.x, max.y), at(max.x, min.y)};
}

bool RectTransform::ScreenToLocalPoint(Vector2 screenPoint, Vector2& local) const {
    // Solved in the plane of the drawn rectangle, so a world matrix with a zero axis (scale 0)
    // is refused instead of inverted into nonsense.
    const Matrix4x4 world = FrameOf(GetGameObject()).world;
    const float a = world.m[0][0], b = world.m[0][1], c = world.m[1][0], d = world.m[1][1];
    const float det = a * d - b * c;
    // Refuses NaN as well, and leaves `local` untouched.
    if (!(std::fabs(det) > 1e-12f))
        return false;
    const float x = screenPoint.x - world.m[0][3];
    const float y = screenPoint.y - world.m[1][3];
    // Inverts the 2x2 part of the matrix. With scale 2 and origin 100, 50, the screen point 120,
    // 60 gives x 20, y 10 and det 4, so the local point is 10, 5.
    local = {(d * x - b * y) / det, (a * y - c * x) / det};
    return true;
}

Vector2 RectTransform::LocalToScreenPoint(Vector2 local) const {
    const Vector3 p = FrameOf(GetGameObject()).world.MultiplyPoint3x4({local.x, local.y, 0});
    return {p.x, p.y};
}

// Tests in local space, so a turned or scaled rectangle is hit by its real shape and not by the
// box around it.
bool RectTransform::DrawnContains(Vector2 screenPoint) const {
    Vector2 local;
    if (!ScreenToLocalPoint(screenPoint, local))
        return false;
    const engine::Rect r = Rect();
    // The local point is measured from the pivot and the rectangle in layout coordinates, so the
    // pivot point is added before comparing.
    const Vector2 pivot = PivotPointOf(r, _pivot);
    return r.Contains(local + pivot);
}

Vector2 ScreenToCanvasPoint(const Canvas& canvas, Vector2 screenPoint) {
    // Division is enough because canvas and screen share the bottom-left corner as origin.
    return screenPoint / canvas.ScaleFactor();
}

Vector2 CanvasToScreenPoint(const Canvas& canvas, Vector2 canvasPoint) {
    return canvasPoint * canvas.ScaleFactor();
}

Vector2 WorldToCanvasPoint(const Camera& camera, const Canvas& canvas, Vector3 world) {
    const Vector3 screen = camera.WorldToScreenPoint(world);
    return ScreenToCanvasPoint(canvas, {screen.x, screen.y});
}

Vector3 CanvasToWorldPoint(const Camera& camera, const Canvas& canvas, Vector2 canvasPoint,
                           float depth) {
    const Vector2 screen = CanvasToScreenPoint(canvas, canvasPoint);
    return camera.ScreenToWorldPoint({screen.x, screen.y, depth});
}

void RectTransform::OnAttached() {
    Transform& transform = GetTransform();
    // The first RectTransform to attach becomes the placement; another one on the same object
    // leaves it in charge.
    if (!transform.Placement())
        transform.SetPlacement(this, this);
    _ownCanvas = Ref<Canvas>(GetComponent<Canvas>());
}

void RectTransform::Awake() {
    UiEventSystem::Current().Attach(*this);
}

void RectTransform::OnDestroy() {
    Transform& transform = GetTransform();
    // Only the holder clears the placement, so destroying another RectTransform cannot unseat it.
    if (transform.Placement() == this)
        transform.SetPlacement(nullptr, nullptr);
    UiEventSystem::Current().Detach(*this);
}

}  // namespace engine
