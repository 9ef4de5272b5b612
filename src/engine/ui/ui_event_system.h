#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/scene/object_registry.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Engine;
class GameObject;
class InputSystem;
class RectMask;
class RectTransform;
class Screen;
class Selectable;
class UiElement;

// The screen beneath every canvas: it gets the presses no widget takes, and the drags and the
// release that follow such a press. Positions and deltas are in screen pixels.
class PointerSurface {
public:
    Event<Vector2> OnPress;
    // The pointer's movement since the press or the last drag; never zero.
    Event<Vector2> OnDrag;
    Event<Vector2> OnRelease;

    bool IsPressed() const { return _pressed; }

private:
    friend class UiEventSystem;
    bool _pressed = false;
};

// Routes the pointer to the widgets, in the Input stage right after the input system has
// applied the frame's events.
//
// A press goes to the top-most hit element: among enabled widgets that are raycast targets, on
// active and enabled canvases, with no canvas group above them that lets raycasts through,
// the one on the canvas of the highest sort order, then the one drawn last (later siblings and
// children after their parents). The hit element's nearest selectable (on its object or
// above) takes the press; a selectable that is not interactable, or a hit element with no
// selectable, swallows it. A press nothing is hit by goes to the surface. A click is a
// release over the selectable that took the press. Hits are tested against the rectangles as
// drawn (scale and rotation included), clipped by the rect masks above them. A selectable
// above the pressed one that claims drags (a scroll view) takes the press over, cancelling it
// below, once the pointer has moved far enough: a tap still presses the button inside.
//
// Rectangles are cached. Changes through setters, widgets and canvases coming or going, and
// screen or canvas scaler changes are seen at once, and sibling order is read at each hit; a
// widget moved to another parent is seen from the next frame.
class UiEventSystem {
public:
    explicit UiEventSystem(Engine& engine);
    ~UiEventSystem();
    UiEventSystem(const UiEventSystem&) = delete;
    UiEventSystem& operator=(const UiEventSystem&) = delete;

    static UiEventSystem& Current();

    PointerSurface& Surface() { return _surface; }
    // The element a press at this screen point would hit; null: it would go to the surface.
    UiElement* Raycast(Vector2 screenPosition);

private:
    friend class Canvas;
    friend class CanvasGroup;
    friend class RectMask;
    friend class RectTransform;
    friend class UiElement;

    // Widgets say when they are enabled and disabled; the other parts of the UI on an object
    // say when they come and go (canvases and rect transforms) or are switched (canvas
    // groups). Each call marks the cached tree stale.
    void Register(UiElement& element);
    void Unregister(UiElement& element);
    void Attach(const RectTransform& rect);
    void Detach(const RectTransform& rect);
    void Attach(const Canvas& canvas);
    void Detach(const Canvas& canvas);
    void Attach(const CanvasGroup& group);
    void Detach(const CanvasGroup& group);
    void Attach(const RectMask& mask);
    void Detach(const RectMask& mask);

    // The UI components of one object, as they have announced themselves: found without
    // asking the object for components, which is slow.
    struct Parts {
        const RectTransform* rect = nullptr;
        const Canvas* canvas = nullptr;
        std::vector<const CanvasGroup*> groups;
        std::vector<Selectable*> selectables;
        int masks = 0;  // enabled rect masks
        bool Empty() const {
            return !rect && !canvas && groups.empty() && selectables.empty() && masks == 0;
        }
    };
    Parts& PartsOf(const GameObject& object) { return _parts[&object]; }
    void DropIfEmpty(const GameObject& object);

    void Route();
    void Press(Vector2 position);
    void Drag(Vector2 position);
    void Release(Vector2 position);
    template <typename F>
    void Deliver(const char* what, const Selectable* on, F&& deliver);
    static void LogFailure(const char* what, const Selectable* on, const char* error);

    // One object on the way from a listed widget up to its scene root.
    struct Node {
        const RectTransform* rect;     // null: passes its parent's area on
        const Canvas* ownCanvas;       // set: its area is the canvas's
        Selectable* selectable;        // an enabled selectable on the object
        bool masked;                   // an enabled rect mask on the object clips below it
        int parent;                    // -1 at a root
        int canvas;                    // into _canvases; -1 outside every canvas
        int groupsBegin, groupsEnd;    // enabled canvas groups on the object, in _groups
        int targetsBegin, targetsEnd;  // listed widgets on the object, in _targets
        Rect area;                     // canvas pixels
    };
    // A node's parent when the tree was built; checked each frame to catch reparenting.
    struct Link {
        const GameObject* object;
        const GameObject* parent;
        ObjectHandle parentHandle;
    };
    struct Target {
        UiElement* element;
        int node;
    };
    // The hit test's view of an object that carries widgets; packed, and grouped by canvas.
    struct Box {
        float minX, minY, maxX, maxY;
    };
    // For a turned or skewed box the bounds above only pick candidates: the point is mapped
    // back into the rectangle's own frame (canvas units, relative to the rectangle's minimum)
    // and tested against its size.
    struct Turned {
        bool turned;
        float a, b, c, d;  // the inverse of the drawn 2x2 part
        Vector2 origin;    // where the rectangle's minimum corner is drawn, in canvas units
        Vector2 size;
    };
    struct CanvasSlot {
        const Canvas* canvas;
        Vector2 reference;
        float match;
        float scale;
        Rect rect;
        int boxesBegin, boxesEnd;  // in _boxes
        // A grid over the canvas listing the boxes that overlap each cell, so a hit test
        // reads one cell's boxes instead of all of them.
        int grid;         // cells per side
        int cellsBegin;   // grid * grid + 1 offsets into _cellBoxes, from _cellStart[cellsBegin]
        Vector2 perCell;  // cells per canvas pixel
    };
    struct Owner {
        Selectable* selectable = nullptr;
        int node = -1;
    };

    void EnsureCache();
    void Rebuild();
    int NodeFor(const GameObject& object);
    int CanvasSlotFor(const Canvas& canvas);
    bool TreeUnchanged() const;
    bool ScalersChanged(Vector2 screen) const;
    void ComputeAreas(Vector2 screen);
    Box DrawnBox(std::size_t node, Vector2* origin = nullptr, float* m00 = nullptr,
                 float* m01 = nullptr, float* m10 = nullptr, float* m11 = nullptr) const;
    void BuildGrid(CanvasSlot& slot);
    static int CellOf(float value, float origin, float perCell, int grid);
    int HitIndex(Vector2 screenPosition);
    bool Eligible(const Target& target) const;
    bool Above(int a, int b);
    bool DrawnAfter(const GameObject& a, const GameObject& b);
    Owner OwnerOf(int target) const;
    bool ChainAllows(int node, bool CanvasGroup::*flag) const;

    Engine& _engine;
    InputSystem& _input;
    const Screen& _screen;
    std::uint64_t _hook = 0;
    PointerSurface _surface;

    std::vector<UiElement*> _registered;
    std::unordered_map<const GameObject*, Parts> _parts;
    std::uint64_t _structure = 1;  // moves on with every announcement

    std::vector<Node> _nodes;      // parents before children
    std::vector<Link> _links;      // one per node
    std::vector<Target> _targets;  // grouped by node
    std::vector<Box> _boxes;
    std::vector<Turned> _turned;  // one per box
    std::vector<Matrix4x4> _world;  // per node, scratch of ComputeAreas
    std::vector<Vector2> _reference;  // per node, scratch of ComputeAreas
    std::vector<Box> _clip;           // per node, canvas units, scratch of ComputeAreas
    std::vector<int> _boxNodes;  // the node of each box
    std::vector<int> _cellStart;
    std::vector<int> _cellBoxes;
    struct CellSpan {
        int box, x0, x1, y0, y1;
    };
    std::vector<CellSpan> _cellSpans;  // scratch for BuildGrid
    std::vector<int> _cellFill;        // scratch for BuildGrid
    std::vector<CanvasSlot> _canvases;
    std::vector<const CanvasGroup*> _groups;
    std::unordered_map<const GameObject*, int> _nodeOf;
    std::uint64_t _builtStructure = 0;
    std::uint64_t _computedLayout = 0;
    std::uint64_t _computedTransforms = 0;
    std::int64_t _checkedFrame = -1;
    Vector2 _computedScreen;
    std::vector<const GameObject*> _pathA, _pathB;

    enum class Mode { Idle, Surface, Selectable, Swallowed };
    Mode _mode = Mode::Idle;
    Ref<Selectable> _pressed;
    // A selectable above the pressed one that takes the gesture over once the pointer has
    // moved its claim distance from where it was pressed (a scroll view holding buttons).
    Ref<Selectable> _claimant;
    Vector2 _pressPosition;
    Vector2 _last;
};

}  // namespace engine
