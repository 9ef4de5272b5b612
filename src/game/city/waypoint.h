#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/content/fields.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace game {

// The pickups' interface. Only a reference to it is held here; the pickups that implement it
// define it with the collectables.
class ICollectable;
class Waypoint;

// A waypoint's neighbours: read like a vector, changed only through the members below, each of
// which moves Revision() on, so that the route search's copy of the street network knows when
// it is out of date. No element can be changed in place.
class WaypointLinks {
public:
    using List = std::vector<engine::Ref<Waypoint>>;
    using const_iterator = List::const_iterator;
    using value_type = List::value_type;

    WaypointLinks() = default;
    WaypointLinks(List links) : _links(std::move(links)) { ++_revision; }
    WaypointLinks(const WaypointLinks& other) : _links(other._links) { ++_revision; }
    WaypointLinks& operator=(const WaypointLinks& other) {
        _links = other._links;
        ++_revision;
        return *this;
    }
    WaypointLinks& operator=(List links) {
        _links = std::move(links);
        ++_revision;
        return *this;
    }

    const_iterator begin() const { return _links.begin(); }
    const_iterator end() const { return _links.end(); }
    std::size_t size() const { return _links.size(); }
    bool empty() const { return _links.empty(); }
    const engine::Ref<Waypoint>& operator[](std::size_t i) const { return _links[i]; }
    const engine::Ref<Waypoint>* data() const { return _links.data(); }

    template <typename It>
    void assign(It first, It last) {
        _links.assign(first, last);
        ++_revision;
    }
    void assign(std::initializer_list<engine::Ref<Waypoint>> links) {
        _links.assign(links);
        ++_revision;
    }
    template <typename... Args>
    void emplace_back(Args&&... args) {
        _links.emplace_back(std::forward<Args>(args)...);
        ++_revision;
    }
    void push_back(engine::Ref<Waypoint> link) { emplace_back(std::move(link)); }
    void clear() {
        _links.clear();
        ++_revision;
    }

    // Moves on with every change to the links of any waypoint. Main thread only.
    static std::uint64_t Revision() { return _revision; }

private:
    inline static std::uint64_t _revision = 1;
    List _links;
};

// A point of the street network. Cars drive from waypoint to waypoint along Links.
class Waypoint : public engine::Component {
public:
    // The pickup lying on this waypoint, empty when none. A waypoint holds at most one; the
    // pickups set and clear it.
    engine::Ref<ICollectable> ContainedCollectable;

    // The neighbours, in the order the route search tries them. Links must be mutual (if A
    // lists B, B lists A); content checks refuse one-way and empty links. A link to a destroyed
    // waypoint reads empty and is not driven.
    WaypointLinks Links;

    // Set when the district that lists this waypoint is unlocked. It decides where missions may
    // be placed; driving ignores it.
    bool Unlocked() const { return _unlocked; }
    void SetUnlocked(bool value) { _unlocked = value; }

    static void DeclareFields(auto& f) { f.Add("Links", &Waypoint::Links); }

private:
    bool _unlocked = false;
};

}  // namespace game

namespace engine {

// Links read as the list of references they are.
template <>
struct Codec<game::WaypointLinks> {
    static Producer<game::WaypointLinks> Decode(const JsonValue& v, DecodeContext& c) {
        return [list = Codec<game::WaypointLinks::List>::Decode(v, c)](const ApplyContext& a) {
            return game::WaypointLinks(list(a));
        };
    }
};

}  // namespace engine
