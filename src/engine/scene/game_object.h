#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/object_registry.h"

namespace engine {

class Scene;
class Transform;

// A node of a scene's object tree: a name, an active flag, a layer, a Transform (always its
// first component), further components and children. Owned by its parent or its scene; keep a
// Ref, never a raw pointer, across frames.
class GameObject : public Object {
public:
    // Made active, as a root of the scene being loaded or else of the active scene, or under
    // `parent`.
    static GameObject& Create(std::string name = "GameObject", GameObject* parent = nullptr);

    // Takes effect at the end of the frame; until then everything still works.
    static void Destroy(GameObject& object);
    static void Destroy(Component& component);
    // The object's root moves to a scene that single loads never replace.
    static void KeepAcrossSceneLoads(GameObject& object);

    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    Scene& GetScene() const { return *_scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyRequested() const { return _destroyRequested; }
    // True while its destruction runs (OnDisable, OnDestroy), for the whole departing tree.
    bool IsBeingDestroyed() const { return _dying; }

    Transform& GetTransform() const { return *_transform; }

    template <typename T, typename... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T& component = *owned;
        Attach(std::move(owned));
        return component;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                found.push_back(t);
        }
        return found;
    }
    // This object first, then its descendants depth first. Without includeInactive, objects
    // inactive in the hierarchy are skipped with everything below them.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (const auto& child : _children) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent) {
            if (T* t = o->GetComponent<T>())
                return t;
        }
        return nullptr;
    }
    std::size_t ComponentCount() const { return _components.size(); }

    GameObject* Parent() const { return _parent; }
    std::size_t ChildCount() const { return _children.size(); }
    GameObject& Child(std::size_t index) const { return *_children.at(index); }
    // The child with this name, or empty.
    GameObject* FindChild(std::string_view name) const;
    // Moves under `parent` (empty: a root of this object's scene), as the last child.
    // Refuses to move under itself or its own descendant.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);

    // Moves on (to a value never used before) whenever Component::StructureRevision does
    // because of this object or one below it: what keeps findings about a subtree looks here.
    std::uint64_t SubtreeRevision() const { return _subtreeRevision; }

private:
    friend class Component;
    friend class SceneManager;
    friend class Transform;

    GameObject(std::string name, Scene& scene);

    void Attach(std::unique_ptr<Component> component);
    // Brings active-in-hierarchy up to date here and below, calling the callbacks it implies.
    void RefreshActive();
    std::vector<std::unique_ptr<GameObject>>& Siblings();
    std::unique_ptr<GameObject> Detach();
    void SetSceneRecursive(Scene& scene);

    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy)
            return;
        for (const auto& c : _components) {
            if (auto* t = dynamic_cast<T*>(c.get()))
                found.push_back(t);
        }
        for (const auto& child : _children)
            child->CollectInChildren(found, includeInactive);
    }

    std::string _name;
    Scene* _scene;
    GameObject* _parent = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _constructing = false;  // callbacks held back until the whole tree is built
    bool _destroyRequested = false;
    bool _dying = false;
    std::uint64_t _subtreeRevision = 0;

    // Marks this object and every one above it changed.
    void TouchSubtree();
};

template <typename T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
