/*
 * Builds and edits the object tree: creation, reparenting, sibling order, and the active state
 * that spreads downwards. Each object is owned by one unique_ptr, in its parent's _children or its
 * scene's _roots, and Detach hands that pointer over when the object moves. Structural edits raise
 * the revision shared with Component and then stamp it up the parent chain with TouchSubtree.
 * RefreshActive turns a changed active state into component callbacks, then repeats itself on the
 * children.
 */
#include "engine/scene/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {
// Main thread only, like every scene object.
std::vector<Ref<GameObject>>& ChildSnapshots() {
    static std::vector<Ref<GameObject>> stack;
    return stack;
}
}  // namespace

GameObject::GameObject(std::string name, Scene& scene) : _name(std::move(name)), _scene(&scene) {}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    SceneManager& manager = SceneManager::Current();
    Scene& scene = parent ? *parent->_scene : manager.TargetScene();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), scene));
    GameObject& object = *owned;
    if (parent) {
        object._parent = parent;
        parent->_children.push_back(std::move(owned));
    } else {
        scene._roots.push_back(std::move(owned));
    }
    // _activeInHierarchy is still false here, so Attach runs OnAttached on the Transform without
    // activating it.
    object._transform = &object.AddComponent<Transform>();
    manager.Created(object);
    return object;
}

void GameObject::Destroy(GameObject& object) {
    SceneManager::Current().RequestDestroy(object);
}

void GameObject::Destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::Warning("the Transform of '{}' cannot be destroyed on its own; destroy the object",
                     component.Name());
        return;
    }
    SceneManager::Current().RequestDestroy(component);
}

void GameObject::KeepAcrossSceneLoads(GameObject& object) {
    GameObject* root = &object;
    // A child is owned by its parent, so the whole tree has to move from its root.
    while (root->_parent)
        root = root->_parent;
    Scene& keep = SceneManager::Current().KeepScene();
    if (root->_scene == &keep)
        return;
    // Detach before the scene changes: a root finds its owning list through _scene, and would
    // search the wrong one afterwards.
    std::unique_ptr<GameObject> owned = root->Detach();
    keep._roots.push_back(std::move(owned));
    root->SetSceneRecursive(keep);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    c._sequence = SceneManager::Current()._nextSequence++;
    _components.push_back(std::move(component));
    // The component is linked and stored by now, so OnAttached can reach its object and the other
    // components.
    c.Guarded("OnAttached", [&c] { c.OnAttached(); });
    if (_activeInHierarchy)
        c.Activate();
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    RefreshActive();
}

void GameObject::RefreshActive() {
    // SetActive has already stored _activeSelf, so only the callbacks and the spreading are
    // skipped in these states.
    if (_constructing || _dying)
        return;
    // An object with _activeSelf true under an inactive parent gives false, so switching it off
    // and on there runs no callbacks.
    const bool now = _activeSelf && (!_parent || _parent->_activeInHierarchy);
    if (now == _activeInHierarchy)
        return;
    // Set before the callbacks: Attach then activates components they add, and a callback that
    // toggles the object back starts a full nested refresh instead of returning early.
    _activeInHierarchy = now;

    // Callbacks may add components, toggle this object or others; indexes stay valid because
    // nothing is removed before the end of the frame.
    for (std::size_t i = 0; i < _components.size() && _activeInHierarchy == now; ++i) {
        if (now) {
            _components[i]->Activate();
        } else {
            _components[i]->Deactivate();
        }
    }
    if (_activeInHierarchy != now)
        return;  // a callback turned it back; that call did the rest
    // Covers disabled components too, because SetEnabled(false) leaves a component's routines
    // alone.
    if (!now) {
        for (const auto& c : _components)
            c->StopAllCoroutines();
    }
    if (_children.empty())
        return;

    // The children as they were, on a stack shared by the calls up the chain (each truncates
    // back to where it began), so toggling an object allocates nothing once the stack has grown.
    std::vector<Ref<GameObject>>& snapshot = ChildSnapshots();
    struct Truncate {
        std::vector<Ref<GameObject>>& stack;
        std::size_t size;
        ~Truncate() { stack.resize(size); }
    } truncate{snapshot, snapshot.size()};
    for (const auto& child : _children)
        snapshot.emplace_back(child.get());
    // Nested calls work above this mark. With 3 children in places 0 to 2, a child with 2 of its
    // own uses 3 and 4, then shrinks the stack back to 3.
    const std::size_t end = snapshot.size();
    for (std::size_t i = truncate.size; i < end && _activeInHierarchy == now; ++i) {
        // Read before the call: nested calls may grow the stack and move its elements.
        GameObject* child = snapshot[i].Get();
        // A callback may have moved the child elsewhere; SetParent has then refreshed it under its
        // new parent.
        if (child && child->_parent == this)
            child->RefreshActive();
    }
}

std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() {
    return _parent ? _parent->_children : _scene->_roots;
}

// Relies on _parent and _scene still naming the list that holds this object, so callers change
// them only afterwards. The order of the remaining siblings is kept.
std::unique_ptr<GameObject> GameObject::Detach() {
    auto& siblings = Siblings();
    auto it =
        std::find_if(siblings.begin(), siblings.end(),
                     [this](const std::unique_ptr<GameObject>& o) { return o.get() == this; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void GameObject::SetSceneRecursive(Scene& scene) {
    _scene = &scene;
    for (const auto& child : _children)
        child->SetSceneRecursive(scene);
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (const auto& child : _children) {
        if (child->_name == name)
            return child.get();
    }
    return nullptr;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == _parent)
        return;
    // Climbs from the new parent to its root; meeting this object on the way, even at the first
    // step, would close a loop.
    for (const GameObject* p = parent; p; p = p->_parent) {
        if (p == this) {
            Log::Warning("'{}' cannot become a child of itself or of its own descendant", _name);
            return;
        }
    }
    // The old ancestors must be stamped while _parent still leads to them. From revision 7 they
    // get 8, and the second raise below gives this object and its new ancestors 9.
    ++Component::_structureRevision;
    if (_parent)
        _parent->TouchSubtree();
    // Read before the move, while the old parent still determines the world placement.
    const Vector3 position = _transform->Position();
    const Quaternion rotation = _transform->Rotation();
    const Vector3 scale = _transform->LossyScale();

    std::unique_ptr<GameObject> owned = Detach();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(std::move(owned));
        SetSceneRecursive(*parent->_scene);
    } else {
        _scene->_roots.push_back(std::move(owned));
    }

    if (worldPositionStays) {
        _transform->SetPosition(position);
        _transform->SetRotation(rotation);
        const Vector3 parentScale = parent ? parent->_transform->LossyScale() : Vector3::One();
        auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
        // World scale 6 under a parent of scale 2 becomes local scale 3; under a parent of scale 0
        // it stays 6 rather than dividing by zero.
        _transform->SetLocalScale({divide(scale.x, parentScale.x), divide(scale.y, parentScale.y),
                                   divide(scale.z, parentScale.z)});
    }
    ++Component::_structureRevision;
    TouchSubtree();
    // Last, so that callbacks see the finished tree. They run only if the new parent changes the
    // active state.
    RefreshActive();
}

std::size_t GameObject::SiblingIndex() const {
    const auto& siblings = const_cast<GameObject*>(this)->Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this)
            return i;
    }
    return 0;
}

void GameObject::TouchSubtree() {
    // Copies the current revision without raising it, so callers raise it first; otherwise an
    // ancestor could be stamped with the value it already has.
    const std::uint64_t revision = Component::_structureRevision;
    for (GameObject* o = this; o; o = o->_parent)
        o->_subtreeRevision = revision;
}

void GameObject::SetSiblingIndex(std::size_t index) {
    auto& siblings = Siblings();
    const std::size_t from = SiblingIndex();
    // An index past the end means last place: 10 among 4 siblings becomes 3. The list holds at
    // least this object, so the subtraction cannot wrap.
    const std::size_t to = std::min(index, siblings.size() - 1);
    if (from != to) {
        ++Component::_structureRevision;
        TouchSubtree();
    }
    if (from < to) {
        // Shifts the siblings in between one place forward: moving A from 0 to 2 turns A B C D
        // into B C A D.
        std::rotate(siblings.begin() + static_cast<std::ptrdiff_t>(from),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    siblings.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    } else if (to < from) {
        // The mirror case: moving D from 3 to 1 turns A B C D into A D B C.
        std::rotate(siblings.begin() + static_cast<std::ptrdiff_t>(to),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    }
}

}  // namespace engine
