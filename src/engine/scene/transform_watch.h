#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

// Tells whether a transform or any transform above it has changed since the last look, so
// that world-space data derived from them can be kept between uses and stay exact. The local
// values of the whole chain are compared bit for bit: nothing moves unnoticed, however small.
// Checking costs a few loads per level; ray casts and projections run it on every use.
class TransformWatch {
public:
    // True on the first call, and whenever a local position, rotation or scale
    // up the chain, or the chain's depth, differs from the previous call.
    bool Changed(const GameObject& object) { return Changed(object, object.GetTransform()); }
    // The same, given the object's transform: one load less to wait for.
    bool Changed(const GameObject& object, const Transform& transform) {
        // The first two levels inline, as most objects sit no deeper than under one parent.
        if (_depth == 0)
            return Record(object);
        const GameObject* parent = _depth > 1 ? _near[1].object : nullptr;
        if ((object.Parent() != parent) | !Same(_near[0], transform))
            return Record(object);
        if (!parent)
            return false;
        // Known now to be the parent: safe to read.
        const GameObject* grandparent = _depth > 2 ? _near[2].object : nullptr;
        if ((parent->Parent() != grandparent) | !Same(_near[1], parent->GetTransform()))
            return Record(object);
        return grandparent && ChangedAbove(object);
    }

private:
    // Only the values matter: a matrix built from equal values is equal, whichever objects
    // hold them.
    struct Values {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    struct Link {
        // Read only after the child's parent link has shown it is still the parent, so never
        // after it is gone.
        const GameObject* object;
        Values values;
    };
    // Most objects sit a few levels deep; those levels need no allocation.
    static constexpr std::size_t kInline = 4;

    static Values ValuesOf(const Transform& t) {
        return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    }
    // Bit for bit, without branches: -0 differs from 0, and NaN always reads as a change.
    static std::uint32_t Diff(float a, float b) {
        return std::bit_cast<std::uint32_t>(a) ^ std::bit_cast<std::uint32_t>(b);
    }
    static bool Same(const Link& saved, const Transform& t) {
        const Vector3 p = t.LocalPosition();
        const Quaternion r = t.LocalRotation();
        const Vector3 s = t.LocalScale();
        const Values& v = saved.values;
        return (Diff(p.x, v.position.x) | Diff(p.y, v.position.y) | Diff(p.z, v.position.z) |
                Diff(r.x, v.rotation.x) | Diff(r.y, v.rotation.y) | Diff(r.z, v.rotation.z) |
                Diff(r.w, v.rotation.w) | Diff(s.x, v.scale.x) | Diff(s.y, v.scale.y) |
                Diff(s.z, v.scale.z)) == 0;
    }
    Link& At(std::size_t depth) { return depth < kInline ? _near[depth] : _far[depth - kInline]; }

    // Levels above the second. The remembered object of each level is read only once its
    // child's parent link has shown it is still the parent, so a level that is gone is never
    // touched; and its loads need not wait for the level below's.
    [[gnu::noinline]] bool ChangedAbove(const GameObject& object) {
        const GameObject* at = _near[2].object;
        for (std::size_t depth = 2; depth < _depth; ++depth) {
            const GameObject* expected = depth + 1 < _depth ? At(depth + 1).object : nullptr;
            if (at->Parent() != expected || !Same(At(depth), at->GetTransform()))
                return Record(object);
            at = expected;
        }
        return false;
    }

    [[gnu::noinline]] bool Record(const GameObject& object) {
        _far.clear();
        _depth = 0;
        for (const GameObject* at = &object; at; at = at->Parent(), ++_depth) {
            const Link link{at, ValuesOf(at->GetTransform())};
            if (_depth < kInline) {
                _near[_depth] = link;
            } else {
                _far.push_back(link);
            }
        }
        return true;
    }

    std::size_t _depth = 0;
    Link _near[kInline];
    std::vector<Link> _far;
};

}  // namespace engine
