/*
 * Builds the world UI canvas with its stack of full-size layers and moves elements under them.
 * Elements arrive through SetToWorldUICanvas(), which also hands them the canvas, layer and target
 * that their own position updates read. A spawner component asks the service for one element and
 * destroys it at its own end.
 */
#include "framework/services/world_ui_service.h"

#include <stdexcept>
#include <string>

#include "engine/scene/game_object.h"
#include "framework/services/resource_provider.h"
#include "framework/services/screen_point.h"

namespace kelvo {

void IWorldUIService::CheckOrder(int order) {
    if (order < 0 || order >= _orderCount) {
        throw std::out_of_range("world UI order " + std::to_string(order) +
                                " is not a layer: there are layers 0 to " +
                                std::to_string(_orderCount - 1));
    }
}

WorldUIService::WorldUIService(IMonoFactory* monoFactory, IResourceProvider* resourceProvider)
    : _monoFactory(RequireDependency(monoFactory, "WorldUIService", "IMonoFactory")) {
    // Needed only while constructing, so it is checked but not stored.
    RequireDependency(resourceProvider, "WorldUIService", "IResourceProvider");
    engine::Canvas& canvas = resourceProvider->LoadInstance<engine::Canvas>(WorldUICanvasPath);
    _canvas = &canvas;
    _orderList.reserve(_orderCount);
    for (int i = 0; i < _orderCount; ++i) {
        engine::GameObject& layer =
            engine::GameObject::Create("Order " + std::to_string(i), &canvas.GetGameObject());
        // Each layer covers the whole canvas, so what it holds is placed as on the canvas.
        auto& rect = layer.AddComponent<engine::RectTransform>();
        // Anchors at opposite corners with no size delta make the layer follow the canvas's size.
        rect.SetAnchors(engine::Vector2::Zero(), engine::Vector2::One());
        rect.SetSizeDelta(engine::Vector2::Zero());
        rect.SetAnchoredPosition(engine::Vector2::Zero());
        layer.GetTransform().SetLocalScale(engine::Vector3::One());
        _orderList.emplace_back(&rect);
    }
}

engine::RectTransform& WorldUIService::Layer(int order) const {
    CheckOrder(order);
    return *_orderList[static_cast<std::size_t>(order)];
}

void WorldUIService::SetToWorldUICanvas(WorldUI& worldUi, engine::Transform* target, int order) {
    // Looked up first, so a bad order throws before the element is changed.
    engine::RectTransform& layer = Layer(order);
    engine::GameObject& object = worldUi.GetGameObject();
    auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect)
        rect = &object.AddComponent<engine::RectTransform>();
    // Read before the new parent changes the element's coordinates, then used to put it back at
    // the same screen point.
    const engine::Vector2 onScreen = ScreenPointOf(*rect);
    object.SetParent(&layer.GetGameObject(), true);
    PlaceAtScreenPoint(*rect, onScreen);
    worldUi.Canvas = _canvas;
    // Lets WorldUI::PlaceAt() use the canvas rectangle directly while this layer is still the
    // parent.
    worldUi._layer = &layer.GetGameObject();
    worldUi.WorldTarget = target;
}

IMonoFactory& WorldUIService::MonoFactory() {
    return *_monoFactory;
}

void WorldUISpawner::Construct(IWorldUIService* worldUIService) {
    if (!worldUIService)
        throw engine::MissingReferenceError("no world UI service is registered");
    WorldUI = &worldUIService->CreateWorldUI(Prefab, &GetTransform(), Order);
}

void WorldUISpawner::OnDestroy() {
    // The element hangs under a canvas layer, not under the spawner, so it has to be destroyed
    // explicitly. The type is qualified because the member WorldUI hides its name.
    if (kelvo::WorldUI* made = WorldUI.Get())
        engine::GameObject::Destroy(made->GetGameObject());
}

}  // namespace kelvo
