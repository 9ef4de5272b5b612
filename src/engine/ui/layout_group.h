#pragma once

#include <string_view>
#include <utility>

#include "engine/content/fields.h"
#include "engine/scene/component.h"

namespace engine {

// Where the block of children sits in the group's rectangle, and where each child sits across
// the direction of the row or column.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<ChildAlignment> {
    static constexpr std::pair<ChildAlignment, std::string_view> entries[] = {
        {ChildAlignment::UpperLeft, "UpperLeft"},
        {ChildAlignment::UpperCenter, "UpperCenter"},
        {ChildAlignment::UpperRight, "UpperRight"},
        {ChildAlignment::MiddleLeft, "MiddleLeft"},
        {ChildAlignment::MiddleCenter, "MiddleCenter"},
        {ChildAlignment::MiddleRight, "MiddleRight"},
        {ChildAlignment::LowerLeft, "LowerLeft"},
        {ChildAlignment::LowerCenter, "LowerCenter"},
        {ChildAlignment::LowerRight, "LowerRight"}};
};

// Space kept clear inside a rectangle, in canvas pixels.
struct RectOffset {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;

    static void DeclareFields(auto& f) {
        f.Add("Left", &RectOffset::Left)
            .Add("Right", &RectOffset::Right)
            .Add("Top", &RectOffset::Top)
            .Add("Bottom", &RectOffset::Bottom);
    }
};

// Lines up the active children that have a RectTransform, in hierarchy order, keeping each
// child's size and pivot: their anchors are set to the group's top-left corner and their
// anchored positions computed. Runs in every LateUpdate, and at once through ApplyLayout.
class LayoutGroup : public Component {
public:
    // Between neighbours, in canvas pixels.
    float Spacing = 0;
    RectOffset Padding;
    engine::ChildAlignment ChildAlignment = engine::ChildAlignment::UpperLeft;

    void ApplyLayout();

    static void DeclareFields(auto& f) {
        f.Add("Spacing", &LayoutGroup::Spacing)
            .Add("Padding", &LayoutGroup::Padding)
            .Add("ChildAlignment", &LayoutGroup::ChildAlignment);
    }

protected:
    explicit LayoutGroup(bool vertical) : _vertical(vertical) {}
    void Awake() override;
    void LateUpdate() override { ApplyLayout(); }

private:
    bool _vertical;
};

// Top to bottom.
class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

// Left to right.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

}  // namespace engine
