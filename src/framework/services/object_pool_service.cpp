#include "framework/services/object_pool_service.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/content_error.h"
#include "framework/services/resource_provider.h"

namespace kelvo {

PooledObject& ObjectPoolService::GetPooledObject(const ObjectPoolData* data) {
    auto found = _poolDictionary.find(data);
    if (found == _poolDictionary.end()) {
        throw std::logic_error(data ? "no object pool for '" + data->Path() + "'"
                                    : std::string("no object pool description given"));
    }
    return found->second.GetObject();
}

void ObjectPoolService::ResetPoolDictionary() {
    // Clearing the dictionary alone would leave the idle copies in the scene, since the queues
    // hold refs that own nothing.
    for (auto& [data, pool] : _poolDictionary)
        pool.ResetPool();
    _poolDictionary.clear();
}

void ObjectPoolService::LoadPools() {
    // Every description is read (and its template and size checked) before any copy is made:
    // a broken one stops the load with nothing half built.
    const std::vector<ObjectPoolData*> descriptions =
        _resourceProvider->LoadList<ObjectPoolData>(_poolDataPath);
    for (const ObjectPoolData* data : descriptions) {
        _poolDictionary.insert_or_assign(
            data, ObjectPool(data->Prefab, data->StartSize,
                             data->InjectDependencies ? _dependencyContainer : nullptr));
    }
}

}  // namespace kelvo
