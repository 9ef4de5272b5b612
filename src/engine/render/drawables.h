#pragma once

#include <algorithm>
#include <vector>

namespace engine {

class Canvas;
class Engine;
class LineRenderer;
class MeshRenderer;
class ParticleSystem;

// What the draw list draws: the renderers and canvases that are enabled on active objects, in
// the order they were enabled. They add and remove themselves, so a frame never searches the
// scene for them.
class Drawables {
public:
    explicit Drawables(Engine&) {}

    static Drawables& Current();

    std::vector<const MeshRenderer*> meshes;
    std::vector<const LineRenderer*> lines;
    std::vector<const Canvas*> canvases;
    std::vector<const ParticleSystem*> particles;

    template <typename T>
    static void Add(std::vector<const T*>& list, const T* item) {
        list.push_back(item);
    }
    template <typename T>
    static void Remove(std::vector<const T*>& list, const T* item) {
        // From the back: what goes first is usually what came last.
        const auto it = std::find(list.rbegin(), list.rend(), item);
        if (it != list.rend())
            list.erase(std::next(it).base());
    }
};

}  // namespace engine
