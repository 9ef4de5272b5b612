#pragma once

#include <concepts>
#include <string_view>
#include <vector>

#include "engine/content/fields.h"
#include "engine/content/template.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/container/reflection.h"
#include "framework/container/service.h"
#include "framework/injection/mono_factory.h"
#include "framework/services/world_ui.h"

namespace kelvo {

class IResourceProvider;

// The one canvas that world UI elements live on, in eight drawing layers: an element under
// layer 7 draws over one under layer 0, whatever order they were made in.
class IWorldUIService {
public:
    static constexpr int _orderCount = 8;

    virtual ~IWorldUIService() = default;

    virtual engine::Canvas& Canvas() const = 0;

    // A copy of `prefab` made and injected through the object factory, then placed as
    // SetToWorldUICanvas places it. `order` outside 0 to 7 is an error, and then nothing is
    // made.
    template <std::derived_from<WorldUI> T>
    T& CreateWorldUI(const engine::TemplateRef<T>& prefab, engine::Transform* target, int order) {
        CheckOrder(order);
        T& made = MonoFactory().Instantiate(prefab);
        SetToWorldUICanvas(made, target, order);
        return made;
    }

    // Moves the element under layer `order`, keeping where it is on the screen until its next
    // position update places it over `target` (empty: it stays put).
    virtual void SetToWorldUICanvas(WorldUI& worldUi, engine::Transform* target, int order) = 0;

protected:
    virtual IMonoFactory& MonoFactory() = 0;
    // Throws std::out_of_range naming the order.
    static void CheckOrder(int order);
};

class WorldUIService : public IWorldUIService, public IService {
public:
    static constexpr std::string_view WorldUICanvasPath = "WorldUICanvas";

    // Copies the canvas template and makes its layers.
    WorldUIService(IMonoFactory* monoFactory, IResourceProvider* resourceProvider);
    using Constructors = kelvo::Constructors<Ctor<IMonoFactory, IResourceProvider>>;

    engine::Canvas& Canvas() const override { return *_canvas; }
    void SetToWorldUICanvas(WorldUI& worldUi, engine::Transform* target, int order) override;
    // The layer objects, index 0 to 7.
    engine::RectTransform& Layer(int order) const;
    void Remove() override {}

protected:
    IMonoFactory& MonoFactory() override;

private:
    engine::Ref<engine::Canvas> _canvas;
    std::vector<engine::Ref<engine::RectTransform>> _orderList;
    IMonoFactory* _monoFactory;
};

// Gives its own object a world UI element made from Prefab, which goes when the spawner goes.
class WorldUISpawner : public engine::Component, public IInjectable {
public:
    engine::TemplateRef<kelvo::WorldUI> Prefab;
    int Order = 2;
    // What it made, or empty.
    engine::Ref<kelvo::WorldUI> WorldUI;

    void Construct(IWorldUIService* worldUIService);
    KELVO_CONSTRUCT_METHOD(Construct)

    static void DeclareFields(auto& f) {
        f.Add("Prefab", &WorldUISpawner::Prefab).Add("Order", &WorldUISpawner::Order);
    }

protected:
    void OnDestroy() override;
};

}  // namespace kelvo
