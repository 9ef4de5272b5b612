#pragma once

#include "engine/core/math.h"
#include "engine/core/ray.h"

namespace engine {

// World-space axis-aligned box.
struct Bounds {
    Vector3 min;
    Vector3 max;

    // Touching counts.
    bool Intersects(const Bounds& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y &&
               other.min.y <= max.y && min.z <= other.max.z && other.min.z <= max.z;
    }
    bool Contains(Vector3 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
               p.z <= max.z;
    }
    // The point of the box nearest to p: p itself when inside, else on the surface.
    Vector3 ClosestPoint(Vector3 p) const {
        return {Clamp(p.x, min.x, max.x), Clamp(p.y, min.y, max.y), Clamp(p.z, min.z, max.z)};
    }
};

struct WorldSphere {
    Vector3 center;
    float radius = 0;
};

// A box turned in the world: unit axes, and the half size along each.
struct WorldBox {
    Vector3 center;
    Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    Vector3 halfExtents;
};

// Distance along the ray to where it enters the sphere. A ray starting inside does not hit:
// it has no surface to enter by.
bool RaySphere(const Ray& ray, const WorldSphere& sphere, float& distance);

// The same for an axis-aligned box [min, max], with the ray given in the box's own space.
// `direction` need not be unit length: the result is in multiples of it, so a ray mapped from
// the world by an affine matrix gives the world distance.
bool RayBox(Vector3 origin, Vector3 direction, Vector3 min, Vector3 max, float& distance);

// Overlap tests; touching counts as overlapping.
bool SpheresOverlap(const WorldSphere& a, const WorldSphere& b);
bool BoxSphereOverlap(const WorldBox& box, const WorldSphere& sphere);
// Separating-axis test over the 15 axes of two turned boxes.
bool BoxesOverlap(const WorldBox& a, const WorldBox& b);

}  // namespace engine
