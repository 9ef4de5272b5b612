/*
 * Runs ResourceProvider against JSON files in a temporary folder. The fixture writes the files and
 * makes a ContentLibrary over that folder the current one, and the tests compare what the provider
 * returns with what the library holds.
 */
#include "framework/services/resource_provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/test_world.h"
#include "support/temp_folder.h"

namespace kelvo {
namespace {

class StateA : public engine::Asset {};
class StateB : public engine::Asset {};
class Marker : public engine::Component {};

class Resources : public ::testing::Test {
protected:
    Resources() : library(folder.Path(), Classes()) {
        Write("Resources/States/A.json", R"({"class": "StateA"})");
        Write("Resources/States/B.json", R"({"class": "StateB"})");
        Write("Resources/Twice/A1.json", R"({"class": "StateA"})");
        Write("Resources/Twice/A2.json", R"({"class": "StateA"})");
        Write("Resources/Prefabs/Mark.json",
              R"({"object": {"name": "Mark", "components": [{"class": "Marker"}]}})");
        engine::ContentLibrary::SetCurrent(&library);
    }
    // The current library is global and outlasts the fixture, so it is cleared while the member it
    // points to still exists.
    ~Resources() override { engine::ContentLibrary::SetCurrent(nullptr); }
    static engine::ClassRegistry& Classes() {
        // Built once, on the first call, and shared by the fixture's tests.
        static engine::ClassRegistry registry = [] {
            engine::ClassRegistry r;
            r.AddAsset<StateA>("StateA");
            r.AddAsset<StateB>("StateB");
            r.AddComponent<Marker>("Marker");
            return r;
        }();
        return registry;
    }
    void Write(const std::string& relative, std::string_view text) { folder.Write(relative, text); }

    engine::testing::TestWorld world;
    // Declared before root and library, because members are initialised in declaration order and
    // both read folder.Path().
    siren::testing::TempFolder folder{"siren-resources"};
    const std::filesystem::path root = folder.Path();
    engine::ContentLibrary library;
    ResourceProvider resources;
};

TEST_F(Resources, LoadsAssetsTemplatesListsAndCopies) {
    EXPECT_EQ(resources.Load<StateA>("States/A"), library.Load<StateA>("States/A"));
    EXPECT_EQ(resources.Load<StateA>("States/Missing"), nullptr);
    EXPECT_TRUE(resources.Load<Marker>("Prefabs/Mark"));
    EXPECT_FALSE(resources.Load<Marker>("Prefabs/Missing"));
    // A.json and B.json hold different classes, so only a request for their common base finds
    // both.
    EXPECT_EQ(resources.LoadList<engine::Asset>("States").size(), 2u);
    EXPECT_TRUE(resources.LoadList<StateA>("Nowhere").empty());

    // The prefab file gives no position, so (0, 3, 0) can only come from this argument.
    Marker& copy = resources.LoadInstance<Marker>("Prefabs/Mark", engine::Vector3(0, 3, 0),
                                                  engine::Quaternion::Identity());
    EXPECT_EQ(copy.GetTransform().Position(), engine::Vector3(0, 3, 0));
    EXPECT_THROW(resources.LoadInstance<Marker>("Prefabs/Missing"), engine::ContentError);
}

TEST_F(Resources, ATypeDictionaryRefusesTwoAssetsOfOneClass) {
    const auto byClass = resources.LoadTypeDictionary<engine::Asset>("States");
    EXPECT_EQ(byClass.size(), 2u);
    EXPECT_EQ(byClass.at(typeid(StateB)), library.Load<StateB>("States/B"));
    // Both files in Twice are StateA and would need the same key, so the call throws instead of
    // keeping one of them.
    EXPECT_THROW(resources.LoadTypeDictionary<engine::Asset>("Twice"), engine::ContentError);
}

}  // namespace
}  // namespace kelvo
