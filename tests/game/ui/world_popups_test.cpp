/*
 * Tests the popups that float over the city, from two plain helpers for placement and stars up to
 * real taps on popups built from content. The fixture loads merged content, starts an engine with
 * scripted input and wires a popup factory to real progress and counting audio, with null for
 * services the tests do without. A typical test sets money or a timer, makes a popup, runs frames,
 * taps, then reads back texts, sprites, money and sounds. Showing, hiding and taps take effect as
 * the engine advances, not at the call.
 */
#include "game/ui/world/world_popups.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/engine.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/prefs/key_value_store.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "framework/container/dependency_container.h"
#include "framework/injection/mono_factory.h"
#include "framework/services/audio_player.h"
#include "framework/services/resource_provider.h"
#include "framework/services/touch_input_service.h"
#include "framework/services/world_ui_service.h"
#include "game/city/district.h"
#include "game/city/police_station.h"
#include "game/data/progress_service.h"
#include "game/economy/booster.h"
#include "game/ui/popups/open_police_station_popup.h"
#include "game/ui/popups/popup_factory.h"
#include "game/ui/world/world_ui_factory.h"
#include "support/app_classes.h"
#include "support/city_taps.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

using siren::testing::TapCounter;

TEST(WorldPopupOffset, BelowATargetInTheUpperHalfAboveOneInTheLowerHalf) {
    struct Case {
        float y;
        int height;
        float offset;
    };
    // The exact middle counts as the lower half: 960 of 1920 gives 400, while 960.5 already gives
    // -350. The odd height 1081 has its middle at 540.5, so 540 and 541 fall on different sides.
    // Points below the screen, such as -20, count as low.
    const Case cases[] = {
        {540, 1081, 400}, {541, 1081, -350}, {0, 1081, 400},     {1080, 1081, -350},
        {960, 1920, 400}, {961, 1920, -350}, {960.5f, 1920, -350}, {-20, 1920, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "y " << c.y << " of " << c.height);
        EXPECT_EQ(WorldPopupOffsetY(c.y, c.height), c.offset);
    }
}

TEST(StarLines, StarKCountedAcrossLinesShowsExactlyWhenBelowTheCount) {
    struct Case {
        int count;
        std::vector<std::vector<bool>> shown;
    };
    // With k counted from 0, a count of 7 fills two lines of three and lights only k = 6 in the
    // third. The same stars serve all cases in turn, so 0 after 7 checks that they go off again,
    // and 12 checks a count beyond the nine there are.
    const Case cases[] = {
        {7, {{true, true, true}, {true, true, true}, {true, false, false}}},
        {0, {{false, false, false}, {false, false, false}, {false, false, false}}},
        {3, {{true, true, true}, {false, false, false}, {false, false, false}}},
        {9, {{true, true, true}, {true, true, true}, {true, true, true}}},
        {12, {{true, true, true}, {true, true, true}, {true, true, true}}},
    };
    // Declared before the lines, so the engine is there when the stars are created and is
    // destroyed after the references to them.
    engine::Engine engine;
    std::vector<StarsLine> lines(3);
    for (StarsLine& line : lines) {
        for (int k = 0; k < 3; ++k)
            line.Stars.emplace_back(&GameObject::Create("Star"));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        ShowStars(lines, c.count);
        std::vector<std::vector<bool>> shown;
        for (const StarsLine& line : lines) {
            shown.emplace_back();
            for (const auto& star : line.Stars)
                shown.back().push_back(star->ActiveSelf());
        }
        EXPECT_EQ(shown, c.shown);
    }
}

// The shipped world popups over a station and a district of tests/data/world_popups (a Swat
// station whose upgrades cost 100 x 2^level; a district that costs 500), on the shipped world
// UI canvas, with a camera looking down +z and a touch surface for the city.
class WorldPopups : public ::testing::Test {
protected:
    // The shipped content with the test's templates laid over it, copied once per process.
    static const std::filesystem::path& Content() {
        // Function statics are initialised once and in order, so the folder exists before the
        // lambda fills it. Later tests share the result and must leave it unchanged.
        static const siren::testing::TempFolder folder{"siren-world-popups"};
        static const bool copied = [] {
            namespace fs = std::filesystem;
            // The second copy runs over the first: a test template with the same path as a shipped
            // file replaces it. Without overwrite_existing the copy would fail on the existing
            // file.
            const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
            fs::copy(SIREN_ASSETS_DIR, folder.Path(), options);
            fs::copy(std::string(SIREN_TEST_DATA_DIR) + "/world_popups", folder.Path(), options);
            return true;
        }();
        (void)copied;
        return folder.Path();
    }

    // The library becomes current before the engine starts and content is loaded. The store
    // already exists, since its member initialiser runs before this body. The services and the
    // factory take plain pointers to one another, so each is built after what it points to.
    WorldPopups() {
        library = std::make_unique<engine::ContentLibrary>(Content(), siren::testing::AppClasses());
        engine::ContentLibrary::SetCurrent(library.get());
        engine = std::make_unique<engine::Engine>();
        input = std::make_unique<engine::ScriptedInput>(*engine);

        camera = &siren::testing::AddCameraAndTouch();

        progress = std::make_unique<ProgressService>(nullptr, *store);
        monoFactory = std::make_unique<kelvo::MonoFactory>(&container);
        worldUI = std::make_unique<kelvo::WorldUIService>(monoFactory.get(), &resources);
        factory = std::make_unique<WorldUIFactory>(worldUI.get(), &resources, progress.get(),
                                                   nullptr, nullptr, nullptr, nullptr, &sounds);
    }
    // The factory and the input go first, then the engine with its objects, while the progress,
    // the sounds and the world UI service are still alive; those go with the members after this
    // body. The current library is cleared before the library itself is destroyed.
    ~WorldPopups() override {
        factory.reset();
        input.reset();
        engine.reset();
        engine::ContentLibrary::SetCurrent(nullptr);
    }

    // A station whose popup is made and shown, the station at this screen point.
    PoliceStation& Station(Vector2 screen = {540, 700}) {
        PoliceStation& station =
            resources.Load<PoliceStation>("Prefabs/TestStation").Instantiate();
        station.GetTransform().SetPosition(camera->ScreenToWorldPoint({screen.x, screen.y, 10}));
        station.Construct(nullptr, progress.get(), factory.get(), nullptr, nullptr, &sounds);
        return station;
    }
    // Lets 0.3 s pass after Show, by when the popup has reached its full size: the placement test
    // expects a scale of exactly one right after this call.
    PoliceStationPopup& ShownPopup(PoliceStation& station) {
        PoliceStationPopup& popup = factory->CreatePoliceStationPopup(station);
        popup.Show();
        engine->Advance(0.3);
        return popup;
    }
    TapCounter& CityObjectAt(Vector2 screen) {
        return siren::testing::AddTapTarget(*camera, "House", screen, 20);
    }
    static Vector2 Centre(const engine::Component& widget) {
        return widget.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    }
    template <typename T>
    static T& Child(const engine::Component& root, const std::vector<std::string>& path) {
        // Follows the names one level at a time. The root itself is not named: {"Card", "Type"} is
        // the child Type of the root's child Card. A missing name throws, so a changed template
        // fails the test with that name instead of a null pointer.
        const GameObject* o = &root.GetGameObject();
        for (const std::string& name : path) {
            o = o->FindChild(name);
            if (!o)
                throw std::runtime_error("no child " + name);
        }
        return *o->GetComponent<T>();
    }
    void Tap(Vector2 at) {
        input->Tap(at);
        engine->RunFrames(2);
    }
    void SetMoney(double money) { progress->SetMoney(BigAmount(money)); }

    std::unique_ptr<engine::ContentLibrary> library;
    std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::ScriptedInput> input;
    engine::Camera* camera = nullptr;
    kelvo::ResourceProvider resources;
    siren::testing::CountingAudio sounds;
    std::unique_ptr<ProgressService> progress;
    kelvo::DependencyContainer container;
    std::unique_ptr<kelvo::MonoFactory> monoFactory;
    std::unique_ptr<kelvo::WorldUIService> worldUI;
    std::unique_ptr<WorldUIFactory> factory;
};

TEST_F(WorldPopups, TheStationPopupSitsOnTheSideAwayFromTheNearerScreenEdge) {
    struct Case {
        float stationY;
        float offset;
    };
    // A station at 300 is low on the screen, so its popup goes 400 above it; one at 1500 is high
    // and gets its popup 350 below.
    for (const Case& c : {Case{300, 400}, Case{1500, -350}}) {
        SCOPED_TRACE(c.stationY);
        PoliceStation& station = Station({540, c.stationY});
        PoliceStationPopup& popup = ShownPopup(station);
        EXPECT_EQ(popup.PositionOffset.y, c.offset);
        EXPECT_EQ(popup.GetTransform().LocalScale(), Vector3::One());
        GameObject::Destroy(station.GetGameObject());
        GameObject::Destroy(popup.GetGameObject());
        engine->RunFrames(1);
    }
}

TEST_F(WorldPopups, TheStationPopupShowsTheStationAndThePriceOfItsNextUpgrade) {
    struct Case {
        int level;
        double money;
        std::string cost;
        bool affordable;
    };
    // The price doubles with each level: level 4 costs 1600 and level 10 costs 102400, shown as
    // 102K. Money equal to the price is enough, so at level 0 a balance of 100 can buy and 99
    // cannot.
    const Case cases[] = {
        {0, 100, "<sprite=44> 100", true},
        {0, 99, "<sprite=44> 100", false},
        {4, 1600, "<sprite=44> 1.6K", true},
        {10, 0, "<sprite=44> 102K", false},
    };
    PoliceStation& station = Station();
    PoliceStationPopup& popup = ShownPopup(station);
    EXPECT_EQ(Child<engine::Text>(popup, {"Card", "Type"}).GetText(), "Swat police");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        station.UpgradeLevel = c.level;
        SetMoney(c.money);
        popup.UpdateLevel();
        EXPECT_EQ(Child<engine::Text>(popup, {"Card", "UpgradeButton", "Cost"}).GetText(), c.cost);
        EXPECT_EQ(popup.CanBeUpgraded(), c.affordable);
        const engine::Image& button = Child<engine::Image>(popup, {"Card", "UpgradeButton"});
        EXPECT_EQ(button.Sprite->Name(), c.affordable ? "ButtonGreen" : "ButtonGrey");
        EXPECT_EQ(Child<engine::Text>(popup, {"Card", "LevelPill", "Level"}).GetText(),
                  "LVL " + std::to_string(c.level));
    }
}

TEST_F(WorldPopups, AtTheMaximumLevelTheCostGivesWayToTheMaximumAndAPressOnlyBuzzes) {
    PoliceStation& station = Station();
    // Level and money are set before the popup is made, so it opens in its maximum state. The 1e40
    // rules out a lack of money as the reason for the refusal.
    station.UpgradeLevel = PoliceStation::GetUpgradesCount();
    station.StarsCount = 10;
    SetMoney(1e40);
    PoliceStationPopup& popup = ShownPopup(station);
    engine::Button& upgrade = *popup.UpgradeButton;
    EXPECT_EQ(Child<engine::Image>(popup, {"Card", "UpgradeButton"}).Sprite->Name(), "ButtonGrey");
    EXPECT_FALSE(Child<engine::Text>(popup, {"Card", "UpgradeButton", "Cost"}).GetGameObject().ActiveSelf());
    EXPECT_TRUE(popup.GetGameObject().FindChild("Card")->FindChild("UpgradeButton")->FindChild("MaxLevel")->ActiveSelf());
    Tap(Centre(upgrade));
    EXPECT_EQ(sounds.plays[kelvo::AudioDataType::UnavailableButton], 1);
    EXPECT_EQ(sounds.plays[kelvo::AudioDataType::UpgradePoliceStation], 0);
    EXPECT_EQ(station.UpgradeLevel, PoliceStation::GetUpgradesCount());
    EXPECT_DOUBLE_EQ(progress->Money().ToDouble(), 1e40);
}

// The cached affordability only moves with the money: the press itself must check.
TEST_F(WorldPopups, AnUpgradePressBuysNothingThatTheMomentCannotPayFor) {
    struct Case {
        const char* what;
        int level;
        double money;
        bool moneyRefused;
        bool reachMaxAfterCheck;
    };
    const int last = PoliceStation::GetUpgradesCount() - 1;
    // At level 0 the price is 100, so 50 reads as unaffordable and 1000 as affordable. The last
    // case starts one level below the maximum, reads as affordable, and is then raised to the
    // maximum without the popup being told. Two of the three presses therefore come while
    // CanBeUpgraded was last seen true.
    const Case cases[] = {
        {"too little money", 0, 50, false, false},
        {"money changes refused", 0, 1000, true, false},
        {"maximum reached after the last money change", last, 1e40, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoliceStation& station = Station();
        station.UpgradeLevel = c.level;
        SetMoney(c.money);
        PoliceStationPopup& popup = ShownPopup(station);
        EXPECT_EQ(popup.CanBeUpgraded(), c.money >= 100 || c.reachMaxAfterCheck);
        const int levelBefore = c.reachMaxAfterCheck ? PoliceStation::GetUpgradesCount()
                                                     : station.UpgradeLevel;
        if (c.reachMaxAfterCheck)
            station.UpgradeLevel = levelBefore;
        // Set only after the popup has been shown and checked, so the refusal meets the press and
        // not the popup's earlier reading of the money.
        progress->ChangeMoneyAllowed = !c.moneyRefused;
        sounds.plays.clear();
        Tap(Centre(*popup.UpgradeButton));
        EXPECT_EQ(sounds.plays[kelvo::AudioDataType::UnavailableButton], 1);
        EXPECT_EQ(station.UpgradeLevel, levelBefore);
        EXPECT_DOUBLE_EQ(progress->Money().ToDouble(), c.money);
        progress->ChangeMoneyAllowed = true;
        GameObject::Destroy(station.GetGameObject());
        GameObject::Destroy(popup.GetGameObject());
        engine->RunFrames(1);
    }
}

TEST_F(WorldPopups, TheStationPopupShowsItsStarsAcrossItsLines) {
    PoliceStation& station = Station();
    station.UpgradeLevel = 60;
    station.StarsCount = 7;
    PoliceStationPopup& popup = ShownPopup(station);
    std::vector<bool> shown;
    const GameObject& stars = *popup.GetGameObject().FindChild("Card")->FindChild("Stars");
    // The ten slots are there whatever the count; the Star inside each is what is switched. A
    // count of 7 lights slots 0 to 6 and leaves 7 to 9 dark.
    for (std::size_t i = 0; i < stars.ChildCount(); ++i)
        shown.push_back(stars.Child(i).FindChild("Star")->ActiveSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, true, false, false, false}));
}

TEST_F(WorldPopups, ATapBesideTheStationPopupClosesItAndNeverReachesTheCity) {
    TapCounter& house = CityObjectAt({900, 1700});
    // This tap, before there is a popup, proves that the point hits the house. Without it, the
    // unchanged count under the popup could simply mean a miss. The last tap shows that the closed
    // popup lets taps through again.
    Tap({900, 1700});
    ASSERT_EQ(house.clicks, 1);
    PoliceStation& station = Station({540, 700});
    PoliceStationPopup& popup = ShownPopup(station);
    Tap({900, 1700});
    EXPECT_EQ(house.clicks, 1);
    engine->Advance(0.3);
    EXPECT_FALSE(popup.GetGameObject().ActiveSelf());
    Tap({900, 1700});
    EXPECT_EQ(house.clicks, 2);
}

TEST_F(WorldPopups, TheBoosterOfferShowsItsCooldownUntilItMayBeActivated) {
    struct Case {
        float cooldown;
        bool interactable;
        bool timerShown;
        std::string timer;
    };
    // Zero and below both mean ready: the button becomes interactable and the timer gives way to
    // the activation text.
    const Case cases[] = {
        {59.9f, false, true, "0m59s"},
        {61.5f, false, true, "1m1s"},
        {0, true, false, ""},
        {-0.2f, true, false, ""},
    };
    IncomeBooster booster;
    booster.Description = "Twice the income";
    GameObject& house = GameObject::Create("BoosterHouse");
    BoosterPopup& offer = factory->CreateBoosterPopup(&booster, &house.GetTransform());
    offer.Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cooldown);
        // The offer picks up the booster's timer as frames run, so writing the field and running
        // one frame brings the card up to date.
        booster.CooldownTimer = c.cooldown;
        engine->RunFrames(1);
        EXPECT_EQ(offer.ActivateButton()->Interactable, c.interactable);
        const engine::Text& timer = Child<engine::Text>(offer, {"Card", "ActivateButton", "Timer"});
        EXPECT_EQ(timer.GetGameObject().ActiveSelf(), c.timerShown);
        if (c.timerShown) {
            EXPECT_EQ(timer.GetText(), c.timer);
        }
        EXPECT_NE(offer.GetGameObject().FindChild("Card")->FindChild("ActivateButton")->FindChild("ActivateText")->ActiveSelf(), c.timerShown);
    }
    EXPECT_EQ(Child<engine::Text>(offer, {"Card", "Description"}).GetText(), "Twice the income");

    BoosterStatusPopup& status = factory->CreateBoosterStatusPopup(&booster, &house.GetTransform());
    // This popup shows the active time, not the cooldown, and in the colon form: 65 s is 1 minute
    // and 5 seconds.
    booster.ActiveTimer = 65;
    engine->RunFrames(1);
    EXPECT_EQ(Child<engine::Text>(status, {"Pill", "Timer"}).GetText(), "1:5");
}

// Adds a constructed test district and its unlock popup to the world that the base constructor has
// already set up. Both are scene objects, so the plain pointers own nothing, and popup must not be
// used once the popup has been destroyed.
class DistrictPopup : public WorldPopups {
protected:
    DistrictPopup() {
        district = &resources.Load<District>("Prefabs/TestDistrict").Instantiate();
        district->Construct(nullptr, nullptr, progress.get(), nullptr, factory.get(), nullptr,
                            &sounds);
        popup = &factory->CreateUnlockDistrictPopup(*district);
        engine->RunFrames(1);
    }
    engine::Button& UnlockButton() const {
        return Child<engine::Button>(*popup, {"Card", "UnlockButton"});
    }

    District* district;
    UnlockDistrictPopup* popup;
};

TEST_F(DistrictPopup, ShowsThePriceAndTakesItOnceHoweverOftenItIsPressed) {
    EXPECT_EQ(Child<engine::Text>(*popup, {"Card", "UnlockButton", "Cost"}).GetText(),
              "<sprite=44> 500");
    // The popup follows a money change at once: no frame runs before the button is expected to be
    // interactable.
    SetMoney(2000);
    EXPECT_TRUE(UnlockButton().Interactable);
    int unlocks = 0;
    district->OnUnlocked.Add([&](District&) { ++unlocks; });
    // The point is taken once, before the popup reacts to the purchase, so both taps land on the
    // same place. The first takes 500 of the 2000; if the second also paid, 1000 would be left and
    // the event would have fired twice.
    const Vector2 at = Centre(UnlockButton());
    Tap(at);
    Tap(at);
    EXPECT_TRUE(district->Unlocked);
    EXPECT_EQ(unlocks, 1);
    EXPECT_DOUBLE_EQ(progress->Money().ToDouble(), 1500);
    EXPECT_FALSE(UnlockButton().Interactable);
    SetMoney(5000);
    EXPECT_FALSE(UnlockButton().Interactable) << "a money change does not bring it back";
}

TEST_F(DistrictPopup, APressThatCannotPayUnlocksNothing) {
    struct Case {
        const char* what;
        double money;
        bool moneyRefused;
    };
    for (const Case& c : {Case{"too little money", 499, false}, Case{"money refused", 2000, true}}) {
        SCOPED_TRACE(c.what);
        SetMoney(c.money);
        progress->ChangeMoneyAllowed = !c.moneyRefused;
        // Calls the handler directly, past the button's interactable state, so the handler itself
        // has to refuse. The tap then tries the same through the screen.
        popup->UnlockButtonPressed();
        Tap(Centre(UnlockButton()));
        EXPECT_FALSE(district->Unlocked);
        EXPECT_DOUBLE_EQ(progress->Money().ToDouble(), c.money);
        progress->ChangeMoneyAllowed = true;
    }
    SetMoney(500);
    Tap(Centre(UnlockButton()));
    EXPECT_TRUE(district->Unlocked);
    EXPECT_DOUBLE_EQ(progress->Money().ToDouble(), 0);
}

TEST_F(DistrictPopup, HidingShrinksThePopupAndThenDestroysIt) {
    // This reference turns false when its object is destroyed, which a plain pointer cannot tell.
    // The popup must still exist 0.1 s into the shrinking and be gone after 0.3 s in total.
    engine::Ref<UnlockDistrictPopup> ref(popup);
    popup->Hide();
    engine->Advance(0.1);
    ASSERT_TRUE(ref);
    engine->Advance(0.2);
    EXPECT_FALSE(ref);
    SetMoney(10);  // the destroyed popup no longer listens
}

// The shipped offer on the shipped popup canvas.
TEST_F(WorldPopups, TheStationOpeningOfferOpensTheStationOnceAndCloses) {
    PopupFactory popups(&resources, progress.get(), nullptr, nullptr, nullptr, &sounds, nullptr);
    PoliceStation& station = Station();
    // Already open, so opening it again needs no cars: the offer's own part is under test.
    station.Unlocked = true;
    OpenPoliceStationPopup& offer = popups.CreateOpenPoliceStationPopup(&station);
    EXPECT_EQ(offer.GetGameObject().Parent(), &popups.Canvas->GetGameObject());
    engine->Advance(0.3);
    const GameObject& panel = *offer.GetGameObject().FindChild("Panel");
    EXPECT_EQ(panel.FindChild("StationName")->GetComponent<engine::Text>()->GetText(),
              "Swat station");
    EXPECT_EQ(panel.FindChild("CarRow")->FindChild("CarsName")->GetComponent<engine::Text>()->GetText(),
              "Swat police car");
    int pressed = 0;
    offer.OnOpenButtonPressed.Add([&] { ++pressed; });
    const Vector2 open = Centre(*panel.FindChild("OpenButton")->GetComponent<engine::Button>());
    // The second tap lands where the button was, with the offer already pressed once, and must not
    // raise the event again.
    Tap(open);
    Tap(open);
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(offer.IsOpen());
    EXPECT_THAT(popups.ActivePopups(), ::testing::IsEmpty());
    // Called while the engine and the progress are still alive: the factory is a local, destroyed
    // before the fixture that holds them.
    popups.Remove();
}

}  // namespace
}  // namespace game
