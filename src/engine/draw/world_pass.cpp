/*
 * Turns meshes, lines and world-space particles into flat-coloured triangles in output pixels. The
 * Add methods bring their shapes into view space and pass convex polygons to Emit, which clips and
 * projects them and stores what is left in the scratch buffers. Write then sorts the stored faces
 * by depth and appends them as triangle fans. The vertices carry no depth, so this order alone
 * settles which face covers which. BuildWorldPass empties the scratch first and calls Write last.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/draw/draw_list_builder.h"
#include "engine/render/camera.h"
#include "engine/render/drawables.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_meshes.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// A dot: an octagon round the origin, counter-clockwise as seen along +z.
constexpr int kDotCorners = 8;
constexpr Vector2 kDot[kDotCorners] = {{1, 0},  {0.7071f, 0.7071f},   {0, 1},  {-0.7071f, 0.7071f},
                                       {-1, 0}, {-0.7071f, -0.7071f}, {0, -1}, {0.7071f, -0.7071f}};

// Enough for a clipped cylinder cap (16 corners, one more per clipping plane).
constexpr int kMaxCorners = 24;

struct Polygon {
    std::array<Vector2, kMaxCorners> points;  // output pixels
    int count = 0;
};

// Rounded to the nearest, halves up (the value is never negative here).
std::uint8_t Byte(float v) {
    // Clamped first because a value above 1 would not fit a byte: 1.2 gives 255, and 0.5 gives
    // 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Scratch kept between frames, so a steady scene allocates nothing.
struct WorldScratch {
    // A run of `count` corners in `points`, starting at `first`. Emit stores at least 3 and at
    // most kMaxCorners, so a byte is enough for the count.
    struct Face {
        float farthest;       // sort key: depth of the face's farthest corner
        std::uint32_t order;  // submission order, for ties
        std::uint32_t first;  // into points
        std::uint8_t count;
        std::uint8_t r, g, b, a;
    };
    std::vector<Face> faces;
    std::vector<Vector2> points;
    // Indices into `faces`; sorting these leaves the larger Face records where they are.
    std::vector<std::uint32_t> sorted;
};

// Holds one camera's matrices and clip range. The polygons themselves go to the scratch passed to
// each call.
class WorldPass {
public:
    WorldPass(const Camera& camera, const DrawSettings& settings)
        : _settings(settings),
          _width(static_cast<float>(settings.width)),
          _height(static_cast<float>(settings.height)) {
        const Transform& t = camera.GetTransform();
        _view = Matrix4x4::LookAtView(t.Position(), t.Rotation());
        _orthographic = camera.Orthographic();
        const float aspect = _width / _height;
        // A perspective projection divides by a w that reaches zero at the eye, so the near plane
        // must stay in front of it. An orthographic one has no such divide and takes the camera's
        // value as given.
        _near = _orthographic ? camera.NearClipPlane() : std::max(camera.NearClipPlane(), 1e-4f);
        // Keeps the depth range from being empty or reversed, which would break the projection's
        // division by it.
        _far = std::max(camera.FarClipPlane(), _near + 1e-3f);
        if (_orthographic) {
            // The size is half the visible height: 5 at an aspect of 2 shows 10 units by 20.
            const float h = camera.OrthographicSize();
            _projection = Matrix4x4::Ortho(-h * aspect, h * aspect, -h, h, _near, _far);
        } else {
            // At 0 or 180 degrees the tangent of the half angle is zero or unbounded, and no
            // usable matrix exists.
            _projection = Matrix4x4::Perspective(std::clamp(camera.FieldOfView(), 1e-3f, 179.0f),
                                                 aspect, _near, _far);
        }
    }

    void AddMesh(const MeshRenderer& renderer, WorldScratch& scratch) {
        const Matrix4x4 model = renderer.GetTransform().LocalToWorldMatrix();
        const Matrix4x4 modelView = _view * model;
        // A mirroring scale turns the corners' order round.
        const bool mirrored = Det3(model) < 0;
        const MeshShape& shape = ShapeOf(renderer.Mesh);
        std::array<Vector3, kMaxCorners> viewCorners;
        for (const MeshFace& face : shape.faces) {
            const Vector3* corners = shape.corners.data() + face.first;
            for (int i = 0; i < face.count; ++i)
                viewCorners[i] = modelView.MultiplyPoint3x4(corners[i]);
            // The first three corners stand for the whole face, so faces must be flat. If those
            // three lie on one line, the normal is zero and the face is dropped below.
            Vector3 viewNormal =
                Vector3::Cross(viewCorners[1] - viewCorners[0], viewCorners[2] - viewCorners[0]);
            if (mirrored)
                viewNormal = -viewNormal;
            // Seen from behind: the camera sits at the origin of view space, looking along +z.
            const float facing =
                _orthographic ? viewNormal.z : Vector3::Dot(viewNormal, viewCorners[0]);
            // Written as a negation so that edge-on faces (0) and NaN are dropped too.
            if (!(facing < 0))
                continue;
            // Crossing the transformed edges keeps the normal perpendicular under uneven scaling,
            // which transforming a stored normal by the model matrix would not.
            Vector3 worldNormal = Vector3::Cross(model.MultiplyVector(corners[1] - corners[0]),
                                                 model.MultiplyVector(corners[2] - corners[0]));
            if (mirrored)
                worldNormal = -worldNormal;
            const float lit =
                std::max(0.0f, Vector3::Dot(worldNormal.Normalized(), _settings.light.toLight));
            // With ambient 0.55, a face square to the light gets 1, one with lit 0.5 gets 0.55 +
            // 0.45 * 0.5 = 0.775, and one turned away gets 0.55. Alpha is left unshaded.
            const float shade = _settings.light.ambient + (1 - _settings.light.ambient) * lit;
            const Material* material = renderer.MaterialOf(face.part);
            const Color c = material ? material->Color : _settings.defaultColor;
            Emit(viewCorners.data(), face.count, Color(c.r * shade, c.g * shade, c.b * shade, c.a),
                 scratch);
        }
    }

    // Each pair of neighbouring points becomes a separate quad, so n points give at most n - 1
    // quads and nothing fills the joints.
    void AddLine(const LineRenderer& line, WorldScratch& scratch) {
        const std::size_t n = line.Points.size();
        if (n < 2 || !(line.Width > 0))
            return;
        const float half = line.Width * 0.5f;
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const Vector3 a = _view.MultiplyPoint3x4(line.WorldPoint(i));
            const Vector3 b = _view.MultiplyPoint3x4(line.WorldPoint(i + 1));
            // Widened across the segment and the line of sight, so the strip faces the camera.
            const Vector3 sight = _orthographic ? Vector3::Forward() : (a + b) * 0.5f;
            Vector3 side = Vector3::Cross(b - a, sight);
            // A segment of no length, or one pointing straight along the line of sight, has no
            // sideways direction to widen in.
            if (side.SqrMagnitude() == 0)
                continue;
            side = side.Normalized() * half;
            // The corners go round the strip in turn; swapping the last two would cross the quad
            // over itself. Emit does no back-face test, so the direction round does not matter.
            const Vector3 quad[4] = {a - side, a + side, b + side, b - side};
            Emit(quad, 4, line.Color, scratch);
        }
    }

    // Round dots facing the camera, `size` across, unlit, sorted with the faces.
    void AddParticles(const ParticleSystem& system, WorldScratch& scratch) {
        for (const Particle& p : system.Particles()) {
            const Vector3 c = _view.MultiplyPoint3x4(p.position);
            const float r = p.size * 0.5f;
            // The whole dot lies at its centre's depth, so this one test decides the near plane
            // for it.
            if (!(r > 0) || c.z < _near)
                continue;
            Vector3 dot[kDotCorners];
            // Offsetting x and y in view space is what turns the dot towards the camera.
            for (int i = 0; i < kDotCorners; ++i)
                dot[i] = {c.x + r * kDot[i].x, c.y + r * kDot[i].y, c.z};
            Emit(dot, kDotCorners, p.color, scratch);
        }
    }

    // Far to near; ties keep the order the faces came in.
    static void Write(DrawList& out, WorldScratch& scratch) {
        auto& sorted = scratch.sorted;
        sorted.resize(scratch.faces.size());
        for (std::uint32_t i = 0; i < sorted.size(); ++i)
            sorted[i] = i;
        // std::sort is not stable, so the submission order settles equal depths: depths 5, 9, 9
        // come out as second, third, first.
        std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t x, std::uint32_t y) {
            const WorldScratch::Face& fx = scratch.faces[x];
            const WorldScratch::Face& fy = scratch.faces[y];
            if (fx.farthest != fy.farthest)
                return fx.farthest > fy.farthest;
            return fx.order < fy.order;
        });
        std::uint32_t triangles = 0;
        // A fan over n corners has n - 2 triangles, so a full dot gives 6. The subtraction is
        // unsigned and relies on Emit storing no face with fewer than 3 corners.
        for (const WorldScratch::Face& f : scratch.faces)
            triangles += f.count - 2u;
        if (triangles == 0)
            return;
        // One append covers the whole pass, and the loops below write exactly triangles * 3
        // vertices through this pointer.
        DrawVertex* v = out.Append(TextureKey{}, nullptr, triangles * 3);
        for (std::uint32_t index : sorted) {
            const WorldScratch::Face& f = scratch.faces[index];
            const Vector2* p = scratch.points.data() + f.first;
            // Fans out from corner 0: five corners give 0-1-2, 0-2-3 and 0-3-4. This fills the
            // shape correctly only because the polygons are convex, and clipping keeps them so.
            for (int i = 1; i + 1 < f.count; ++i) {
                for (const Vector2& corner : {p[0], p[i], p[i + 1]}) {
                    v->x = corner.x;
                    v->y = corner.y;
                    v->r = f.r;
                    v->g = f.g;
                    v->b = f.b;
                    v->a = f.a;
                    v->u = v->v = 0;
                    ++v;
                }
            }
        }
    }

private:
    // Determinant of the upper-left 3x3 part. Its sign tells mirroring: scale (-1, 1, 1) gives -1,
    // while (-1, -1, 1) gives 1, since two flips make a rotation.
    static float Det3(const Matrix4x4& m) {
        return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
               m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
               m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
    }

    // Clips a view-space polygon at the near and far planes, projects it, clips it to a band
    // around the output (so no corner lands absurdly far off, where rasterisers lose
    // precision), and keeps it if anything of it is on the output.
    void Emit(const Vector3* corners, int count, Color color, WorldScratch& scratch) {
        std::array<Vector3, kMaxCorners> a, b;
        int n = 0;
        bool allFar = true;
        float farthest = -1e30f;
        for (int i = 0; i < count; ++i) {
            // Distance drops a polygon only when each of its corners is past the far plane; one
            // that straddles the plane is kept whole.
            allFar &= corners[i].z > _far;
            a[i] = corners[i];
        }
        if (allFar)
            return;
        // This must come before Project: under perspective, points at or behind the eye would
        // divide by zero or land mirrored.
        n = ClipZ(a.data(), count, b.data(), _near);
        if (n < 3)
            return;
        for (int i = 0; i < n; ++i)
            farthest = std::max(farthest, b[i].z);

        std::array<Vector2, kMaxCorners> p, q;
        for (int i = 0; i < n; ++i)
            p[i] = Project(b[i]);
        // The guard band: a screen on every side.
        n = Clip2D(p.data(), n, q.data(), 0, -_width, false);
        n = Clip2D(q.data(), n, p.data(), 0, 2 * _width, true);
        n = Clip2D(p.data(), n, q.data(), 1, -_height, false);
        n = Clip2D(q.data(), n, p.data(), 1, 2 * _height, true);
        if (n < 3)
            return;
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (int i = 1; i < n; ++i) {
            minX = std::min(minX, p[i].x);
            maxX = std::max(maxX, p[i].x);
            minY = std::min(minY, p[i].y);
            maxY = std::max(maxY, p[i].y);
        }
        // Tests the bounding box, so a slanted polygon passing near a corner of the output may be
        // kept though it covers no pixel. One that merely touches an edge is dropped.
        if (maxX <= 0 || minX >= _width || maxY <= 0 || minY >= _height)
            return;
        WorldScratch::Face face;
        face.farthest = farthest;
        // Equals the face's index, so it rises with each face stored.
        face.order = static_cast<std::uint32_t>(scratch.faces.size());
        face.first = static_cast<std::uint32_t>(scratch.points.size());
        face.count = static_cast<std::uint8_t>(n);
        face.r = Byte(color.r);
        face.g = Byte(color.g);
        face.b = Byte(color.b);
        face.a = Byte(color.a);
        scratch.points.insert(scratch.points.end(), p.begin(), p.begin() + n);
        scratch.faces.push_back(face);
    }

    // Needs a point already clipped at the near plane. Y is flipped because pixel rows count
    // downwards: on 800 by 600 the view's centre lands at (400, 300) and its top edge at y = 0.
    Vector2 Project(Vector3 v) const {
        const Vector4 clip = _projection * Vector4(v.x, v.y, v.z, 1);
        const float x = clip.x / clip.w, y = clip.y / clip.w;
        return {(x + 1) * 0.5f * _width, (1 - y) * 0.5f * _height};
    }

    // Keeps the part with z >= limit.
    static int ClipZ(const Vector3* in, int n, Vector3* out, float limit) {
        int m = 0;
        for (int i = 0; i < n && m < kMaxCorners; ++i) {
            const Vector3 s = in[i], e = in[(i + 1) % n];
            const bool sIn = s.z >= limit, eIn = e.z >= limit;
            if (sIn)
                out[m++] = s;
            if (sIn != eIn && m < kMaxCorners) {
                // The two ends lie on different sides here, so the divisor is not zero. From z = 1
                // to 3 with limit 2, t is 0.5.
                const float t = (limit - s.z) / (e.z - s.z);
                out[m++] = s + (e - s) * t;
            }
        }
        return m;
    }

    // Keeps the part on one side of an axis line: below `limit` when `upper`, else above.
    static int Clip2D(const Vector2* in, int n, Vector2* out, int axis, float limit, bool upper) {
        int m = 0;
        auto inside = [&](Vector2 v) {
            const float c = axis == 0 ? v.x : v.y;
            return upper ? c <= limit : c >= limit;
        };
        for (int i = 0; i < n && m < kMaxCorners; ++i) {
            const Vector2 s = in[i], e = in[(i + 1) % n];
            const bool sIn = inside(s), eIn = inside(e);
            if (sIn)
                out[m++] = s;
            if (sIn != eIn && m < kMaxCorners) {
                const float sc = axis == 0 ? s.x : s.y, ec = axis == 0 ? e.x : e.y;
                const float t = (limit - sc) / (ec - sc);
                out[m++] = s + (e - s) * t;
            }
        }
        return m;
    }

    // Kept by reference, so the settings must outlive the pass.
    const DrawSettings& _settings;
    float _width, _height;
    Matrix4x4 _view, _projection;
    bool _orthographic = false;
    float _near = 0.3f, _far = 1000;
};

// One set of buffers per thread, so builds on different threads do not share them.
WorldScratch& Scratch() {
    static thread_local WorldScratch scratch;
    return scratch;
}

}  // namespace

void BuildWorldPass(DrawList& out, const Camera& camera, const DrawSettings& settings) {
    WorldScratch& scratch = Scratch();
    // Clearing keeps the capacity, and also drops the last build's faces, which Write would
    // otherwise draw again.
    scratch.faces.clear();
    scratch.points.clear();
    WorldPass pass(camera, settings);
    const Drawables& drawables = Drawables::Current();
    // The order of these loops settles equal depths: lines are written after meshes, and particles
    // after both.
    for (const MeshRenderer* renderer : drawables.meshes)
        pass.AddMesh(*renderer, scratch);
    for (const LineRenderer* line : drawables.lines)
        pass.AddLine(*line, scratch);
    for (const ParticleSystem* system : drawables.particles) {
        if (!system->ScreenSpace)
            pass.AddParticles(*system, scratch);
    }
    WorldPass::Write(out, scratch);
}

}  // namespace engine
