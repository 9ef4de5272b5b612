#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game {

// The pickups' interface. Only a reference to it is held here; the pickups that implement it
// define it with the collectables.
class ICollectable;

// A point of the street network. Cars drive from waypoint to waypoint along Links.
class Waypoint : public engine::Component {
public:
    // The pickup lying on this waypoint, empty when none. A waypoint holds at most one; the
    // pickups set and clear it.
    engine::Ref<ICollectable> ContainedCollectable;

    // The neighbours, in the order the route search tries them. Links must be mutual (if A
    // lists B, B lists A); content checks refuse one-way and empty links. A link to a destroyed
    // waypoint reads empty and is not driven.
    std::vector<engine::Ref<Waypoint>> Links;

    // Set when the district that lists this waypoint is unlocked. It decides where missions may
    // be placed; driving ignores it.
    bool Unlocked() const { return _unlocked; }
    void SetUnlocked(bool value) { _unlocked = value; }

    static void DeclareFields(auto& f) { f.Add("Links", &Waypoint::Links); }

private:
    bool _unlocked = false;
};

}  // namespace game
