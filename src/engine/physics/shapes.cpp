#include "engine/physics/shapes.h"

#include <cmath>
#include <limits>

namespace engine {

bool RaySphere(const Ray& ray, const WorldSphere& sphere, float& distance) {
    const Vector3 offset = ray.origin - sphere.center;
    const float along = Vector3::Dot(offset, ray.direction);
    const float outside = offset.SqrMagnitude() - sphere.radius * sphere.radius;
    // Starting inside, or outside and heading away.
    if (outside < 0 || along > 0)
        return false;
    const float discriminant = along * along - outside;
    if (discriminant < 0)
        return false;
    distance = -along - std::sqrt(discriminant);
    if (distance < 0)
        distance = 0;
    return true;
}

bool RayBox(Vector3 origin, Vector3 direction, Vector3 min, Vector3 max, float& distance) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {min.x, min.y, min.z};
    const float hi[3] = {max.x, max.y, max.z};
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            // Parallel to this pair of faces: inside the slab or never.
            if (o[i] < lo[i] || o[i] > hi[i])
                return false;
            continue;
        }
        const float inv = 1.0f / d[i];
        float t0 = (lo[i] - o[i]) * inv;
        float t1 = (hi[i] - o[i]) * inv;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    // Behind the origin, or the origin is inside.
    if (enter < 0)
        return false;
    distance = enter;
    return true;
}

bool SpheresOverlap(const WorldSphere& a, const WorldSphere& b) {
    const float reach = a.radius + b.radius;
    return (a.center - b.center).SqrMagnitude() <= reach * reach;
}

bool BoxSphereOverlap(const WorldBox& box, const WorldSphere& sphere) {
    // The box's closest point to the sphere's centre, found in the box's axes.
    const Vector3 offset = sphere.center - box.center;
    const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    Vector3 closest = box.center;
    for (int i = 0; i < 3; ++i) {
        const float along = Clamp(Vector3::Dot(offset, box.axes[i]), -half[i], half[i]);
        closest += box.axes[i] * along;
    }
    return (sphere.center - closest).SqrMagnitude() <= sphere.radius * sphere.radius;
}

bool BoxesOverlap(const WorldBox& a, const WorldBox& b) {
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
    // b's axes in a's frame, and the centres' offset in a's frame.
    float r[3][3];
    float ar[3][3];
    // Near-parallel edges make cross-product axes vanish; the small slack keeps those from
    // reporting a false separation.
    constexpr float kSlack = 1e-6f;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vector3::Dot(a.axes[i], b.axes[j]);
            ar[i][j] = std::fabs(r[i][j]) + kSlack;
        }
    }
    const Vector3 d = b.center - a.center;
    const float t[3] = {Vector3::Dot(d, a.axes[0]), Vector3::Dot(d, a.axes[1]),
                        Vector3::Dot(d, a.axes[2])};

    // a's face normals.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2];
        if (std::fabs(t[i]) > ea[i] + rb)
            return false;
    }
    // b's face normals.
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j];
        const float along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(along) > ra + eb[j])
            return false;
    }
    // Cross products of an edge of a with an edge of b.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
            const float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
            const float along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(along) > ra + rb)
                return false;
        }
    }
    return true;
}

}  // namespace engine
