#pragma once

#include "engine/backend/draw_list.h"
#include "engine/core/color.h"
#include "engine/core/math.h"

namespace engine {

class Camera;
class FontDevice;

// How the 3D pass lights the world: one directional light and an ambient term, so faces
// turned away from the light keep ambient x their colour.
struct WorldLight {
    // Towards the light: from the upper left and in front of a camera looking along +z.
    Vector3 toLight = Vector3(-0.4f, 1.0f, -0.6f).Normalized();
    float ambient = 0.55f;
};

struct DrawSettings {
    int width = 0, height = 0;  // output pixels; the screen's when 0
    WorldLight light;
    // Faces whose material is missing.
    Color defaultColor{0.8f, 0.8f, 0.8f, 1};
    // The camera of the 3D pass; the main camera when null. No camera: no 3D pass.
    const Camera* camera = nullptr;
};

// The frame as it stands: a pure function of the scene, its cameras and the screen.
//   1. The 3D pass: the faces of every drawn mesh renderer and line renderer, in world space,
//      projected by the camera, turned-away faces dropped, clipped at the near plane, sorted
//      far to near by their farthest point, flat-shaded (lines unlit).
//   2. World-space particles, then every canvas by sort order (ties: the order they were
//      enabled), each walked depth first over its active objects, children after parents,
//      down to the next canvas: images, texts, screen-space particles.
// Texts are measured with `fonts`. `out` is cleared first; its buffers are kept, so a list reused
// every frame allocates nothing once grown.
void BuildDrawList(DrawList& out, FontDevice& fonts, const DrawSettings& settings = {});

// Only the 3D pass, appended to `out`.
void BuildWorldPass(DrawList& out, const Camera& camera, const DrawSettings& settings);
// Only the canvases, appended to `out`.
void BuildCanvasPass(DrawList& out, FontDevice& fonts, const DrawSettings& settings);

}  // namespace engine
