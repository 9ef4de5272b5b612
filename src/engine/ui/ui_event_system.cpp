/*
 * Finds the widget under the pointer and turns each frame's input events into presses, drags and
 * releases on selectables, or on the pointer surface where no widget is hit. Widgets, rectangles,
 * canvases, groups and masks announce themselves through Register and Attach, which bump a
 * structure counter. A hit test first brings a cached tree up to date: Rebuild makes the nodes,
 * ComputeAreas their boxes and a grid per canvas. Nodes, targets, boxes and canvases refer to one
 * another by index, so an index from one hit test holds only until the next rebuild.
 */
#include "engine/ui/ui_event_system.h"

#include <algorithm>
#include <exception>

#include "engine/core/guarded.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_element.h"

namespace engine {

// The input system is made before the hook is added, so its hook, which applies the frame's
// events, always runs first.
UiEventSystem::UiEventSystem(Engine& engine)
    : _engine(engine), _input(engine.System<InputSystem>()), _screen(engine.System<Screen>()) {
    _hook = _engine.AddStageHook(FrameStage::Input, [this] { Route(); });
}

UiEventSystem::~UiEventSystem() {
    // The hook's lambda holds this object's address, so it has to be gone before the object is.
    _engine.RemoveStageHook(_hook);
}

UiEventSystem& UiEventSystem::Current() {
    return Engine::Current().System<UiEventSystem>();
}

// A second call for a listed element changes nothing, since its index is already set.
void UiEventSystem::Register(UiElement& element) {
    if (element._registeredIndex >= 0)
        return;
    // The element carries its own place in the list, so Unregister can take it out without a
    // search.
    element._registeredIndex = static_cast<std::int32_t>(_registered.size());
    _registered.push_back(&element);
    if (Selectable* s = element.AsSelectable())
        PartsOf(element.GetGameObject()).selectables.push_back(s);
    // The counter only marks the cache as out of date. The rebuild waits for the next hit test, so
    // enabling a hundred widgets in a frame costs one rebuild, not a hundred.
    ++_structure;
}

void UiEventSystem::Unregister(UiElement& element) {
    const std::int32_t index = element._registeredIndex;
    if (index < 0)
        return;
    // The last entry fills the gap, which keeps the list dense but does not keep its order. If the
    // element is itself the last one, it is first given its own index again, so -1 has to be
    // written after the swap.
    UiElement* last = _registered.back();
    _registered[static_cast<std::size_t>(index)] = last;
    last->_registeredIndex = index;
    _registered.pop_back();
    element._registeredIndex = -1;
    if (Selectable* s = element.AsSelectable()) {
        std::erase(PartsOf(element.GetGameObject()).selectables, s);
        DropIfEmpty(element.GetGameObject());
    }
    ++_structure;
}

// The map is keyed by the object's address. An entry left behind could be taken for that of a
// later object placed at the same address, so it goes as soon as nothing on the object is listed.
void UiEventSystem::DropIfEmpty(const GameObject& object) {
    if (auto it = _parts.find(&object); it != _parts.end() && it->second.Empty())
        _parts.erase(it);
}

// The first of a kind on an object counts, as GetComponent would find it.
void UiEventSystem::Attach(const RectTransform& rect) {
    Parts& parts = PartsOf(rect.GetGameObject());
    if (!parts.rect)
        parts.rect = &rect;
    ++_structure;
}

void UiEventSystem::Detach(const RectTransform& rect) {
    Parts& parts = PartsOf(rect.GetGameObject());
    // Only the rectangle that was recorded clears the slot; a second one on the same object was
    // not recorded and leaves it alone.
    if (parts.rect == &rect)
        parts.rect = nullptr;
    DropIfEmpty(rect.GetGameObject());
    ++_structure;
}

void UiEventSystem::Attach(const Canvas& canvas) {
    Parts& parts = PartsOf(canvas.GetGameObject());
    if (!parts.canvas)
        parts.canvas = &canvas;
    ++_structure;
}

void UiEventSystem::Detach(const Canvas& canvas) {
    Parts& parts = PartsOf(canvas.GetGameObject());
    if (parts.canvas == &canvas)
        parts.canvas = nullptr;
    DropIfEmpty(canvas.GetGameObject());
    ++_structure;
}

void UiEventSystem::Attach(const CanvasGroup& group) {
    PartsOf(group.GetGameObject()).groups.push_back(&group);
    ++_structure;
}

void UiEventSystem::Detach(const CanvasGroup& group) {
    std::erase(PartsOf(group.GetGameObject()).groups, &group);
    DropIfEmpty(group.GetGameObject());
    ++_structure;
}

void UiEventSystem::Attach(const RectMask& mask) {
    // A count is enough: masks on one object share its rectangle, so the cache only asks whether
    // there is at least one.
    ++PartsOf(mask.GetGameObject()).masks;
    ++_structure;
}

void UiEventSystem::Detach(const RectMask& mask) {
    --PartsOf(mask.GetGameObject()).masks;
    DropIfEmpty(mask.GetGameObject());
    ++_structure;
}

// ---- the cached tree ----------------------------------------------------------------------

// Raw pointers in the cache are safe: a listed widget is alive (it leaves the list in
// OnDisable, before it can be freed), each node is an ancestor of one, and every component the
// nodes point at announces that it goes, which rebuilds the cache before it is read again.
// Reparenting is the one change nothing announces; TreeUnchanged catches it.
void UiEventSystem::EnsureCache() {
    // Brings the cache up to date in two steps. The tree is rebuilt when a component came or went,
    // or when the once-a-frame walk finds a changed parent; then the areas are recomputed if
    // something that shapes them moved. With neither, a hit test costs a few comparisons, so
    // several events in one frame share the work.
    const std::int64_t frame = _engine.GetClock().FrameCount();
    if (_builtStructure != _structure) {
        Rebuild();
    } else if (frame != _checkedFrame && !TreeUnchanged()) {
        Rebuild();
    }
    _checkedFrame = frame;
    const Vector2 screen{static_cast<float>(_screen.Width()), static_cast<float>(_screen.Height())};
    // The revisions cover rectangles and transforms; the screen size and the canvases' scaling
    // fields are compared by value in ScalersChanged.
    if (_computedLayout != RectTransform::LayoutRevision() ||
        _computedTransforms != Transform::Revision() || ScalersChanged(screen))
        ComputeAreas(screen);
}

void UiEventSystem::Rebuild() {
    _nodes.clear();
    _links.clear();
    _targets.clear();
    _boxes.clear();
    _boxNodes.clear();
    _canvases.clear();
    _groups.clear();
    _nodeOf.clear();
    // NodeFor also adds the ancestors of the object it is given, so the nodes are the objects with
    // listed widgets and what lies above them.
    for (UiElement* element : _registered)
        _targets.push_back({element, NodeFor(element->GetGameObject())});
    // Widgets on one object test one box. Stable: among them the first listed wins a tie.
    std::stable_sort(_targets.begin(), _targets.end(),
                     [](const Target& a, const Target& b) { return a.node < b.node; });
    // Sorting put the targets of one node side by side, so each node needs just a range. Targets
    // on nodes 2, 2 and 5 give node 2 the range 0 to 2 and node 5 the range 2 to 3, ends excluded.
    // Begin equal to end means no target yet, which is how the first one is told.
    for (std::size_t i = 0; i < _targets.size(); ++i) {
        Node& node = _nodes[static_cast<std::size_t>(_targets[i].node)];
        if (node.targetsBegin == node.targetsEnd)
            node.targetsBegin = static_cast<int>(i);
        node.targetsEnd = static_cast<int>(i) + 1;
    }
    // Boxes are grouped by canvas, so each canvas owns one unbroken range of them. Nodes without
    // widgets get no box, and nodes under no canvas have canvas -1, match no slot here and so
    // cannot be hit.
    for (std::size_t c = 0; c < _canvases.size(); ++c) {
        _canvases[c].boxesBegin = static_cast<int>(_boxNodes.size());
        for (std::size_t n = 0; n < _nodes.size(); ++n) {
            if (_nodes[n].canvas == static_cast<int>(c) &&
                _nodes[n].targetsBegin != _nodes[n].targetsEnd)
                _boxNodes.push_back(static_cast<int>(n));
        }
        _canvases[c].boxesEnd = static_cast<int>(_boxNodes.size());
    }
    _boxes.resize(_boxNodes.size());
    _turned.resize(_boxNodes.size());
    _builtStructure = _structure;
    // Discards the areas of the old tree by making the revision differ in EnsureCache; this relies
    // on LayoutRevision() not returning 0.
    _computedLayout = 0;
}

// Returns the object's node, adding it and its missing ancestors. The recursion adds the parent
// before the child is pushed, so a parent's index is lower than its child's. ComputeAreas relies
// on that to work down the tree in one forward pass, and TreeUnchanged to go children first.
int UiEventSystem::NodeFor(const GameObject& object) {
    if (auto it = _nodeOf.find(&object); it != _nodeOf.end())
        return it->second;
    Node node{};
    const GameObject* parent = object.Parent();
    // The object's groups are copied, and the range closed, before the recursion into the parent,
    // which appends its own groups to the same list. Done later, the range would take in the
    // ancestors' groups as well.
    node.groupsBegin = static_cast<int>(_groups.size());
    if (auto it = _parts.find(&object); it != _parts.end()) {
        const Parts& parts = it->second;
        node.rect = parts.rect;
        node.ownCanvas = parts.canvas;
        node.selectable = parts.selectables.empty() ? nullptr : parts.selectables.front();
        node.masked = parts.masks > 0;
        _groups.insert(_groups.end(), parts.groups.begin(), parts.groups.end());
    }
    node.groupsEnd = static_cast<int>(_groups.size());
    node.parent = parent ? NodeFor(*parent) : -1;
    // A canvas on the object starts a new canvas for everything below it; otherwise the parent's
    // is inherited, or -1 at a root without one.
    if (node.ownCanvas) {
        node.canvas = CanvasSlotFor(*node.ownCanvas);
    } else {
        node.canvas = node.parent >= 0 ? _nodes[static_cast<std::size_t>(node.parent)].canvas : -1;
    }
    _nodes.push_back(node);
    // The parent's handle is kept beside its address, because a new object may come to live at the
    // address of one that was freed.
    _links.push_back({&object, parent, parent ? parent->Handle() : ObjectHandle{}});
    const int index = static_cast<int>(_nodes.size()) - 1;
    _nodeOf.emplace(&object, index);
    return index;
}

int UiEventSystem::CanvasSlotFor(const Canvas& canvas) {
    for (std::size_t i = 0; i < _canvases.size(); ++i) {
        if (_canvases[i].canvas == &canvas)
            return static_cast<int>(i);
    }
    _canvases.push_back({&canvas, {}, 0, 1, {}, 0, 0, 1, 0, {}});
    return static_cast<int>(_canvases.size()) - 1;
}

// Children first: a node is only read once a child of it has shown that it is still the
// child's live parent, so a node whose object is gone is never touched.
bool UiEventSystem::TreeUnchanged() const {
    for (std::size_t i = _links.size(); i-- > 0;) {
        const Link& link = _links[i];
        const GameObject* parent = link.object->Parent();
        if (parent != link.parent)
            return false;
        if (parent && parent->Handle() != link.parentHandle)
            return false;
    }
    return true;
}

// Compares against the values ComputeAreas copied into the slots, since the canvas fields can be
// written directly without any revision changing.
bool UiEventSystem::ScalersChanged(Vector2 screen) const {
    if (screen != _computedScreen)
        return true;
    for (const CanvasSlot& slot : _canvases) {
        if (slot.canvas->ReferenceResolution != slot.reference ||
            slot.canvas->MatchWidthOrHeight != slot.match)
            return true;
    }
    return false;
}

// The upright box around node n's rectangle as drawn, in canvas units; optionally the drawn
// minimum corner and the 2x2 part that maps the rectangle's own units onto canvas units.
UiEventSystem::Box UiEventSystem::DrawnBox(std::size_t n, Vector2* originOut, float* m00Out,
                                           float* m01Out, float* m10Out, float* m11Out) const {
    // The rectangle's corner is taken relative to its reference point, which the world matrix
    // places on the screen. For a canvas scale of 2, an area from x = 100 with width 200 and a
    // centred pivot, the reference is 200 and the corner -100. The matrix holds 2 and a shift of
    // 400, so the result is 2 / 2 * -100 + 400 / 2 = 100 again.
    const Node& node = _nodes[n];
    const Rect& a = node.area;
    const Matrix4x4& w = _world[n];
    const float scale =
        node.canvas >= 0 ? _canvases[static_cast<std::size_t>(node.canvas)].scale : 1.0f;
    // Canvas units from here on, as the hit test divides the pointer by the scale.
    const float m00 = w.m[0][0] / scale, m01 = w.m[0][1] / scale;
    const float m10 = w.m[1][0] / scale, m11 = w.m[1][1] / scale;
    const Vector2 min = a.Min() - _reference[n];
    const Vector2 origin{(m00 * min.x + m01 * min.y) + w.m[0][3] / scale,
                         (m10 * min.x + m11 * min.y) + w.m[1][3] / scale};
    const Vector2 ex{m00 * a.width, m10 * a.width};    // the drawn bottom edge
    const Vector2 ey{m01 * a.height, m11 * a.height};  // the drawn left edge
    // Starts as a single point and grows over the other three corners, so turned and mirrored
    // rectangles get a proper minimum and maximum too.
    Box box{origin.x, origin.y, origin.x, origin.y};
    for (const Vector2 corner : {origin + ex, origin + ey, origin + ex + ey}) {
        box.minX = std::min(box.minX, corner.x);
        box.minY = std::min(box.minY, corner.y);
        box.maxX = std::max(box.maxX, corner.x);
        box.maxY = std::max(box.maxY, corner.y);
    }
    // The outputs go together: a caller that passes originOut has to pass the four matrix pointers
    // as well.
    if (originOut) {
        *originOut = origin;
        *m00Out = m00;
        *m01Out = m01;
        *m10Out = m10;
        *m11Out = m11;
    }
    return box;
}

void UiEventSystem::ComputeAreas(Vector2 screen) {
    // Copies the scaling fields before using them, so ScalersChanged later compares with exactly
    // what these areas were made from. The canvas rectangle is the screen in canvas units: 1920 by
    // 1080 at a scale of 2 gives 960 by 540.
    for (CanvasSlot& slot : _canvases) {
        slot.reference = slot.canvas->ReferenceResolution;
        slot.match = slot.canvas->MatchWidthOrHeight;
        slot.scale = Canvas::ScaleFactorFor(screen, slot.reference, slot.match);
        slot.rect = {0, 0, screen.x / slot.scale, screen.y / slot.scale};
    }
    // Areas and world matrices down the tree, as RectTransform and Transform work them out
    // one object at a time: local positions are pivot points relative to the parent's.
    _world.resize(_nodes.size());
    _reference.resize(_nodes.size());
    _clip.resize(_nodes.size());
    // A forward pass is enough because parents come before their children in the node list, so a
    // parent's area, reference and matrix are ready when a child reads them.
    for (std::size_t n = 0; n < _nodes.size(); ++n) {
        Node& node = _nodes[n];
        const Transform& transform = _links[n].object->GetTransform();
        // The centred default only matters for a canvas whose object has no listed rectangle; the
        // other branches use the pivot only when there is a rectangle.
        const Vector2 pivot = node.rect ? node.rect->Pivot() : Vector2{0.5f, 0.5f};
        // A canvas ignores whatever lies above it: its area is the whole screen in its own units
        // and its matrix carries its scale, which the nodes below inherit by multiplication.
        if (node.ownCanvas) {
            const CanvasSlot& slot = _canvases[static_cast<std::size_t>(node.canvas)];
            node.area = slot.rect;
            const Vector2 at = Vector2::Scale(screen, pivot);
            _world[n] = Matrix4x4::TRS({at.x, at.y, 0}, Quaternion::Identity(),
                                       {slot.scale, slot.scale, slot.scale});
            _reference[n] = Vector2::Scale(node.area.Size(), pivot) + node.area.Min();
            continue;
        }
        // The reference is the point, in canvas units, that a node's local origin stands for. With
        // a rectangle it is the pivot point, so the local position is the difference between two
        // pivots. Without one the node keeps its parent's area and reference, and its own position
        // moves only the matrix.
        const int parent = node.parent;
        const Vector2 parentReference =
            parent < 0 ? Vector2::Zero() : _reference[static_cast<std::size_t>(parent)];
        if (parent < 0) {
            node.area = {0, 0, screen.x, screen.y};
            if (node.rect)
                node.area = node.rect->Place(node.area);
        } else {
            const Rect& outer = _nodes[static_cast<std::size_t>(parent)].area;
            node.area = node.rect ? node.rect->Place(outer) : outer;
        }
        Vector3 local;
        if (node.rect) {
            _reference[n] = node.area.Min() + Vector2::Scale(node.area.Size(), pivot);
            const Vector2 xy = _reference[n] - parentReference;
            local = {xy.x, xy.y, transform.LocalDepth()};
        } else {
            _reference[n] = parentReference;
            local = transform.LocalPosition();
        }
        const Quaternion rotation = transform.LocalRotation();
        const Vector3 scale = transform.LocalScale();
        if (parent < 0) {
            _world[n] = Matrix4x4::TRS(local, rotation, scale);
        } else if (rotation == Quaternion::Identity() && scale == Vector3::One()) {
            // Most widgets only move: the parent's matrix, carried to the local position.
            const Matrix4x4& outer = _world[static_cast<std::size_t>(parent)];
            const Vector3 at = outer.MultiplyPoint3x4(local);
            _world[n] = outer;
            _world[n].m[0][3] = at.x;
            _world[n].m[1][3] = at.y;
            _world[n].m[2][3] = at.z;
        } else {
            _world[n] = _world[static_cast<std::size_t>(parent)] *
                        Matrix4x4::TRS(local, rotation, scale);
        }
    }
    // What the rect masks leave of each node: its parent's clip, cut by its own mask.
    constexpr float kAll = 3.0e38f;
    // Clips also come down from parent to child, which is why this is a pass after the matrices:
    // DrawnBox needs the node's own matrix and reference. Nested masks leave their intersection,
    // which may be empty with a minimum above its maximum. A turned mask cuts with the upright box
    // around it.
    for (std::size_t n = 0; n < _nodes.size(); ++n) {
        const Node& node = _nodes[n];
        Box clip = node.parent < 0 ? Box{-kAll, -kAll, kAll, kAll}
                                   : _clip[static_cast<std::size_t>(node.parent)];
        if (node.masked) {
            const Box own = DrawnBox(n);
            clip = {std::max(clip.minX, own.minX), std::max(clip.minY, own.minY),
                    std::min(clip.maxX, own.maxX), std::min(clip.maxY, own.maxY)};
        }
        _clip[n] = clip;
    }
    for (std::size_t b = 0; b < _boxes.size(); ++b) {
        const std::size_t n = static_cast<std::size_t>(_boxNodes[b]);
        Vector2 origin;
        float m00, m01, m10, m11;
        const Box drawn = DrawnBox(n, &origin, &m00, &m01, &m10, &m11);
        const Box& clip = _clip[n];
        // Clipped here, so the grid and the bounds test leave out what a mask hides.
        _boxes[b] = {std::max(drawn.minX, clip.minX), std::max(drawn.minY, clip.minY),
                     std::min(drawn.maxX, clip.maxX), std::min(drawn.maxY, clip.maxY)};
        const Rect& a = _nodes[n].area;
        Turned& turned = _turned[b];
        // An upright rectangle needs only its box. A turned one fills just part of its box, so the
        // inverse of its 2x2 matrix is kept for HitIndex to map the pointer back onto the
        // rectangle's own axes.
        turned.turned = m01 != 0 || m10 != 0;
        const float det = m00 * m11 - m01 * m10;
        // For a quarter turn, m01 = -1 and m10 = 1 with the others 0, so the determinant is 1 and
        // the mapping is u = dy, v = -dx. A pointer 10 to the left of the origin and 50 up gives u
        // = 50, v = 10, which is inside a rectangle of 200 by 40.
        if (turned.turned && det != 0) {
            turned = {true, m11 / det, -m01 / det, -m10 / det, m00 / det, origin, a.Size()};
        } else if (turned.turned) {
            _boxes[b] = {0, 0, 0, 0};  // squashed to a line: holds no point
        }
    }
    // All canvases share these two lists, so they are emptied once here and each BuildGrid call
    // appends its own part.
    _cellStart.clear();
    _cellBoxes.clear();
    for (CanvasSlot& slot : _canvases)
        BuildGrid(slot);
    // Recorded last, when the areas match them; EnsureCache compares against these three to decide
    // whether this work can be skipped.
    _computedLayout = RectTransform::LayoutRevision();
    _computedTransforms = Transform::Revision();
    _computedScreen = screen;
}

// Clamped, so a point or box outside the canvas falls in the border cells: a box that
// contains a point always shares its cell. `perCell` is cells per canvas pixel.
int UiEventSystem::CellOf(float value, float origin, float perCell, int grid) {
    // With 4 cells over a width of 1920, x = 1000 gives 2.08 and falls in cell 2, while x = 2500
    // gives 5.2 and is held to cell 3. The negated test also sends NaN to cell 0, and both limits
    // are checked before the cast, because converting an out-of-range float to int is undefined.
    const float f = (value - origin) * perCell;
    if (!(f >= 0))
        return 0;
    if (f >= static_cast<float>(grid))
        return grid - 1;
    return static_cast<int>(f);
}

// Lists, for each cell of a canvas, the boxes that touch it, packed into one array with a start
// offset per cell. A box over several cells is listed in each of them, so a pointer has to look at
// one cell only.
void UiEventSystem::BuildGrid(CanvasSlot& slot) {
    const int count = slot.boxesEnd - slot.boxesBegin;
    int grid = 1;
    // The side grows until four boxes a cell would hold them all, up to 16. With 50 boxes, 3 by 3
    // allows 36 and is too small, so 4 by 4 is used.
    while (grid < 16 && grid * grid * 4 < count)  // about four boxes a cell
        ++grid;
    slot.grid = grid;
    const float cells = static_cast<float>(grid);
    // A canvas without width or height gets 0, which avoids a division by zero and puts everything
    // in the first cell of that axis.
    slot.perCell = {slot.rect.width > 0 ? cells / slot.rect.width : 0,
                    slot.rect.height > 0 ? cells / slot.rect.height : 0};
    slot.cellsBegin = static_cast<int>(_cellStart.size());

    // The cells each box covers, then a count per cell, then the lists.
    _cellSpans.clear();
    for (int b = slot.boxesBegin; b < slot.boxesEnd; ++b) {
        const Box& box = _boxes[static_cast<std::size_t>(b)];
        // Written as negated comparisons so that NaN edges are skipped along with empty boxes,
        // including those a mask has cut away entirely.
        if (!(box.maxX > box.minX) || !(box.maxY > box.minY))
            continue;  // holds no point
        _cellSpans.push_back({b, CellOf(box.minX, slot.rect.x, slot.perCell.x, grid),
                              CellOf(box.maxX, slot.rect.x, slot.perCell.x, grid),
                              CellOf(box.minY, slot.rect.y, slot.perCell.y, grid),
                              CellOf(box.maxY, slot.rect.y, slot.perCell.y, grid)});
    }
    const std::size_t first = _cellStart.size();
    const std::size_t cellCount = static_cast<std::size_t>(grid * grid);
    // One entry more than there are cells, so the end of a cell's list can be read from the next
    // entry even for the last cell. Counts go one place up, leaving the first entry free for the
    // canvas's base offset.
    _cellStart.resize(first + cellCount + 1, 0);
    for (const CellSpan& span : _cellSpans) {
        for (int y = span.y0; y <= span.y1; ++y) {
            for (int x = span.x0; x <= span.x1; ++x)
                ++_cellStart[first + 1 + static_cast<std::size_t>(y * grid + x)];
        }
    }
    _cellStart[first] = static_cast<int>(_cellBoxes.size());
    // Running sums turn counts into offsets: a base of 10 and counts of 2, 0 and 1 become 10, 12,
    // 12, 13. The second cell starts where it ends and so is empty.
    for (std::size_t c = first; c < first + cellCount; ++c)
        _cellStart[c + 1] += _cellStart[c];
    _cellBoxes.resize(static_cast<std::size_t>(_cellStart[first + cellCount]));
    // A copy of the starts serves as write positions, because the starts themselves must stay as
    // they are for HitIndex.
    _cellFill.assign(_cellStart.begin() + static_cast<std::ptrdiff_t>(first),
                     _cellStart.begin() + static_cast<std::ptrdiff_t>(first + cellCount));
    for (const CellSpan& span : _cellSpans) {
        for (int y = span.y0; y <= span.y1; ++y) {
            for (int x = span.x0; x <= span.x1; ++x) {
                int& at = _cellFill[static_cast<std::size_t>(y * grid + x)];
                _cellBoxes[static_cast<std::size_t>(at++)] = span.box;
            }
        }
    }
}

// ---- hits ---------------------------------------------------------------------------------

int UiEventSystem::HitIndex(Vector2 screenPosition) {
    // Returns the topmost eligible target at the position, as an index into the targets, or -1. It
    // has to come before any use of the nodes, since EnsureCache may renumber them.
    EnsureCache();
    int best = -1;
    for (const CanvasSlot& slot : _canvases) {
        // Asked at each hit test, in addition to what the cache knows of the canvas.
        if (!slot.canvas->IsActiveAndEnabled())
            continue;
        // Each canvas has its own scale, so the pointer is converted anew for each one before it
        // is compared with that canvas's boxes.
        const Vector2 p = screenPosition / slot.scale;
        const int x = CellOf(p.x, slot.rect.x, slot.perCell.x, slot.grid);
        const int y = CellOf(p.y, slot.rect.y, slot.perCell.y, slot.grid);
        const std::size_t cell = static_cast<std::size_t>(slot.cellsBegin + y * slot.grid + x);
        for (int i = _cellStart[cell]; i < _cellStart[cell + 1]; ++i) {
            const int b = _cellBoxes[static_cast<std::size_t>(i)];
            const Box& box = _boxes[static_cast<std::size_t>(b)];
            // The same half-open test as Rect::Contains.
            if (!(p.x >= box.minX && p.x < box.maxX && p.y >= box.minY && p.y < box.maxY))
                continue;
            if (const Turned& t = _turned[static_cast<std::size_t>(b)]; t.turned) {
                const Vector2 d = p - t.origin;
                const float u = t.a * d.x + t.b * d.y;
                const float v = t.c * d.x + t.d * d.y;
                if (!(u >= 0 && u < t.size.x && v >= 0 && v < t.size.y))
                    continue;
            }
            // Only the few boxes that contain the point pay for the finer checks.
            const Node& node =
                _nodes[static_cast<std::size_t>(_boxNodes[static_cast<std::size_t>(b)])];
            for (int t = node.targetsBegin; t < node.targetsEnd; ++t) {
                // An ineligible widget is passed over, not treated as a hit, so what lies beneath
                // it can still receive the pointer.
                if (!Eligible(_targets[static_cast<std::size_t>(t)]))
                    continue;
                // Above is strict, so on a tie the target found first stays. For widgets on one
                // object that is the one listed first.
                if (best < 0 || Above(t, best))
                    best = t;
            }
        }
    }
    return best;
}

bool UiEventSystem::Eligible(const Target& target) const {
    return target.element->IsRaycastTarget() &&
           ChainAllows(target.node, &CanvasGroup::BlocksRaycasts);
}

// Walks from the node to the root and fails at the first group whose flag is off, so a group
// higher up cannot be overruled by one below it. The flag is a member pointer, which lets one walk
// serve both BlocksRaycasts and Interactable.
bool UiEventSystem::ChainAllows(int node, bool CanvasGroup::*flag) const {
    for (int n = node; n >= 0; n = _nodes[static_cast<std::size_t>(n)].parent) {
        const Node& at = _nodes[static_cast<std::size_t>(n)];
        for (int g = at.groupsBegin; g < at.groupsEnd; ++g) {
            if (!(_groups[static_cast<std::size_t>(g)]->*flag))
                return false;
        }
    }
    return true;
}

// Sort order decides between different canvases; equal orders, and widgets of one canvas, fall
// back to drawing order. Both targets must belong to a canvas, which holds for those reached
// through a grid.
bool UiEventSystem::Above(int a, int b) {
    const Target& ta = _targets[static_cast<std::size_t>(a)];
    const Target& tb = _targets[static_cast<std::size_t>(b)];
    auto canvasOf = [this](const Target& t) {
        const int slot = _nodes[static_cast<std::size_t>(t.node)].canvas;
        return _canvases[static_cast<std::size_t>(slot)].canvas;
    };
    const Canvas* ca = canvasOf(ta);
    const Canvas* cb = canvasOf(tb);
    if (ca != cb && ca->SortOrder != cb->SortOrder)
        return ca->SortOrder > cb->SortOrder;
    return DrawnAfter(ta.element->GetGameObject(), tb.element->GetGameObject());
}

// Drawing order is depth first: a parent, then its children in sibling order.
bool UiEventSystem::DrawnAfter(const GameObject& a, const GameObject& b) {
    if (&a == &b)
        return false;
    // Builds the path from the root down to the object. The vectors are members, so their storage
    // is reused from one comparison to the next.
    auto fill = [](std::vector<const GameObject*>& path, const GameObject& leaf) {
        path.clear();
        for (const GameObject* o = &leaf; o; o = o->Parent())
            path.push_back(o);
        std::reverse(path.begin(), path.end());
    };
    fill(_pathA, a);
    fill(_pathB, b);
    // Finds where the two paths part. Below a common parent, the two objects there are siblings
    // and their index decides. The paths cannot both run out here, as identical objects were dealt
    // with above.
    std::size_t i = 0;
    while (i < _pathA.size() && i < _pathB.size() && _pathA[i] == _pathB[i])
        ++i;
    if (i == _pathB.size())
        return true;  // b is above a in the hierarchy: a is drawn after it
    if (i == _pathA.size())
        return false;
    const GameObject& sa = *_pathA[i];
    const GameObject& sb = *_pathB[i];
    if (i == 0 && &sa.GetScene() != &sb.GetScene()) {
        // Roots of different scenes: the scene loaded later is drawn later.
        for (const Scene* scene : _engine.GetScenes().LoadedScenes()) {
            if (scene == &sa.GetScene())
                return false;
            if (scene == &sb.GetScene())
                return true;
        }
        return false;
    }
    return sa.SiblingIndex() > sb.SiblingIndex();
}

// Finds the nearest selectable at or above the target, so a hit on an image inside a button counts
// for the button. The node comes back with it, because the group check has to start from the
// selectable, not from the widget that was hit.
UiEventSystem::Owner UiEventSystem::OwnerOf(int target) const {
    for (int n = _targets[static_cast<std::size_t>(target)].node; n >= 0;
         n = _nodes[static_cast<std::size_t>(n)].parent) {
        if (Selectable* s = _nodes[static_cast<std::size_t>(n)].selectable)
            return {s, n};
    }
    return {};
}

UiElement* UiEventSystem::Raycast(Vector2 screenPosition) {
    const int hit = HitIndex(screenPosition);
    return hit < 0 ? nullptr : _targets[static_cast<std::size_t>(hit)].element;
}

// ---- routing ------------------------------------------------------------------------------

// A failing handler is logged like a failing component callback, and the frame goes on.
template <typename F>
void UiEventSystem::Deliver(const char* what, const Selectable* on, F&& deliver) {
    GuardedCall(std::forward<F>(deliver),
                [&](const std::string& error) { LogFailure(what, on, error.c_str()); });
}

void UiEventSystem::LogFailure(const char* what, const Selectable* on, const char* error) {
    if (on) {
        Log::Error("{} on '{}' failed: {}", what, on->Name(), error);
    } else {
        Log::Error("{} on the pointer surface failed: {}", what, error);
    }
}

// Events are handled one by one in their order, each against the state the previous one left, so a
// press and release within one frame still make a whole gesture.
void UiEventSystem::Route() {
    for (const InputEvent& e : _input.FrameEvents()) {
        switch (e.type) {
            case InputEventType::Press:
                Press(e.position);
                break;
            case InputEventType::Move:
                Drag(e.position);
                break;
            case InputEventType::Release:
                Release(e.position);
                break;
            case InputEventType::KeyDown:
            case InputEventType::SecondaryPress:
                break;
        }
    }
}

void UiEventSystem::Press(Vector2 position) {
    // The first drag is measured from here, not from where the pointer was before the press.
    _last = position;
    const int hit = HitIndex(position);
    if (hit < 0) {
        _mode = Mode::Surface;
        _surface._pressed = true;
        Deliver("press", nullptr, [&] { _surface.OnPress.Raise(position); });
        return;
    }
    const Owner owner = OwnerOf(hit);
    // A widget that was hit but has no usable selectable still absorbs the gesture: neither a
    // selectable nor the surface hears of it until the next press.
    if (!owner.selectable || !owner.selectable->Interactable ||
        !ChainAllows(owner.node, &CanvasGroup::Interactable)) {
        _mode = Mode::Swallowed;
        return;
    }
    _mode = Mode::Selectable;
    _pressed = Ref<Selectable>(owner.selectable);
    _pressPosition = position;
    _claimant = {};
    // Looks for the nearest enclosing selectable that may take the gesture over once it turns into
    // a drag. A negative claim distance means it does not take part, and the search goes on
    // upwards.
    for (int n = _nodes[static_cast<std::size_t>(owner.node)].parent; n >= 0;
         n = _nodes[static_cast<std::size_t>(n)].parent) {
        Selectable* above = _nodes[static_cast<std::size_t>(n)].selectable;
        if (above && above->DragClaimDistance() >= 0) {
            _claimant = Ref<Selectable>(above);
            break;
        }
    }
    // The state is complete before the handler runs, so a handler that fails or changes the UI
    // leaves a consistent gesture behind. The nodes are not read after it.
    owner.selectable->_pressed = true;
    Deliver("press", owner.selectable, [&] { owner.selectable->PointerDown(position); });
}

void UiEventSystem::Drag(Vector2 position) {
    // The last position is updated in each mode, so the next step is measured from here even when
    // nobody is told of this one.
    const Vector2 delta = position - _last;
    _last = position;
    if (delta == Vector2::Zero())
        return;
    if (_mode == Mode::Surface) {
        Deliver("drag", nullptr, [&] { _surface.OnDrag.Raise(delta); });
    } else if (_mode == Mode::Selectable) {
        // The reference is looked up afresh at each move, because the selectable may have gone or
        // lost its pressed flag since the last one.
        Selectable* s = _pressed.Get();
        if (!s || !s->_pressed || !s->IsInteractable())
            return;
        Selectable* claimant = _claimant.Get();
        // The distance is the straight line from the press, not the path travelled. With a claim
        // distance of 10, a press at (100, 100) is claimed at (106, 108), where the length is
        // exactly 10. Clearing the claimant afterwards means a gesture changes hands at most once.
        if (claimant && claimant->IsInteractable() &&
            (position - _pressPosition).Magnitude() >= claimant->DragClaimDistance()) {
            // The press below ends without a click, and the claimant gets the gesture from
            // where it began.
            _claimant = {};
            s->_pressed = false;
            Deliver("release", s, [&] { s->PointerUp(position, false); });
            _pressed = Ref<Selectable>(claimant);
            claimant->_pressed = true;
            Deliver("press", claimant, [&] { claimant->PointerDown(_pressPosition); });
            s = claimant;
            // The press handler just called may have disabled the claimant, in which case it gets
            // no drag.
            if (!s->_pressed || !s->IsInteractable())
                return;
        }
        Deliver("drag", s, [&] { s->PointerDrag(position); });
    }
}

void UiEventSystem::Release(Vector2 position) {
    // What moved since the last drag is a drag too, so the drags add up to the whole way.
    Drag(position);
    // The mode is reset before the handlers are called, so they already find the gesture over.
    const Mode mode = _mode;
    _mode = Mode::Idle;
    if (mode == Mode::Surface) {
        _surface._pressed = false;
        Deliver("release", nullptr, [&] { _surface.OnRelease.Raise(position); });
        return;
    }
    if (mode != Mode::Selectable)
        return;
    Selectable* s = _pressed.Get();
    _pressed = {};
    _claimant = {};
    if (!s || !s->_pressed)
        return;  // disabled or gone since the press
    s->_pressed = false;
    // Tested again after the drag above, whose handlers may have moved or removed widgets. The
    // release counts as over the selectable only if the topmost hit still belongs to it and it and
    // its groups are still interactable; otherwise it is told of the release with false.
    const int hit = HitIndex(position);
    const Owner owner = hit < 0 ? Owner{} : OwnerOf(hit);
    const bool over = owner.selectable == s && s->Interactable &&
                      ChainAllows(owner.node, &CanvasGroup::Interactable);
    Deliver("release", s, [&] { s->PointerUp(position, over); });
}

}  // namespace engine
