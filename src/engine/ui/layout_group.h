#pragma once

#include <string_view>
#include <utility>

#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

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

class ContentSizeFitter;

// Lines up the active children that have a RectTransform, in hierarchy order, keeping each
// child's size and pivot: their anchors are set to the group's top-left corner and their
// anchored positions computed. Runs in every LateUpdate, and at once through ApplyLayout;
// a content-size fitter on the object resizes it first.
class LayoutGroup : public Component {
public:
    // Between neighbours, in canvas pixels.
    float Spacing = 0;
    RectOffset Padding;
    engine::ChildAlignment ChildAlignment = engine::ChildAlignment::UpperLeft;

    void ApplyLayout();
    // The size that holds the active children with the padding and spacing, in canvas pixels.
    Vector2 PreferredSize() const;

    static void DeclareFields(auto& f) {
        f.Add("Spacing", &LayoutGroup::Spacing)
            .Add("Padding", &LayoutGroup::Padding)
            .Add("ChildAlignment", &LayoutGroup::ChildAlignment);
    }

protected:
    explicit LayoutGroup(bool vertical) : _vertical(vertical) {}
    void OnAttached() override;
    void Awake() override;
    void LateUpdate() override { ApplyLayout(); }

private:
    friend class ContentSizeFitter;
    bool _vertical;
    Ref<ContentSizeFitter> _fitter;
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

// Whether a content-size fitter leaves an axis alone or sizes it to the layout.
enum class FitMode { Unconstrained, PreferredSize };

template <>
struct EnumNames<FitMode> {
    static constexpr std::pair<FitMode, std::string_view> entries[] = {
        {FitMode::Unconstrained, "Unconstrained"}, {FitMode::PreferredSize, "PreferredSize"}};
};

// Sizes its object's RectTransform to the preferred size of the layout group beside it, on the
// axes it is told to, before the group lays out: a list that grows with its entries (the
// content of a scroll view). The size changes about the pivot, so a list pivoted at its top
// grows downwards.
class ContentSizeFitter : public Component {
public:
    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::PreferredSize;

    static void DeclareFields(auto& f) {
        f.Add("HorizontalFit", &ContentSizeFitter::HorizontalFit)
            .Add("VerticalFit", &ContentSizeFitter::VerticalFit);
    }

    // Applies `preferred` (canvas pixels) to the axes being fitted.
    void Fit(Vector2 preferred);

protected:
    void OnAttached() override;
};

}  // namespace engine
