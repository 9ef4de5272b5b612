/*
 * Checks which components receive dependencies when an injector component goes through the
 * container, and when a factory copies a template that carries such an injector. Worker counts its
 * injections and keeps the Audio it was given, so a test can compare that pointer with the
 * container's single instance. The Injector fixture supplies the world and the container; Factory
 * adds a content library over a temporary folder and writes its templates there.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/content_library.h"
#include "engine/test_world.h"
#include "framework/injection/mono_dependency_injector.h"
#include "framework/injection/mono_factory.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

class Audio : public IService {
public:
    void Remove() override {}
};

class Worker : public engine::Component, public IInjectable {
public:
    void Construct(Audio* audio) {
        ++injected;
        _audio = audio;
    }
    KELVO_CONSTRUCT_METHOD(Construct)
    int injected = 0;
    Audio* _audio = nullptr;
};

class Injector : public ::testing::Test {
protected:
    Injector() { container.RegisterSingle<Audio, Audio>(); }
    Worker& MakeWorker(const char* name) {
        return engine::GameObject::Create(name).AddComponent<Worker>();
    }
    engine::testing::TestWorld world;
    DependencyContainer container;
};

TEST_F(Injector, InjectsItsListSkippingGoneAndInactiveEntriesUnlessAsked) {
    Worker& active = MakeWorker("active");
    Worker& sleeping = MakeWorker("sleeping");
    sleeping.GetGameObject().SetActive(false);
    Worker& gone = MakeWorker("gone");
    engine::GameObject::Destroy(gone.GetGameObject());
    // The list is filled after Destroy but before the frame runs, so its last entry refers to an
    // object that then disappears. It covers a reference that went dead, while nullptr covers one
    // that was never set.
    std::vector<engine::Ref<engine::Component>> list = {&active, nullptr, &sleeping, &gone};
    world.RunFrames(1);

    auto& injector = engine::GameObject::Create("injector").AddComponent<MonoDependencyInjector>();
    injector.ObjectsToConstruct = list;
    container.Inject(injector);
    EXPECT_EQ(active.injected, 1);
    EXPECT_EQ(active._audio, container.Single<Audio>());
    EXPECT_EQ(sleeping.injected, 0);

    injector.ConstructDisabled = true;
    // Injecting again is not a no-op: active goes from 1 to 2, while sleeping gets its first call.
    container.Inject(injector);
    EXPECT_EQ(active.injected, 2);
    EXPECT_EQ(sleeping.injected, 1);
}

// Copies made by the factory are injected through their first active injector.
class Factory : public Injector {
protected:
    Factory() : library(folder.Path(), Classes()) {
        // The library is built before these files exist, so a template has to be found when
        // LoadTemplate asks for it. The injector sits on a child and reaches the parent's Worker
        // through the id.
        Write("Resources/Prefabs/Patrol.json", R"({"object": {"name": "Patrol",
            "components": [{"class": "Worker", "id": "worker"}],
            "children": [{"name": "Wiring", "components": [
              {"class": "MonoDependencyInjector", "fields": {"ObjectsToConstruct": [{"ref": "worker"}]}}]}]}})");
        Write("Resources/Prefabs/Sleepy.json", R"({"object": {"name": "Sleepy",
            "components": [{"class": "Worker", "id": "worker"}],
            "children": [{"name": "Wiring", "active": false, "components": [
              {"class": "MonoDependencyInjector", "fields": {"ObjectsToConstruct": [{"ref": "worker"}]}}]}]}})");
    }
    static engine::ClassRegistry& Classes() {
        static engine::ClassRegistry registry = [] {
            engine::ClassRegistry r;
            r.AddComponent<Worker>("Worker");
            r.AddComponent<MonoDependencyInjector>("MonoDependencyInjector");
            return r;
        }();
        return registry;
    }
    void Write(const std::string& relative, std::string_view text) { folder.Write(relative, text); }
    engine::TemplateRef<Worker> Prefab(const char* path) {
        return engine::TemplateRef<Worker>(library.LoadTemplate(path));
    }

    // Members are initialized in declaration order and library takes folder's path, so folder must
    // stay above it.
    siren::testing::TempFolder folder{"siren-factory"};
    const std::filesystem::path root = folder.Path();
    engine::ContentLibrary library;
    MonoFactory factory{&container};
};

TEST_F(Factory, InjectsACopyThroughItsActiveInjectorOnly) {
    Worker& patrol = factory.Instantiate(Prefab("Prefabs/Patrol"));
    EXPECT_EQ(patrol.injected, 1);
    EXPECT_EQ(patrol._audio, container.Single<Audio>());

    // The Worker's own object is active here; only the child holding the injector is not, and that
    // alone prevents the injection.
    Worker& sleepy = factory.Instantiate(Prefab("Prefabs/Sleepy"), engine::Vector3(1, 2, 3),
                                         engine::Quaternion::Identity());
    EXPECT_EQ(sleepy.injected, 0) << "the injector sits on an inactive child";
    EXPECT_EQ(sleepy.GetTransform().Position(), engine::Vector3(1, 2, 3));
}

}  // namespace
}  // namespace kelvo
