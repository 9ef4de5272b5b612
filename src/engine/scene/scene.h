#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/callback_list.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace engine {

class Clock;

// A loaded scene: a named list of root objects.
class Scene {
public:
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    std::size_t RootCount() const { return _roots.size(); }
    GameObject& Root(std::size_t index) const { return *_roots.at(index); }
    std::vector<GameObject*> Roots() const;

private:
    friend class SceneManager;
    friend class GameObject;
    explicit Scene(std::string name) : _name(std::move(name)) {}

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

enum class LoadSceneMode { Single, Additive };

// A requested scene load; done at a later frame.
class SceneLoad {
public:
    bool IsDone() const { return _done; }
    // Empty unless building the scene failed; the failed scene is not kept.
    const std::string& Error() const { return _error; }
    const std::string& SceneName() const { return _name; }
    LoadSceneMode Mode() const { return _mode; }

private:
    friend class SceneManager;
    SceneLoad(std::string name, LoadSceneMode mode, std::int64_t dueFrame)
        : _name(std::move(name)), _mode(mode), _dueFrame(dueFrame) {}
    std::string _name;
    LoadSceneMode _mode;
    std::int64_t _dueFrame;
    bool _done = false;
    std::string _error;
};

// Fills a new scene with its objects. Objects it creates get their callbacks once it returns,
// so every object of the scene exists before the first Awake.
using SceneBuilder = std::function<void(Scene& scene)>;

// Every scene object of one engine: the loaded scenes, the per-frame callbacks of their
// components, deferred destruction and scene loading.
class SceneManager {
public:
    explicit SceneManager(const Clock& clock);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    static SceneManager& Current();
    static void SetCurrent(SceneManager* manager);

    // Scenes that LoadAsync can load, by name.
    void Register(std::string name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return _builders.count(name) != 0; }

    // Throws for a name nobody registered. The load happens at the end of the next frame.
    std::shared_ptr<const SceneLoad> LoadAsync(const std::string& name, LoadSceneMode mode);

    // Loaded scenes in load order, then the scene of objects kept across loads, if any.
    std::vector<Scene*> LoadedScenes() const;
    Scene& ActiveScene() const { return *_active; }
    Scene* FindScene(std::string_view name) const;

    // Active objects only unless includeInactive. Loaded scenes in order, depth first.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Scene* scene : LoadedScenes()) {
            for (const auto& root : scene->_roots) {
                if (T* t = root->GetComponentInChildren<T>(includeInactive))
                    return t;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (Scene* scene : LoadedScenes()) {
            for (const auto& root : scene->_roots) {
                auto part = root->GetComponentsInChildren<T>(includeInactive);
                found.insert(found.end(), part.begin(), part.end());
            }
        }
        return found;
    }

    // Holds back Awake and OnEnable of objects created meanwhile until the outermost scope
    // ends, so a tree can be built and wired up before any of it runs. A scope left by an
    // exception wakes nothing: the half-built objects stay asleep until destroyed.
    class ConstructionScope {
    public:
        explicit ConstructionScope(SceneManager& manager);
        ~ConstructionScope();
        // Nothing made under the outermost scope will wake; for trial builds that are then
        // destroyed.
        void Abandon() { _manager._constructionAbandoned = true; }
        ConstructionScope(const ConstructionScope&) = delete;
        ConstructionScope& operator=(const ConstructionScope&) = delete;

    private:
        SceneManager& _manager;
        int _exceptions;
    };

    // Frame steps, called by the engine in this order.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void FlushDestroyed();
    void FinishSceneLoads();

    // Components that currently receive Update.
    std::size_t UpdatingComponentCount() const { return _updates.Size(); }

private:
    friend class GameObject;
    friend class Component;

    Scene& TargetScene() const { return _building ? *_building : *_active; }
    void Created(GameObject& object);
    void RequestDestroy(Object& target);
    void MarkLive(Component& component);
    void UnmarkLive(Component& component);
    // Callbacks and emptied references for a tree going away; the caller frees it.
    void WindDown(const std::vector<GameObject*>& roots);
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    Scene& KeepScene();
    void Unload(Scene& scene);
    void Load(SceneLoad& load);

    const Clock& _clock;
    std::map<std::string, SceneBuilder, std::less<>> _builders;
    std::vector<std::unique_ptr<Scene>> _scenes;  // loaded, in load order
    std::unique_ptr<Scene> _keep;                 // kept across single loads
    Scene* _active = nullptr;
    Scene* _building = nullptr;

    std::uint64_t _nextSequence = 1;
    CallbackList _updates{0};
    CallbackList _lateUpdates{1};

    std::vector<Ref<Component>> _startQueue;
    std::vector<ObjectHandle> _destroyQueue;
    std::vector<std::unique_ptr<GameObject>> _deadObjects;
    std::vector<std::unique_ptr<Component>> _deadComponents;
    std::vector<std::shared_ptr<SceneLoad>> _loads;

    int _constructionDepth = 0;
    bool _constructionAbandoned = false;
    std::vector<Ref<GameObject>> _constructed;
};

// The running engine's scenes, as game code reaches them.
class Scenes {
public:
    static std::shared_ptr<const SceneLoad> LoadAsync(const std::string& name,
                                                      LoadSceneMode mode = LoadSceneMode::Single) {
        return SceneManager::Current().LoadAsync(name, mode);
    }
    static Scene& ActiveScene() { return SceneManager::Current().ActiveScene(); }
    template <typename T>
    static T* FindObjectOfType(bool includeInactive = false) {
        return SceneManager::Current().FindObjectOfType<T>(includeInactive);
    }
};

}  // namespace engine
