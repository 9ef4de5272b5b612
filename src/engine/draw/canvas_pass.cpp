#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/backend/font_device.h"
#include "engine/draw/draw_list_builder.h"
#include "engine/engine.h"
#include "engine/render/drawables.h"
#include "engine/render/particle_system.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Rounded to the nearest, halves up (the value is never negative here).
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// One active object under a canvas, with the parts of it that draw, found once while the
// live tree stays as it is.
struct Node {
    const GameObject* object;
    const RectTransform* rect;  // null: passes its parent's area on
    const Image* image;
    const Text* text;
    int parent;  // -1: the canvas itself
    std::uint32_t groupsBegin, groupsEnd;
    bool masks;  // an enabled RectMask clips it and what lies below
};

struct CanvasTree {
    const Canvas* canvas = nullptr;
    int sortOrder = 0;
    std::uint64_t revision = 0;  // the canvas object's subtree revision when found
    std::vector<Node> nodes;     // depth first, parents before children
    std::vector<const CanvasGroup*> groups;
};

// The canvases in drawing order with their trees. A tree is found again only when something in
// its canvas's subtree came, went, turned on or off, or moved.
class CanvasTrees {
public:
    explicit CanvasTrees(Engine&) {}

    const std::vector<CanvasTree>& Get(const std::vector<const Canvas*>& canvases) {
        if (_canvases != canvases || SortOrdersChanged()) {
            // Which canvases, or their order: start afresh.
            _canvases = canvases;
            std::vector<const Canvas*> sorted = canvases;
            std::stable_sort(sorted.begin(), sorted.end(), [](const Canvas* x, const Canvas* y) {
                return x->SortOrder < y->SortOrder;
            });
            _trees.resize(sorted.size());
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                _trees[i].canvas = sorted[i];
                _trees[i].revision = 0;
            }
        }
        for (CanvasTree& tree : _trees) {
            const GameObject& root = tree.canvas->GetGameObject();
            if (tree.revision == 0 || tree.revision != root.SubtreeRevision()) {
                tree.nodes.clear();
                tree.groups.clear();
                tree.sortOrder = tree.canvas->SortOrder;
                Walk(root, -1, tree, true);
                tree.revision = root.SubtreeRevision();
            }
        }
        return _trees;
    }

private:
    // Sort orders are plain fields, read again every time.
    bool SortOrdersChanged() const {
        for (const CanvasTree& tree : _trees) {
            if (tree.canvas->SortOrder != tree.sortOrder)
                return true;
        }
        return false;
    }

    void Walk(const GameObject& object, int parent, CanvasTree& tree, bool root) {
        if (!object.ActiveInHierarchy())
            return;
        if (!root) {
            const Canvas* nested = object.GetComponent<Canvas>();
            if (nested && nested->IsActiveAndEnabled())
                return;  // drawn as a canvas of its own
        }
        Node node{};
        node.object = &object;
        node.parent = parent;
        const RectTransform* rect = object.GetComponent<RectTransform>();
        node.rect = rect && rect->IsActiveAndEnabled() ? rect : nullptr;
        const Image* image = object.GetComponent<Image>();
        node.image = image && image->IsActiveAndEnabled() ? image : nullptr;
        const Text* text = object.GetComponent<Text>();
        node.text = text && text->IsActiveAndEnabled() ? text : nullptr;
        node.groupsBegin = static_cast<std::uint32_t>(tree.groups.size());
        if (!root) {
            for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
                if (g->IsActiveAndEnabled())
                    tree.groups.push_back(g);
            }
        }
        node.groupsEnd = static_cast<std::uint32_t>(tree.groups.size());
        node.masks = false;
        for (const RectMask* mask : object.GetComponents<RectMask>())
            node.masks |= mask->IsActiveAndEnabled();
        const int index = static_cast<int>(tree.nodes.size());
        tree.nodes.push_back(node);
        for (std::size_t i = 0; i < object.ChildCount(); ++i)
            Walk(object.Child(i), index, tree, false);
    }

    std::vector<const Canvas*> _canvases;
    std::vector<CanvasTree> _trees;
};

// Per node, while drawing one canvas. The world matrix is the one the object's transform
// gives (RectTransform::DrawnCorners), built down the tree instead of up from every node.
struct Placed {
    Rect area;          // canvas units: the layout
    Vector2 pivot;      // the layout's pivot point, where the node's local origin sits
    Vector2 reference;  // where its children's local positions are measured from
    Matrix4x4 world;    // local units to screen pixels
    bool moved;         // world is more than a translation and the canvas scale
    float alpha;
    bool clipped;
    float clipX0, clipY0, clipX1, clipY1;  // output pixels, while clipped
    ClipRect clip;                         // the same, in whole pixels
};

class CanvasPainter {
public:
    CanvasPainter(DrawList& out, const DrawSettings& settings, float scale, float toOutput,
                  TextMeasurer& measurer)
        : _out(out),
          _scale(scale),
          _toOutput(toOutput),
          _height(static_cast<float>(settings.height)),
          _measurer(measurer) {}

    void At(const Placed& at) { _at = &at; }

    // A point of the node's layout (canvas units) to output pixels.
    Vector2 Out(Vector2 p) const {
        const Matrix4x4& m = _at->world;
        const float x = p.x - _at->pivot.x, y = p.y - _at->pivot.y;
        const float sx = m.m[0][0] * x + m.m[0][1] * y + m.m[0][3];
        const float sy = m.m[1][0] * x + m.m[1][1] * y + m.m[1][3];
        return {sx * _toOutput, _height - sy * _toOutput};
    }

    // A quad over `r` (canvas units, y up) with texture coordinates u0..u1 and v0..v1 (v down).
    void Quad(const TextureKey& key, std::string_view name, Rect r, Color color, float u0, float v0,
              float u1, float v1) {
        const ClipRect* clip = _at->clipped ? &_at->clip : nullptr;
        DrawVertex* v = name.empty() ? _out.Append(key, clip, 6) : _out.Append(key, name, clip, 6);
        const std::uint8_t cr = Byte(color.r), cg = Byte(color.g), cb = Byte(color.b),
                           ca = Byte(color.a);
        const Vector2 tl = Out({r.x, r.y + r.height});
        const Vector2 tr = Out({r.x + r.width, r.y + r.height});
        const Vector2 br = Out({r.x + r.width, r.y});
        const Vector2 bl = Out({r.x, r.y});
        auto put = [&](DrawVertex& d, Vector2 p, float u, float tv) {
            d.x = p.x;
            d.y = p.y;
            d.r = cr;
            d.g = cg;
            d.b = cb;
            d.a = ca;
            d.u = u;
            d.v = tv;
        };
        put(v[0], tl, u0, v0);
        put(v[1], tr, u1, v0);
        put(v[2], br, u1, v1);
        put(v[3], tl, u0, v0);
        put(v[4], br, u1, v1);
        put(v[5], bl, u0, v1);
    }

    // Clips `at` and what lies below to the upright box round its drawn rectangle.
    void Mask(Placed& at) const {
        const Rect r = at.area;
        const Vector2 corners[4] = {Out({r.x, r.y}), Out({r.x, r.y + r.height}),
                                    Out({r.x + r.width, r.y + r.height}),
                                    Out({r.x + r.width, r.y})};
        float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
        for (const Vector2& c : corners) {
            x0 = std::min(x0, c.x);
            y0 = std::min(y0, c.y);
            x1 = std::max(x1, c.x);
            y1 = std::max(y1, c.y);
        }
        if (at.clipped) {
            x0 = std::max(x0, at.clipX0);
            y0 = std::max(y0, at.clipY0);
            x1 = std::min(x1, at.clipX1);
            y1 = std::min(y1, at.clipY1);
        }
        at.clipped = true;
        at.clipX0 = x0;
        at.clipY0 = y0;
        at.clipX1 = std::max(x0, x1);
        at.clipY1 = std::max(y0, y1);
        const int left = static_cast<int>(std::lround(at.clipX0));
        const int top = static_cast<int>(std::lround(at.clipY0));
        at.clip = {left, top, static_cast<int>(std::lround(at.clipX1)) - left,
                   static_cast<int>(std::lround(at.clipY1)) - top};
    }

    void Image(const engine::Image& image, const Placed& at) {
        const float fill = image.FillMethod == FillMethod::None ? 1.0f : image.FillAmount();
        if (fill <= 0)
            return;
        Color color = image.DrawnColor();
        color.a *= at.alpha;
        if (color.a <= 0)
            return;
        TextureKey key;
        std::string_view name;
        if (const engine::Sprite* sprite = image.DrawnSprite()) {
            // At the laid-out size on the screen: an animated scale does not make new rasters.
            key.kind = TextureKind::Sprite;
            key.width = std::max(1, static_cast<int>(std::lround(at.area.width * _scale)));
            key.height = std::max(1, static_cast<int>(std::lround(at.area.height * _scale)));
            name = sprite->File;
        }
        const Rect r = at.area;
        switch (fill >= 1 ? FillMethod::None : image.FillMethod) {
            case FillMethod::None:
                Quad(key, name, r, color, 0, 0, 1, 1);
                break;
            case FillMethod::Horizontal:
                Quad(key, name, {r.x, r.y, r.width * fill, r.height}, color, 0, 0, fill, 1);
                break;
            case FillMethod::Vertical:
                Quad(key, name, {r.x, r.y, r.width, r.height * fill}, color, 0, 1 - fill, 1, 1);
                break;
            case FillMethod::Radial360:
                Radial(key, name, r, color, fill);
                break;
        }
    }

    // Clockwise from the top, like a clock hand: a fan from the centre over the part of the
    // rectangle's outline the hand has swept.
    void Radial(const TextureKey& key, std::string_view name, Rect r, Color color, float fill) {
        const Vector2 centre = r.Center();
        const float hw = r.width * 0.5f, hh = r.height * 0.5f;
        // The outline point in direction `angle` (radians clockwise from up).
        auto edge = [&](float angle) {
            const float dx = std::sin(angle), dy = std::cos(angle);
            const float tx = dx != 0 ? hw / std::fabs(dx) : 1e30f;
            const float ty = dy != 0 ? hh / std::fabs(dy) : 1e30f;
            const float t = std::min(tx, ty);
            return Vector2(centre.x + dx * t, centre.y + dy * t);
        };
        const float end = fill * 2 * std::numbers::pi_v<float>;
        // The corners' angles, clockwise from up: top right, bottom right, bottom left, top left.
        const float c0 = std::atan2(hw, hh);
        const float cornerAngles[4] = {c0, std::numbers::pi_v<float> - c0,
                                       std::numbers::pi_v<float> + c0,
                                       2 * std::numbers::pi_v<float> - c0};
        Vector2 outline[6];
        int n = 0;
        outline[n++] = {centre.x, r.y + r.height};
        for (float a : cornerAngles) {
            if (a < end)
                outline[n++] = edge(a);
        }
        outline[n++] = edge(end);
        const int triangles = n - 1;
        const ClipRect* clip = _at->clipped ? &_at->clip : nullptr;
        DrawVertex* v = name.empty() ? _out.Append(key, clip, triangles * 3)
                                     : _out.Append(key, name, clip, triangles * 3);
        const std::uint8_t cr = Byte(color.r), cg = Byte(color.g), cb = Byte(color.b),
                           ca = Byte(color.a);
        auto put = [&](Vector2 p) {
            const Vector2 o = Out(p);
            const float u = r.width != 0 ? (p.x - r.x) / r.width : 0;
            const float tv = r.height != 0 ? 1 - (p.y - r.y) / r.height : 0;
            *v++ = {o.x, o.y, cr, cg, cb, ca, u, tv};
        };
        for (int i = 0; i + 1 < n; ++i) {
            put(centre);
            put(outline[i]);
            put(outline[i + 1]);
        }
    }

    void Text(const engine::Text& text, const Placed& at) {
        const float alpha = text.Color.a * at.alpha;
        if (alpha <= 0)
            return;
        const TextLayout& layout = text.Layout(at.area.Size(), _measurer);
        const auto& runs = text.Runs();
        const float top = at.area.y + at.area.height;
        TextureKey key;
        key.kind = TextureKind::Text;
        key.style = text.FontStyle;
        key.pixelSize = std::max(1, static_cast<int>(std::lround(layout.pixelSize * _scale)));
        for (const TextPiece& piece : layout.pieces) {
            const Rect r{at.area.x + piece.x, top - piece.y - piece.height, piece.width,
                         piece.height};
            if (piece.kind == TextPiece::Kind::Sprite) {
                TextureKey sprite;
                sprite.kind = TextureKind::Sprite;
                sprite.width = std::max(1, static_cast<int>(std::lround(piece.width * _scale)));
                sprite.height = std::max(1, static_cast<int>(std::lround(piece.height * _scale)));
                Quad(sprite, piece.sprite->File, r, Color(1, 1, 1, alpha), 0, 0, 1, 1);
                continue;
            }
            Color color = text.RunColor(runs[piece.run]);
            color.a *= at.alpha;
            Quad(key, piece.text, r, color, 0, 0, 1, 1);
        }
    }

private:
    DrawList& _out;
    float _scale;     // screen pixels per canvas unit
    float _toOutput;  // output pixels per screen pixel
    float _height;
    TextMeasurer& _measurer;
    const Placed* _at = nullptr;
};

// The world matrix of a child at `local` from its parent's: the parent's times the child's
// TRS, without a full product when the child neither turns nor scales (most do neither).
void ChildWorld(const Placed& up, Vector3 local, const Transform& t, Placed& at) {
    const Vector3 s = t.LocalScale();
    const Quaternion q = t.LocalRotation();
    if (s.x == 1 && s.y == 1 && s.z == 1 && q == Quaternion::Identity()) {
        at.world = up.world;
        for (int i = 0; i < 3; ++i) {
            at.world.m[i][3] += up.world.m[i][0] * local.x + up.world.m[i][1] * local.y +
                                up.world.m[i][2] * local.z;
        }
        at.moved = up.moved;
        return;
    }
    at.world = up.world * Matrix4x4::TRS(local, q, s);
    at.moved = true;
}

// Round dots at screen positions, over the canvases.
void DrawScreenParticles(DrawList& out, const DrawSettings& settings, float toOutput) {
    constexpr int kCorners = 8;
    constexpr float kCos[kCorners] = {1, 0.7071f, 0, -0.7071f, -1, -0.7071f, 0, 0.7071f};
    constexpr float kSin[kCorners] = {0, 0.7071f, 1, 0.7071f, 0, -0.7071f, -1, -0.7071f};
    const float height = static_cast<float>(settings.height);
    for (const ParticleSystem* system : Drawables::Current().particles) {
        if (!system->ScreenSpace)
            continue;
        for (const Particle& p : system->Particles()) {
            const float r = p.size * 0.5f * toOutput;
            if (!(r > 0) || !(p.color.a > 0))
                continue;
            const float cx = p.position.x * toOutput, cy = height - p.position.y * toOutput;
            const std::uint8_t cr = Byte(p.color.r), cg = Byte(p.color.g), cb = Byte(p.color.b),
                               ca = Byte(p.color.a);
            DrawVertex* v = out.Append(TextureKey{}, nullptr, (kCorners - 2) * 3);
            for (int i = 1; i + 1 < kCorners; ++i) {
                for (int k : {0, i, i + 1})
                    *v++ = {cx + r * kCos[k], cy - r * kSin[k], cr, cg, cb, ca, 0, 0};
            }
        }
    }
}

}  // namespace

void BuildCanvasPass(DrawList& out, FontDevice& fonts, const DrawSettings& settings) {
    TextMeasurer& measurer = TextMeasurerFor(fonts);
    CanvasTrees& cache = Engine::Current().System<CanvasTrees>();
    const std::vector<CanvasTree>& trees = cache.Get(Drawables::Current().canvases);
    thread_local std::vector<Placed> placed;
    const Screen& screen = Screen::Current();
    const float toOutput = static_cast<float>(settings.width) / static_cast<float>(screen.Width());
    for (const CanvasTree& tree : trees) {
        const Canvas& canvas = *tree.canvas;
        const float scale = canvas.ScaleFactor();
        CanvasPainter painter(out, settings, scale, toOutput, measurer);
        placed.resize(tree.nodes.size());
        for (std::size_t i = 0; i < tree.nodes.size(); ++i) {
            const Node& node = tree.nodes[i];
            Placed& at = placed[i];
            if (node.parent < 0) {
                // Fixed on the screen: its pivot point at the screen's, scaled to the screen.
                at.area = canvas.Rect();
                const Vector2 pivot = node.rect ? node.rect->Pivot() : Vector2(0.5f, 0.5f);
                at.pivot = at.area.Min() + Vector2::Scale(at.area.Size(), pivot);
                at.reference = at.pivot;
                at.world = Matrix4x4::TRS({static_cast<float>(screen.Width()) * pivot.x,
                                           static_cast<float>(screen.Height()) * pivot.y, 0},
                                          Quaternion::Identity(), {scale, scale, scale});
                at.moved = false;
                at.alpha = CanvasGroup::EffectiveAlpha(*node.object);
            } else {
                const Placed& up = placed[static_cast<std::size_t>(node.parent)];
                const Transform& t = node.object->GetTransform();
                at.alpha = up.alpha;
                for (std::uint32_t g = node.groupsBegin; g < node.groupsEnd; ++g)
                    at.alpha *= tree.groups[g]->Alpha();
                Vector3 local;
                if (node.rect) {
                    at.area = node.rect->Place(up.area);
                    at.pivot = at.area.Min() + Vector2::Scale(at.area.Size(), node.rect->Pivot());
                    at.reference = at.pivot;
                    const Vector2 xy = at.pivot - up.reference;
                    local = {xy.x, xy.y, t.LocalDepth()};
                } else {
                    // Passes the area on, and moves what is below it by its own position.
                    at.area = up.area;
                    at.pivot = up.reference;
                    at.reference = up.reference;
                    local = t.LocalPosition();
                }
                ChildWorld(up, local, t, at);
            }
            at.clipped = false;
            if (node.parent >= 0) {
                const Placed& up = placed[static_cast<std::size_t>(node.parent)];
                at.clipped = up.clipped;
                at.clipX0 = up.clipX0;
                at.clipY0 = up.clipY0;
                at.clipX1 = up.clipX1;
                at.clipY1 = up.clipY1;
                at.clip = up.clip;
            }
            painter.At(at);
            if (node.masks)
                painter.Mask(at);
            if (at.clipped && (at.clip.width <= 0 || at.clip.height <= 0))
                continue;  // clipped away entirely
            if (node.image)
                painter.Image(*node.image, at);
            if (node.text)
                painter.Text(*node.text, at);
        }
    }
    DrawScreenParticles(out, settings, toOutput);
}

}  // namespace engine
