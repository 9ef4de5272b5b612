/*
 * Drives one car per case through a trigger zone and checks that enter and exit events are raised
 * for layers in the zone's mask and for no other layer tried. Handlers write to a shared list that
 * is cleared before each case, so both the number and the order of events are compared.
 */
#include "framework/components/layer_trigger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/test_world.h"

namespace kelvo {
namespace {

using ::testing::ElementsAreArray;

// A trigger zone hearing layers 3 and 31, and cars on other layers driving through it.
TEST(LayerTriggerZone, ReportsOnlyCollidersOfItsLayersBothWays) {
    engine::testing::TestWorld world;
    auto& zoneObject = engine::GameObject::Create("Zone");
    zoneObject.AddComponent<engine::SphereCollider>().IsTrigger = true;
    // Bit n stands for layer n. Layer 31 uses the sign bit of an int, so the mask is built
    // unsigned and then cast, giving a negative number. A filter that tested for a positive result
    // would lose that layer.
    auto& zone = zoneObject.AddComponent<LayerTrigger>(static_cast<int>(1u << 3 | 1u << 31));
    std::vector<std::string> heard;
    zone.TriggerEnter.Add([&](engine::Collider& c) { heard.push_back("enter " + c.Name()); });
    zone.TriggerExit.Add([&](engine::Collider& c) { heard.push_back("exit " + c.Name()); });

    struct Case {
        int layer;
        bool heard;
    };
    // Layers 2, 4 and 30 sit right beside the chosen ones and would expose a shift that is off by
    // one.
    const Case cases[] = {{3, true}, {0, false}, {4, false}, {2, false}, {31, true}, {30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        heard.clear();
        auto& car = engine::GameObject::Create("Car" + std::to_string(c.layer));
        car.SetLayer(c.layer);
        // Starts outside, moves to the centre and leaves on the far side, with a frame after each
        // position so the overlap is noticed both beginning and ending.
        car.GetTransform().SetPosition({5, 0, 0});
        car.AddComponent<engine::BoxCollider>();
        world.RunFrames(1);
        car.GetTransform().SetPosition({0, 0, 0});
        world.RunFrames(1);
        car.GetTransform().SetPosition({-5, 0, 0});
        world.RunFrames(1);
        const std::string name = car.Name();
        if (c.heard) {
            EXPECT_THAT(heard, ElementsAreArray({"enter " + name, "exit " + name}));
        } else {
            EXPECT_TRUE(heard.empty());
        }
        engine::GameObject::Destroy(car);
        world.RunFrames(1);
    }
}

}  // namespace
}  // namespace kelvo
