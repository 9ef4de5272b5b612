/*
 * Registers the pool service and loads its pools at boot, keeping the game pointer so that
 * destruction can undo both through the same container.
 */
#include "framework/boot/bi_register_object_pool_service.h"

#include "framework/boot/game.h"
#include "framework/container/dependency_container.h"
#include "framework/services/object_pool_service.h"

namespace kelvo {

engine::Task BI_RegisterObjectPoolService::Execute(IGame* game) {
    _game = game;
    IDependencyContainer* container = game->DependencyContainer();
    container->RegisterSingle<IObjectPoolService, ObjectPoolService>();
    container->Single<IObjectPoolService>()->LoadPools();
    return engine::Task::Completed();
}

void BI_RegisterObjectPoolService::OnDestroy() {
    // Null when Execute never ran, so there is nothing to undo.
    if (!_game)
        return;
    IDependencyContainer* container = _game->DependencyContainer();
    // The pools are reset first, while the service can still be looked up.
    if (auto* pools = container->Single<IObjectPoolService>())
        pools->ResetPoolDictionary();
    container->RemoveSingle<IObjectPoolService>();
}

}  // namespace kelvo
