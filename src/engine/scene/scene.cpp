/*
 * Keeps the loaded scenes and drives their components through a frame: starts, updates, late
 * updates, deferred destruction, then scene loads that have come due. MarkLive feeds the start
 * queue and the two callback lists that the Run methods walk. Destruction has two stages: WindDown
 * runs the callbacks and releases the handles, while the memory waits in _deadObjects and
 * _deadComponents until FlushDestroyed or FinishSceneLoads clears them, so a callback never frees
 * an object that is still on the call stack. Queues are moved into a local before they are walked,
 * because callbacks may add to them.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "engine/core/guarded.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

SceneManager* g_current = nullptr;

// Pre-order: parents before their children.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (std::size_t i = 0; i < root.ChildCount(); ++i)
        CollectTree(root.Child(i), out);
}

}  // namespace

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& r : _roots)
        roots.push_back(r.get());
    return roots;
}

// One scene exists from the start, because ActiveScene dereferences _active without a check. Plain
// new is used since the constructor of Scene is private and std::make_unique could not reach it.
SceneManager::SceneManager(const Clock& clock) : _clock(clock) {
    _scenes.push_back(std::unique_ptr<Scene>(new Scene("Untitled")));
    _active = _scenes.back().get();
}

SceneManager::~SceneManager() {
    SceneManager* previous = g_current;
    g_current = this;  // callbacks of the objects going away may still reach the manager
    for (auto& scene : _scenes)
        Unload(*scene);
    if (_keep)
        Unload(*_keep);
    // Freed while g_current still points here, so destructors that ask for the current manager
    // find this one.
    _deadObjects.clear();
    _deadComponents.clear();
    g_current = previous == this ? nullptr : previous;
}

SceneManager& SceneManager::Current() {
    if (!g_current)
        throw std::logic_error("no engine is running: there are no scenes");
    return *g_current;
}

void SceneManager::SetCurrent(SceneManager* manager) {
    g_current = manager;
}

void SceneManager::Register(std::string name, SceneBuilder builder) {
    _builders[std::move(name)] = std::move(builder);
}

std::shared_ptr<const SceneLoad> SceneManager::LoadAsync(const std::string& name,
                                                         LoadSceneMode mode) {
    if (!HasScene(name))
        throw std::runtime_error("there is no scene named '" + name + "'");
    // Due one frame after the request: asked for in frame 10, it is due in 11, so the
    // FinishSceneLoads of frame 10 leaves it in the list.
    auto load = std::shared_ptr<SceneLoad>(new SceneLoad(name, mode, _clock.FrameCount() + 1));
    _loads.push_back(load);
    return load;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> scenes;
    scenes.reserve(_scenes.size() + 1);
    for (const auto& s : _scenes)
        scenes.push_back(s.get());
    if (_keep)
        scenes.push_back(_keep.get());
    return scenes;
}

// Names need not be unique: with the same scene loaded twice, the earlier load is found. The kept
// scene is looked at last.
Scene* SceneManager::FindScene(std::string_view name) const {
    for (Scene* s : LoadedScenes()) {
        if (s->Name() == name)
            return s;
    }
    return nullptr;
}

// Made on first use and held outside _scenes, which is why a single load, unloading only _scenes,
// passes it by.
Scene& SceneManager::KeepScene() {
    if (!_keep)
        _keep = std::unique_ptr<Scene>(new Scene("KeepAcrossSceneLoads"));
    return *_keep;
}

SceneManager::ConstructionScope::ConstructionScope(SceneManager& manager)
    : _manager(manager), _exceptions(std::uncaught_exceptions()) {
    ++_manager._constructionDepth;
}

// Only the outermost scope wakes anything. The list and the abandoned flag are reset before any
// callback, so a scope opened by one of them starts afresh. The exception count is compared with
// the one at entry, so a scope opened during unwinding (count 1) gives up only if the count is
// above 1 when it ends.
SceneManager::ConstructionScope::~ConstructionScope() {
    if (--_manager._constructionDepth > 0)
        return;
    const std::vector<Ref<GameObject>> built = std::move(_manager._constructed);
    _manager._constructed.clear();
    const bool abandoned = std::exchange(_manager._constructionAbandoned, false);
    if (abandoned || std::uncaught_exceptions() > _exceptions)
        return;
    // The mark comes off the whole batch before the first object is refreshed, as a callback of
    // one may reach another. References are resolved anew in the second loop because an object may
    // be gone by then.
    for (const auto& ref : built) {
        if (GameObject* o = ref.Get())
            o->_constructing = false;
    }
    for (const auto& ref : built) {
        if (GameObject* o = ref.Get())
            o->RefreshActive();
    }
}

void SceneManager::Created(GameObject& object) {
    if (_constructionDepth > 0) {
        object._constructing = true;
        _constructed.emplace_back(&object);
    } else {
        object.RefreshActive();
    }
}

// The flag keeps an object from being queued twice. A handle is queued instead of a pointer, since
// the target may go earlier with its parent; FlushDestroyed then resolves it to null and both
// casts fail.
void SceneManager::RequestDestroy(Object& target) {
    if (auto* o = dynamic_cast<GameObject*>(&target)) {
        if (o->_destroyRequested)
            return;
        o->_destroyRequested = true;
    } else if (auto* c = dynamic_cast<Component*>(&target)) {
        if (c->_destroyRequested)
            return;
        c->_destroyRequested = true;
    }
    _destroyQueue.push_back(target.Handle());
}

void SceneManager::MarkLive(Component& component) {
    if (component._hasUpdate)
        _updates.Add(component);
    if (component._hasLateUpdate)
        _lateUpdates.Add(component);
    if (!component._started)
        _startQueue.emplace_back(&component);
}

// The start queue is left alone: RunStarts checks _live itself and skips what was disabled before
// its turn.
void SceneManager::UnmarkLive(Component& component) {
    _updates.Remove(component);
    _lateUpdates.Remove(component);
}

void SceneManager::RunStarts() {
    // Components enabled by a Start still start this frame, before any Update.
    while (!_startQueue.empty()) {
        const std::vector<Ref<Component>> batch = std::move(_startQueue);
        _startQueue.clear();
        for (const auto& ref : batch) {
            Component* c = ref.Get();
            if (c && c->_live && !c->_started) {
                // Set before the call, so a component that is disabled and enabled again inside
                // Start is not queued by MarkLive a second time. It also makes a duplicate entry
                // in the batch harmless.
                c->_started = true;
                c->Guarded("Start", [c] { c->Start(); });
            }
        }
    }
}

void SceneManager::RunUpdates() {
    // Both lists take their joiners now: whoever is enabled from here on waits a frame.
    _updates.Prepare();
    _lateUpdates.Prepare();
    _updates.Walk([this](Component& c) {
        if (!c._started)
            return;
        c.Guarded("Update", [&c] { c.Update(); });
        // The flag is read again after the call: a component that no longer has it leaves the list
        // after this walk reaches it.
        if (!c._hasUpdate)
            _updates.Remove(c);
    });
}

void SceneManager::RunLateUpdates() {
    _lateUpdates.Walk([this](Component& c) {
        if (!c._started)
            return;
        c.Guarded("LateUpdate", [&c] { c.LateUpdate(); });
        if (!c._hasLateUpdate)
            _lateUpdates.Remove(c);
    });
}

void SceneManager::WindDown(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> tree;
    for (GameObject* root : roots)
        CollectTree(*root, tree);
    // Everything that goes is marked before the first callback, so no OnDisable mistakes a
    // departing object for one that stays.
    for (GameObject* o : tree)
        o->_dying = true;
    // Each phase finishes for the whole tree before the next begins, parents first. Loops that run
    // callbacks go by index and read the size each time, because a callback that adds a component
    // could invalidate iterators.
    for (GameObject* o : tree) {
        if (o->_activeInHierarchy) {
            o->_activeInHierarchy = false;
            for (std::size_t i = 0; i < o->_components.size(); ++i)
                o->_components[i]->Deactivate();
        }
    }
    for (GameObject* o : tree) {
        for (const auto& c : o->_components)
            c->StopAllCoroutines();
    }
    for (GameObject* o : tree) {
        for (std::size_t i = 0; i < o->_components.size(); ++i) {
            Component& c = *o->_components[i];
            if (c._awoken)
                c.Guarded("OnDestroy", [&c] { c.OnDestroy(); });
        }
    }
    for (GameObject* o : tree) {
        for (const auto& c : o->_components) {
            // Stopped a second time for coroutines that an OnDestroy began. Handles are released
            // only after the last OnDestroy, so until then the callbacks can still reach each
            // other through references.
            c->StopAllCoroutines();
            c->ReleaseHandle();
        }
        o->ReleaseHandle();
    }
}

void SceneManager::DestroyNow(GameObject& object) {
    if (object._dying)
        return;
    WindDown({&object});
    _deadObjects.push_back(object.Detach());
}

// When the owner is dying, its WindDown already covers this component. Otherwise the same steps
// run for it alone.
void SceneManager::DestroyNow(Component& component) {
    GameObject& owner = *component._gameObject;
    if (owner._dying)
        return;
    component.Deactivate();
    component.StopAllCoroutines();
    if (component._awoken)
        component.Guarded("OnDestroy", [&component] { component.OnDestroy(); });
    component.StopAllCoroutines();
    component.ReleaseHandle();
    auto& list = owner._components;
    // Searched for only after the callbacks, which may have changed the list. Ownership moves to
    // _deadComponents before the erase, so the component outlives this call.
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& c) {
        return c.get() == &component;
    });
    if (it != list.end()) {
        _deadComponents.push_back(std::move(*it));
        list.erase(it);
    }
}

void SceneManager::FlushDestroyed() {
    // OnDestroy may destroy more; those go in the same frame.
    while (!_destroyQueue.empty()) {
        const std::vector<ObjectHandle> batch = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (ObjectHandle handle : batch) {
            Object* target = ObjectRegistry::Resolve(handle);
            if (auto* o = dynamic_cast<GameObject*>(target)) {
                DestroyNow(*o);
            } else if (auto* c = dynamic_cast<Component*>(target)) {
                DestroyNow(*c);
            }
        }
    }
    _deadComponents.clear();
    _deadObjects.clear();
}

void SceneManager::Unload(Scene& scene) {
    std::vector<GameObject*> roots;
    for (const auto& r : scene._roots) {
        if (!r->_dying)
            roots.push_back(r.get());
    }
    WindDown(roots);
    // All at once: detaching roots one by one from the front would be quadratic.
    auto& all = scene._roots;
    // Dying roots go to the back and the others keep their order: A (dying), B, C (dying) becomes
    // B, A, C, and the last two move to _deadObjects.
    auto dead = std::stable_partition(
        all.begin(), all.end(), [](const std::unique_ptr<GameObject>& o) { return !o->_dying; });
    std::move(dead, all.end(), std::back_inserter(_deadObjects));
    all.erase(dead, all.end());
}

void SceneManager::Load(SceneLoad& load) {
    if (load._mode == LoadSceneMode::Single) {
        for (auto& scene : _scenes)
            Unload(*scene);
        _scenes.clear();
        // Cleared so that the new scene becomes the active one below; an additive load leaves the
        // active scene as it was.
        _active = nullptr;
    }
    _scenes.push_back(std::unique_ptr<Scene>(new Scene(load._name)));
    Scene& scene = *_scenes.back();
    if (!_active)
        _active = &scene;

    Scene* previous = _building;
    _building = &scene;
    std::string error;
    const bool built = GuardedCall(
        [&] {
            // Ends inside the guarded call, with _building still set. Objects created by the
            // callbacks it releases therefore land in this scene, and a throwing builder is still
            // unwinding when the scope decides to wake nothing.
            ConstructionScope scope(*this);
            _builders.at(load._name)(scene);
        },
        [&](std::string text) { error = std::move(text); });
    if (!built) {
        // Nothing of a scene that failed to build runs: its objects never woke.
        _building = previous;
        load._error = error;
        Log::Error("loading scene '{}' failed: {}", load._name, error);
        Unload(scene);
        std::erase_if(_scenes, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
        // True after a failed single load, whose old scenes are already gone: an empty scene steps
        // in so that _active is not left null. A failed additive load normally leaves the active
        // scene untouched.
        if (_active == &scene) {
            if (_scenes.empty())
                _scenes.push_back(std::unique_ptr<Scene>(new Scene("Untitled")));
            _active = _scenes.front().get();
        }
        load._done = true;
        return;
    }
    _building = previous;
    load._done = true;
}

void SceneManager::FinishSceneLoads() {
    if (_loads.empty())
        return;
    // Due loads are taken out first, since a builder or callback may call LoadAsync and grow
    // _loads.
    std::vector<std::shared_ptr<SceneLoad>> due;
    std::erase_if(_loads, [&](const std::shared_ptr<SceneLoad>& l) {
        if (l->_dueFrame > _clock.FrameCount())
            return false;
        due.push_back(l);
        return true;
    });
    for (const auto& load : due)
        Load(*load);
    _deadComponents.clear();
    _deadObjects.clear();
}

}  // namespace engine
