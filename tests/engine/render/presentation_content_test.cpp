/*
 * Writes small JSON assets into a temporary project folder, loads them through a ContentLibrary
 * and checks what the resulting components hold. One test instantiates a car prefab that refers to
 * a material and an audio clip, compares its fields, then casts rays to show that the loaded
 * colliders also reach physics. The other loads an unknown mesh name and checks the wording of the
 * error. Both share one fixture, and an asset has to be written before the load that names it.
 */
#include "engine/engine_classes.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/content/content_library.h"
#include "engine/physics/physics.h"
#include "engine/physics/project_settings.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/test_world.h"
#include "support/temp_folder.h"

namespace engine::testing {
namespace {

// The immediately invoked lambda fills the registry on the first call, and later calls get the
// same object. Being a static, it outlives each fixture's library.
ClassRegistry& Classes() {
    static ClassRegistry registry = [] {
        ClassRegistry r;
        RegisterEngineClasses(r);
        return r;
    }();
    return registry;
}

// Members are initialised in declaration order: the folder must exist before root takes its path,
// and root before the library is built on it. Destruction runs backwards, so the library goes
// before the world and the folder goes last.
class PresentationContent : public ::testing::Test {
protected:
    PresentationContent() { std::filesystem::create_directories(root / "Resources"); }

    void Write(const std::string& relative, std::string_view text) { folder.Write(relative, text); }

    siren::testing::TempFolder folder{"siren-presentation"};
    const std::filesystem::path root = folder.Path();
    TestWorld world;
    ContentLibrary library{root, Classes()};
};

TEST_F(PresentationContent, EveryClassLoadsItsFields) {
    // "Cars" has index 2, matching the prefab's "layer": 2. The empty entry before it shows that
    // an unnamed layer still takes up an index.
    Write("Resources/Settings/Project.json",
          R"({"class": "ProjectSettings", "fields": {"Layers": ["Default", "", "Cars"]}})");
    Write("Resources/Materials/Red.json",
          R"({"class": "Material", "fields": {"Color": "#FF0000"}})");
    // The smallest WAV the loader takes: 8 kHz mono 8-bit, no samples.
    Write("Sounds/siren.wav", std::string("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0"
                                          "\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\0\0\0\0",
                                          44));
    // File is given from the project root, while asset ids such as "Sounds/Siren" start below
    // Resources and drop the .json. The WAV above passes its length of 44 explicitly because its
    // bytes contain zeros, at which a plain C string would end.
    Write("Resources/Sounds/Siren.json",
          R"({"class": "AudioClip", "fields": {"File": "Sounds/siren.wav", "Length": 1.5}})");
    Write("Resources/Prefabs/Car.json", R"({"object": {
      "name": "Car", "layer": 2,
      "components": [
        {"class": "BoxCollider", "fields": {"Center": [0, 0.5, 0], "Size": [2, 1, 4]}},
        {"class": "MeshRenderer", "fields": {"Mesh": "Cylinder", "Materials": ["Materials/Red", null]}},
        {"class": "AudioSource", "fields": {"Clip": "Sounds/Siren", "Volume": 0.25, "Pitch": 2,
                                            "Loop": true, "PlayOnAwake": true}},
        {"class": "ParticleSystem", "fields": {"Loop": true, "Duration": 3, "BurstCount": 40,
                                               "ScreenSpace": true, "PlayOnAwake": true,
           "EmissionRate": 12.5, "Lifetime": [0.5, 2], "Speed": [1, 3], "StartSize": 4,
           "EndSize": 0, "StartColor": "#FFD700", "EndColor": "#FFD70000", "Gravity": [0, -9.8, 0],
           "Shape": "Cone", "Radius": 0.5, "Angle": 15, "MaxParticles": 64, "Seed": 7}}
      ],
      "children": [
        {"name": "Camera", "transform": {"position": [0, 10, -10], "rotation": [45, 0, 0]},
         "components": [{"class": "Camera", "fields": {"IsMain": true, "Orthographic": true,
           "FieldOfView": 40, "OrthographicSize": 7, "NearClipPlane": 1, "FarClipPlane": 80}}]},
        {"name": "Zone", "components": [
          {"class": "SphereCollider", "fields": {"IsTrigger": true, "Center": [0, 0, 1], "Radius": 3}}]},
        {"name": "Route", "components": [{"class": "LineRenderer", "fields": {
          "Points": [[0, 0, 0], [1, 0, 1]], "Width": 0.5, "Color": [0, 0, 1], "UseWorldSpace": false}}]}
      ]
    }})");

    auto* settings = library.Load<ProjectSettings>("Settings/Project");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(LayerMask::NameToLayer(*settings, "Cars"), 2);

    const Template* tpl = library.LoadTemplate("Prefabs/Car");
    ASSERT_NE(tpl, nullptr);
    GameObject& car = tpl->Instantiate();

    auto* box = car.GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Center(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(box->Size(), Vector3(2, 1, 4));
    EXPECT_FALSE(box->IsTrigger);

    auto* mesh = car.GetComponent<MeshRenderer>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Mesh, PrimitiveMesh::Cylinder);
    // The null entry keeps its slot, so the list has two elements and the second is empty.
    ASSERT_EQ(mesh->Materials.size(), 2u);
    // Comparing pointers shows that the prefab's reference and a direct load yield one shared
    // Material, not two equal copies.
    EXPECT_EQ(mesh->Materials[0], library.Load<Material>("Materials/Red"));
    EXPECT_EQ(mesh->Materials[0]->Color, Color(1, 0, 0));
    EXPECT_EQ(mesh->Materials[1], nullptr);

    auto* audio = car.GetComponent<AudioSource>();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->Clip, nullptr);
    EXPECT_EQ(audio->Clip->File, "Sounds/siren.wav");
    EXPECT_EQ(audio->Clip->Length, 1.5f);
    EXPECT_EQ(audio->Volume(), 0.25f);
    EXPECT_EQ(audio->Pitch(), 2);
    EXPECT_TRUE(audio->Loop);
    EXPECT_TRUE(audio->IsPlaying()) << "played on awake";

    auto* particles = car.GetComponent<ParticleSystem>();
    ASSERT_NE(particles, nullptr);
    EXPECT_TRUE(particles->Loop);
    EXPECT_EQ(particles->Duration, 3);
    EXPECT_EQ(particles->BurstCount, 40);
    EXPECT_TRUE(particles->ScreenSpace);
    EXPECT_TRUE(particles->IsPlaying());
    EXPECT_EQ(particles->EmissionRate, 12.5f);
    EXPECT_EQ(particles->Lifetime, Vector2(0.5f, 2));
    EXPECT_EQ(particles->Speed, Vector2(1, 3));
    EXPECT_EQ(particles->StartSize, 4);
    EXPECT_EQ(particles->EndSize, 0);
    EXPECT_EQ(particles->EndColor.a, 0);
    EXPECT_EQ(particles->Gravity, Vector3(0, -9.8f, 0));
    EXPECT_EQ(particles->Shape, ParticleShape::Cone);
    EXPECT_EQ(particles->Radius, 0.5f);
    EXPECT_EQ(particles->Angle, 15);
    EXPECT_EQ(particles->MaxParticles, 64);
    EXPECT_EQ(particles->Seed, 7u);
    // No frame has run since Instantiate, so EmissionRate has added nothing and the count is the
    // burst alone: 40, below the limit of 64.
    EXPECT_EQ(particles->Particles().size(), 40u) << "the burst of the play on awake";

    auto* camera = car.GetComponentInChildren<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->IsMain);
    EXPECT_TRUE(camera->Orthographic());
    EXPECT_EQ(camera->FieldOfView(), 40);
    EXPECT_EQ(camera->OrthographicSize(), 7);
    EXPECT_EQ(camera->NearClipPlane(), 1);
    EXPECT_EQ(camera->FarClipPlane(), 80);
    EXPECT_EQ(Camera::Main(), camera);

    auto* zone = car.FindChild("Zone")->GetComponent<SphereCollider>();
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->IsTrigger);
    EXPECT_EQ(zone->Center(), Vector3(0, 0, 1));
    EXPECT_EQ(zone->Radius(), 3);

    auto* line = car.FindChild("Route")->GetComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Points.size(), 2u);
    EXPECT_EQ(line->Points[1], Vector3(1, 0, 1));
    EXPECT_EQ(line->Width, 0.5f);
    EXPECT_EQ(line->Color, Color(0, 0, 1));
    EXPECT_FALSE(line->UseWorldSpace);

    // The loaded shapes are the ones ray casts see: the box's centre and size from the file.
    RaycastHit hit;
    // The mask matters here: at z = 0 the Zone sphere, centred on z = 1 with radius 3, reaches up
    // to sqrt(9 - 1), about 2.83, and would be met first. Limited to Cars, the ray goes on to the
    // top of the box at 0.5 + 1 / 2 = 1.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 0}, Vector3::Down()),
                                 LayerMask::GetMask(*settings, {"Cars"}), hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 1, 1e-5f);
    // At z = 1 the ray runs through the sphere's centre and meets its top at y = 3, above the box.
    // Zone is a trigger, so this also pins that ray casts report triggers.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 1}, Vector3::Down()), LayerMask::kEverything, hit));
    EXPECT_EQ(hit.collider, zone);
    EXPECT_NEAR(hit.point.y, 3, 1e-5f);
}

TEST_F(PresentationContent, ABadValueNamesTheField) {
    // The component sits on the second line of the raw string, which is where the ":2" in the
    // expected message comes from.
    Write("Resources/Bad.json", R"({"object": {"name": "Car", "components": [
      {"class": "MeshRenderer", "fields": {"Mesh": "Sphere"}}]}})");
    try {
        library.LoadTemplate("Bad");
        // Reached when the load does not throw; without it the test would pass with nothing
        // checked.
        ADD_FAILURE() << "loaded an unknown mesh";
    } catch (const ContentError& e) {
        EXPECT_STREQ(e.what(),
                     "Resources/Bad.json:2: object 'Car', component MeshRenderer, field Mesh: "
                     "unknown name 'Sphere' (expected one of: Box, Plane, Cylinder, Wedge)");
    }
}

}  // namespace
}  // namespace engine::testing
