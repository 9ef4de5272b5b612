/*
 * Arranges a group's children in a row or column and can first resize the group to hold them.
 * ApplyLayout lets an enabled fitter write the preferred size into the RectTransform, then reads
 * the resulting area, collects the children's sizes and places them one after another. Group and
 * fitter find each other on attaching, in either order, and share the link through the group's
 * _fitter.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// 0, 0.5 or 1: how far along the free space the column (or row) of an alignment sits.
float ColumnFactor(ChildAlignment a) {
    // The enum lists three columns per row, so the remainder is the column: MiddleRight is 5, 5 %
    // 3 is 2, giving 1. Reordering ChildAlignment would break this and RowFactor.
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}
float RowFactor(ChildAlignment a) {
    // Whole division counts rows from the top: LowerLeft is 6, 6 / 3 is 2, giving 1.
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

}  // namespace

void LayoutGroup::OnAttached() {
    _fitter = Ref<ContentSizeFitter>(GetComponent<ContentSizeFitter>());
}

void ContentSizeFitter::OnAttached() {
    for (LayoutGroup* group : GetGameObject().GetComponents<LayoutGroup>()) {
        // A group that already has a live fitter keeps it.
        if (!group->_fitter)
            group->_fitter = Ref<ContentSizeFitter>(this);
    }
}

void ContentSizeFitter::Fit(Vector2 preferred) {
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect)
        return;
    const Rect parent = rect->ParentRect();
    // The size beyond the stretch of the anchors, so the rectangle comes out at `preferred`.
    const Vector2 stretch = Vector2::Scale(parent.Size(), rect->AnchorMax() - rect->AnchorMin());
    // Starting from the current value leaves an unconstrained axis as it was. On a fitted axis, a
    // parent 1000 wide with anchors 0 and 1 and a preferred width of 600 gives a size delta of
    // -400.
    Vector2 size = rect->SizeDelta();
    if (HorizontalFit == FitMode::PreferredSize)
        size.x = preferred.x - stretch.x;
    if (VerticalFit == FitMode::PreferredSize)
        size.y = preferred.y - stretch.y;
    rect->SetSizeDelta(size);
}

// Sums sizes along the layout direction and takes the largest across it. In a column with children
// of 100x40 and 80x60, spacing 10 and padding 5 on each side, that is 100 + 10 wide and 40 + 60 +
// 10 + 10 high: 110x120.
Vector2 LayoutGroup::PreferredSize() const {
    const GameObject& self = GetGameObject();
    const Rect area = AreaOf(&self);
    float along = 0, across = 0;
    int count = 0;
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        const GameObject& child = self.Child(i);
        if (!child.ActiveInHierarchy())
            continue;
        const RectTransform* rect = child.GetComponent<RectTransform>();
        if (!rect)
            continue;
        const Vector2 size =
            rect->AnchorMin() == rect->AnchorMax() ? rect->SizeDelta() : rect->Place(area).Size();
        along += _vertical ? size.y : size.x;
        across = std::max(across, _vertical ? size.x : size.y);
        ++count;
    }
    if (count > 1)
        along += Spacing * static_cast<float>(count - 1);
    const float horizontalPadding = Padding.Left + Padding.Right;
    const float verticalPadding = Padding.Top + Padding.Bottom;
    return _vertical ? Vector2{across + horizontalPadding, along + verticalPadding}
                     : Vector2{along + horizontalPadding, across + verticalPadding};
}

void LayoutGroup::Awake() {
    if (!GetComponent<RectTransform>())
        GetGameObject().AddComponent<RectTransform>();
}

void LayoutGroup::ApplyLayout() {
    struct Item {
        RectTransform* rect;
        Vector2 size;
    };
    // Has to come before the area is read below, since fitting changes it.
    if (ContentSizeFitter* fitter = _fitter.Get(); fitter && fitter->IsActiveAndEnabled())
        fitter->Fit(PreferredSize());
    std::vector<Item> items;
    GameObject& self = GetGameObject();
    const Rect area = AreaOf(&self);
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        GameObject& child = self.Child(i);
        if (!child.ActiveInHierarchy())
            continue;
        RectTransform* rect = child.GetComponent<RectTransform>();
        if (!rect)
            continue;
        // A stretched child keeps the size it has now; after the first layout it is a plain
        // size.
        const Vector2 size =
            rect->AnchorMin() == rect->AnchorMax() ? rect->SizeDelta() : rect->Place(area).Size();
        items.push_back({rect, size});
    }
    // Without this, the unsigned size() - 1 below would wrap round to a huge spacing.
    if (items.empty())
        return;

    const float left = area.x + Padding.Left;
    const float right = area.x + area.width - Padding.Right;
    const float top = area.y + area.height - Padding.Top;
    const float bottom = area.y + Padding.Bottom;
    const Vector2 corner{area.x, area.y + area.height};
    const float column = ColumnFactor(ChildAlignment);
    const float row = RowFactor(ChildAlignment);
    auto place = [&corner](RectTransform& rect, Vector2 min, Vector2 size) {
        rect.SetAnchors({0, 1}, {0, 1});
        rect.SetSizeDelta(size);
        // With both anchors on one corner, the anchored position is simply the pivot point minus
        // that corner, which undoes what RectTransform::Place adds.
        rect.SetAnchoredPosition(min + Vector2::Scale(size, rect.Pivot()) - corner);
    };

    float total = Spacing * static_cast<float>(items.size() - 1);
    for (const Item& item : items)
        total += _vertical ? item.size.y : item.size.x;
    if (_vertical) {
        // With top 500, bottom 100, total 200 and row 0.5, the start is 500 - 200 * 0.5 = 400,
        // leaving 100 free above and below. Children too long for the room make the free space
        // negative and stick out.
        float y = top - (top - bottom - total) * row;  // the top edge of the next child
        for (const Item& item : items) {
            const float x = left + (right - left - item.size.x) * column;
            place(*item.rect, {x, y - item.size.y}, item.size);
            y -= item.size.y + Spacing;
        }
    } else {
        float x = left + (right - left - total) * column;  // the left edge of the next child
        for (const Item& item : items) {
            // Turned round because row counts from the top while y grows upwards from the bottom.
            const float y = bottom + (top - bottom - item.size.y) * (1 - row);
            place(*item.rect, {x, y}, item.size);
            x += item.size.x + Spacing;
        }
    }
}

}  // namespace engine
