/*
 * Keeps a pointer image at the mouse position and swaps or toggles it on button events. Update
 * handles the buttons first and then places the object, which goes on tracking while a child image
 * is hidden.
 */
#include "framework/components/creo_cursor.h"

#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace kelvo {

void CreoCursor::Start() {
    engine::Cursor::SetVisible(false);
}

void CreoCursor::Update() {
    if (engine::Input::GetMouseButtonDown(0))
        _image->Sprite = _clickedSprite;
    // Tested after the press, so a click that begins and ends within one frame leaves the default
    // sprite.
    if (engine::Input::GetMouseButtonUp(0))
        _image->Sprite = _defaultSprite;
    if (engine::Input::GetMouseButtonDown(1)) {
        engine::GameObject& shown = _image->GetGameObject();
        shown.SetActive(!shown.ActiveSelf());
    }
    FollowPointer();
}

void CreoCursor::FollowPointer() {
    const engine::Vector2 pointer = engine::Input::MousePosition();
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) {
        engine::Transform& transform = GetTransform();
        transform.SetPosition({pointer.x, pointer.y, transform.Position().z});
        return;
    }
    const engine::Canvas* canvas = rect->FindCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Screen pixels become canvas units: 1000 at scale 2 is 500.
    const engine::Vector2 target = pointer / scale;
    // Where the pivot sits with no anchored offset (see RectTransform::Place).
    const engine::Rect parent = rect->ParentRect();
    const engine::Vector2 lower =
        parent.Min() + engine::Vector2::Scale(parent.Size(), rect->AnchorMin());
    const engine::Vector2 upper =
        parent.Min() + engine::Vector2::Scale(parent.Size(), rect->AnchorMax());
    // With a parent spanning 0 to 800 and both anchors at 0.5 this is 400, so a target of 500
    // needs an offset of 100.
    const engine::Vector2 base = lower + engine::Vector2::Scale(upper - lower, rect->Pivot());
    rect->SetAnchoredPosition(target - base);
}

}  // namespace kelvo
