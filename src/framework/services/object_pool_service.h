#pragma once

#include <string_view>
#include <unordered_map>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/content/template.h"
#include "framework/container/dependency_container.h"
#include "framework/container/service.h"
#include "framework/services/object_pool.h"
#include "framework/services/resource_provider.h"

namespace kelvo {

// Describes one pool of the scene's pool service.
class ObjectPoolData : public engine::Asset {
public:
    engine::TemplateRef<PooledObject> Prefab;
    int StartSize = 0;
    // Copies are injected through the MonoDependencyInjector on their root object.
    bool InjectDependencies = false;

    // Copies made up front, when the pools load.
    static constexpr engine::FieldRule kStartSize = engine::Between(0, 10000);

    static void DeclareFields(auto& f) {
        f.Add("Prefab", &ObjectPoolData::Prefab, engine::Required)
            .Add("StartSize", &ObjectPoolData::StartSize, kStartSize)
            .Add("InjectDependencies", &ObjectPoolData::InjectDependencies);
    }
};

class IObjectPoolService {
public:
    virtual ~IObjectPoolService() = default;
    // An object of the pool built for `data`; a description without a pool is an error.
    virtual PooledObject& GetPooledObject(const ObjectPoolData* data) = 0;
    // Destroys every pool's idle objects, then forgets the pools. Objects that are out keep
    // their pool and can still be released into it.
    virtual void ResetPoolDictionary() = 0;
    // One pool per description under "ScriptableObjects/ObjectPoolData", filled to its start
    // size at the scene root.
    virtual void LoadPools() = 0;
};

// The scene's pools, keyed by their description asset.
class ObjectPoolService : public IObjectPoolService, public IService {
public:
    ObjectPoolService(IResourceProvider* resourceProvider,
                      IDependencyContainer* dependencyContainer)
        : _resourceProvider(
              RequireDependency(resourceProvider, "ObjectPoolService", "IResourceProvider")),
          _dependencyContainer(RequireDependency(dependencyContainer, "ObjectPoolService",
                                                 "IDependencyContainer")) {}
    using Constructors = kelvo::Constructors<Ctor<IResourceProvider, IDependencyContainer>>;

    PooledObject& GetPooledObject(const ObjectPoolData* data) override;
    void ResetPoolDictionary() override;
    void LoadPools() override;
    void Remove() override {}

private:
    static constexpr std::string_view _poolDataPath = "ScriptableObjects/ObjectPoolData";

    IResourceProvider* _resourceProvider;
    IDependencyContainer* _dependencyContainer;
    std::unordered_map<const ObjectPoolData*, ObjectPool> _poolDictionary;
};

}  // namespace kelvo
