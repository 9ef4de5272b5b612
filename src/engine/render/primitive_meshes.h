#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderers.h"

namespace engine {

// A flat face of a primitive mesh: a convex polygon whose corners run so that
// Cross(c1 - c0, c2 - c0) points out of the mesh.
struct MeshFace {
    std::uint16_t first = 0;  // into MeshShape::corners
    std::uint16_t count = 0;
    std::uint8_t part = 0;  // which material draws it
};

struct MeshShape {
    std::vector<Vector3> corners;
    std::vector<MeshFace> faces;
};

// In the object's own space, one unit across and centred on it:
//   Box       six faces, part 0;
//   Plane     one face lying in X and Z, seen from above only, part 0;
//   Cylinder  standing along Y, one unit tall, 16 sides (part 0) and two caps (part 1);
//   Wedge     a gable roof: a unit box's bottom, its ridge along X on top at z = 0; the two
//             slopes are part 0, the bottom and the two gable ends part 1.
const MeshShape& ShapeOf(PrimitiveMesh mesh);

}  // namespace engine
