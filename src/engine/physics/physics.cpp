#include "engine/physics/physics.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/guarded.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {

// Destroyed objects hear nothing more; a parent's destruction takes its children along.
bool GoingAway(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        if (o->IsDestroyRequested() || o->IsBeingDestroyed())
            return true;
    }
    return false;
}

bool InMask(int layer, int layerMask) {
    return layer >= 0 && layer < 32 &&
           ((static_cast<std::uint32_t>(layerMask) >> static_cast<unsigned>(layer)) & 1u) != 0;
}

// A ray and what every bounds test along it shares.
struct RayQuery {
    explicit RayQuery(const Ray& r) : ray(r) {
        const float d[3] = {r.direction.x, r.direction.y, r.direction.z};
        for (int i = 0; i < 3; ++i) {
            parallel[i] = d[i] == 0;
            inv[i] = parallel[i] ? 0 : 1 / d[i];
        }
    }
    Ray ray;
    float inv[3];
    bool parallel[3];  // the ray does not move along this axis
};

// Whether the ray can meet `bounds` no further than `limit`: the slab test without divisions,
// to pass over what lies beside the ray or beyond the nearest hit so far before the exact test.
// Whether an axis is parallel is the same for every collider of a cast, so its branch costs
// nothing.
bool MayReach(const RayQuery& q, const Bounds& b, float limit) {
    const float o[3] = {q.ray.origin.x, q.ray.origin.y, q.ray.origin.z};
    const float lo[3] = {b.min.x, b.min.y, b.min.z};
    const float hi[3] = {b.max.x, b.max.y, b.max.z};
    float enter = 0;
    float leave = limit;
    for (int i = 0; i < 3; ++i) {
        if (q.parallel[i]) {
            // Inside the slab for ever, or never; on its boundary counts as inside.
            if (o[i] < lo[i] || o[i] > hi[i])
                return false;
            continue;
        }
        const float t0 = (lo[i] - o[i]) * q.inv[i];
        const float t1 = (hi[i] - o[i]) * q.inv[i];
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    // Rounding in the products must not drop a ray that grazes the bounds.
    return enter <= leave * (1 + 1e-5f) + 1e-6f;
}

}  // namespace

PhysicsSystem::PhysicsSystem(Engine& engine) : _engine(engine) {
    // Its own stage after tweens, so overlaps are judged where things ended up this frame
    // whichever system was made first.
    _hook = engine.AddStageHook(FrameStage::Physics, [this] { UpdateTriggers(); });
}

PhysicsSystem::~PhysicsSystem() {
    _engine.RemoveStageHook(_hook);
}

void PhysicsSystem::Register(Collider& collider) {
    collider._system = this;
    collider._index = _colliders.size();
    collider._serial = _nextSerial++;
    GameObject& object = collider.GetGameObject();
    _colliders.push_back({&collider, &object, &object.GetTransform()});
}

void PhysicsSystem::Unregister(Collider& collider) {
    // Swap with the last: order only decides the order of calls, which stays repeatable.
    const Entry last = _colliders.back();
    _colliders[collider._index] = last;
    last.collider->_index = collider._index;
    _colliders.pop_back();
    collider._system = nullptr;

    std::vector<Pair> ended;
    std::erase_if(_pairs, [&](const Pair& p) {
        if (p.a != &collider && p.b != &collider)
            return false;
        ended.push_back(p);
        return true;
    });
    for (const Pair& p : ended)
        TellExit(p);
}

bool PhysicsSystem::Raycast(const Ray& ray, int layerMask, RaycastHit& hit, TriggerHits triggers) {
    // The fields are public: a caller may have set a direction that is not unit length.
    const Ray r(ray.origin, ray.direction);
    if (r.direction == Vector3::Zero())
        return false;
    const RayQuery query(r);
    float best = std::numeric_limits<float>::infinity();
    Collider* nearest = nullptr;
    for (const Entry& e : _colliders) {
        Collider* c = e.collider;
        if (!InMask(e.object->Layer(), layerMask) ||
            (triggers == TriggerHits::Ignore && c->IsTrigger))
            continue;
        c->Refresh(*e.object, *e.transform);
        if (c->_degenerate || !MayReach(query, c->_bounds, best))
            continue;
        float distance = 0;
        if (c->Cast(r, distance) && distance < best) {
            best = distance;
            nearest = c;
        }
    }
    if (!nearest)
        return false;
    hit = {r.GetPoint(best), best, nearest};
    return true;
}

void PhysicsSystem::TellExit(const Pair& pair) {
    if (pair.told[0])
        Tell(*pair.a, *pair.b, false);
    if (pair.told[1])
        Tell(*pair.b, *pair.a, false);
}

void PhysicsSystem::Tell(Collider& self, Collider& other, bool enter) {
    // Inactive objects hear nothing, like their other callbacks; and everything that goes away
    // (destroyed, unloaded) turns inactive before its colliders are disabled, so only the side
    // that stays hears the Exit.
    GameObject& object = self.GetGameObject();
    if (!object.ActiveInHierarchy() || GoingAway(object))
        return;
    for (Component* component : object.GetComponents<Component>()) {
        auto* listener = dynamic_cast<ITriggerListener*>(component);
        // The component's own flag, not whether it is live: while an object deactivates its
        // components go one by one, and the answer must not depend on their order.
        if (!listener || !component->Enabled())
            continue;
        GuardedCall(
            [&] {
                if (enter) {
                    listener->OnTriggerEnter(other);
                } else {
                    listener->OnTriggerExit(other);
                }
            },
            [&](const std::string& error) {
                Log::Error("{} of '{}' failed: {}", enter ? "OnTriggerEnter" : "OnTriggerExit",
                           object.Name(), error);
            });
    }
}

void PhysicsSystem::UpdateTriggers() {
    std::vector<Pair> found;
    const bool anyTrigger = std::any_of(_colliders.begin(), _colliders.end(),
                                        [](const Entry& e) { return e.collider->IsTrigger; });
    if (anyTrigger) {
        // What is about to be destroyed meets nothing new, and its pairs end here.
        std::vector<bool> goingAway;
        goingAway.reserve(_colliders.size());
        for (const Entry& e : _colliders) {
            e.collider->Refresh(*e.object, *e.transform);
            goingAway.push_back(GoingAway(*e.object));
        }
        const std::size_t n = _colliders.size();
        for (std::size_t i = 0; i < n; ++i) {
            Collider* trigger = _colliders[i].collider;
            if (!trigger->IsTrigger || trigger->_degenerate || goingAway[i])
                continue;
            for (std::size_t j = 0; j < n; ++j) {
                Collider* other = _colliders[j].collider;
                // A pair of triggers is met from both ends; take it once.
                if (j == i || (other->IsTrigger && j < i) || other->_degenerate || goingAway[j])
                    continue;
                if (_colliders[i].object == _colliders[j].object)
                    continue;  // an object does not trigger itself
                if (!trigger->_bounds.Intersects(other->_bounds) || !trigger->Overlaps(*other))
                    continue;
                const std::uint32_t low = std::min(trigger->_serial, other->_serial);
                const std::uint32_t high = std::max(trigger->_serial, other->_serial);
                Collider* a = trigger;
                Collider* b = other;
                if (b->IsTrigger && b->_serial < a->_serial)
                    std::swap(a, b);
                found.push_back({a, b, (std::uint64_t{low} << 32) | high, {false, false}});
            }
        }
    }
    if (found.empty() && _pairs.empty())
        return;

    std::unordered_map<std::uint64_t, const Pair*> before;
    for (const Pair& p : _pairs)
        before.emplace(p.key, &p);
    std::unordered_set<std::uint64_t> now;
    for (Pair& p : found) {
        now.insert(p.key);
        const auto it = before.find(p.key);
        if (it != before.end()) {
            // Which side is `a` can change (one of two triggers stops being one); what each
            // collider was told stays with it.
            const Pair& was = *it->second;
            const bool same = was.a == p.a;
            p.told[0] = was.told[same ? 0 : 1];
            p.told[1] = was.told[same ? 1 : 0];
        }
    }
    std::vector<Pair> ended;
    for (const Pair& p : _pairs) {
        if (!now.count(p.key))
            ended.push_back(p);
    }
    _pairs = std::move(found);

    // Listeners may disable or move things while being told; what they disable is told its
    // Exit at once and drops out of the list, so the pair is looked up again before each side
    // hears its Enter.
    for (const Pair& p : ended)
        TellExit(p);
    std::vector<std::uint64_t> starting;
    for (const Pair& p : _pairs) {
        if (!p.told[0] || !p.told[1])
            starting.push_back(p.key);
    }
    const auto find = [this](std::uint64_t key) {
        const auto it = std::find_if(_pairs.begin(), _pairs.end(),
                                     [key](const Pair& p) { return p.key == key; });
        return it == _pairs.end() ? nullptr : &*it;
    };
    for (std::uint64_t key : starting) {
        for (int side = 0; side < 2; ++side) {
            Pair* pair = find(key);
            if (!pair || pair->told[side])
                continue;
            pair->told[side] = true;
            Collider& self = side == 0 ? *pair->a : *pair->b;
            Collider& other = side == 0 ? *pair->b : *pair->a;
            Tell(self, other, true);
        }
    }
}

bool Physics::Raycast(const Ray& ray, int layerMask, RaycastHit& hit, TriggerHits triggers) {
    return Engine::Current().System<PhysicsSystem>().Raycast(ray, layerMask, hit, triggers);
}

bool Physics::RaycastFromScreen(const Camera& camera, Vector2 pixels, int layerMask,
                                RaycastHit& hit, TriggerHits triggers) {
    return Raycast(camera.ScreenPointToRay(pixels), layerMask, hit, triggers);
}

}  // namespace engine
