#pragma once

#include <functional>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "framework/services/coroutine_runner.h"

namespace kelvo {

class ISceneLoader {
public:
    virtual ~ISceneLoader() = default;
    // Replaces every loaded scene but what is kept across loads; `onComplete` may be empty.
    virtual void LoadSceneAsync(const std::string& name, std::function<void()> onComplete) = 0;
    // Loads next to the loaded scenes.
    virtual void LoadAdditiveSceneAsync(const std::string& name,
                                        std::function<void()> onComplete) = 0;
};

// Loads on the process-wide runner, so a load outlives the scene that asked for it. A scene
// that is missing or fails to build ends the start (Engine::StopWithError, naming the scene
// and the fault); `onComplete` then never runs.
class SceneLoader : public ISceneLoader, public IService {
public:
    explicit SceneLoader(ICoroutineRunner* coroutineRunner)
        : _coroutineRunner(RequireDependency(coroutineRunner, "SceneLoader", "ICoroutineRunner")) {}
    using Constructors = kelvo::Constructors<Ctor<ICoroutineRunner>>;

    void LoadSceneAsync(const std::string& name, std::function<void()> onComplete) override;
    void LoadAdditiveSceneAsync(const std::string& name, std::function<void()> onComplete) override;
    void Remove() override {}

private:
    void Start(const std::string& name, engine::LoadSceneMode mode,
               std::function<void()> onComplete);
    ICoroutineRunner* _coroutineRunner;
};

}  // namespace kelvo
