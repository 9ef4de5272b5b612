/*
 * Drives popups through their whole life with simulated frames and taps: opening, stacking,
 * closing and removal together with their factory. The fixture's factory makes each popup from
 * test content, a scripted input aims taps at fixed screen points, and a counting audio service
 * stands in for sound. Close raises OnClosed at once and destroys the popup only after an
 * animation, while CloseInstantly raises nothing, and much of the checking concerns the time
 * between those moments. Tests hold an engine::Ref where a popup may be destroyed, because a Ref
 * then turns empty while a plain reference would dangle.
 */
#include "game/ui/popups/popup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/test_world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event_system.h"
#include "framework/services/resource_provider.h"
#include "framework/services/touch_input_service.h"
#include "game/data/game_constants.h"
#include "game/ui/popups/popup_factory.h"
#include "support/app_classes.h"
#include "support/city_taps.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

using siren::testing::CountingAudio;

// The popup factory over tests/data/popups: a plain popup whose background is authored at
// alpha 0.6, with a panel of 800 x 600 at the screen's centre holding an action button and a
// close button.
class Popups : public ::testing::Test {
protected:
    static constexpr std::string_view kPlain = "Prefabs/Popups/Plain";
    static constexpr Vector2 kAction{540, 760};
    static constexpr Vector2 kClose{890, 1210};
    static constexpr Vector2 kDimmed{540, 200};  // on the background, off the panel

    Popups()
        : library(std::string(SIREN_TEST_DATA_DIR) + "/popups", siren::testing::AppClasses()) {
        // Set before the factory is built, so that popups can be loaded from the test content as
        // soon as a test opens one.
        engine::ContentLibrary::SetCurrent(&library);
        factory = std::make_unique<PopupFactory>(&resources, nullptr, nullptr, nullptr, nullptr,
                                                 &audio, nullptr);
    }
    ~Popups() override {
        // The factory goes first, while the content library is still current and the audio and
        // resources it points to are alive.
        factory.reset();
        engine::ContentLibrary::SetCurrent(nullptr);
    }

    Popup& Open() { return factory->CreatePopup<Popup>(kPlain); }
    void Tap(Vector2 at) {
        input.Tap(at);
        // Frames are run here so that a caller can check the effect of the tap as soon as this
        // returns.
        world.RunFrames(2);
    }
    static engine::Image& Background(Popup& popup) {
        return *popup.GetGameObject().FindChild("Background")->GetComponent<engine::Image>();
    }
    static engine::Transform& Panel(Popup& popup) {
        return popup.GetGameObject().FindChild("Panel")->GetTransform();
    }
    static engine::Button& Action(Popup& popup) {
        return *popup.GetGameObject().FindChild("Panel")->FindChild("Action")->GetComponent<engine::Button>();
    }
    std::vector<Popup*> Listed() const {
        std::vector<Popup*> listed;
        // Get yields null for a destroyed popup, so the result can hold null entries.
        for (const engine::Ref<Popup>& p : factory->ActivePopups())
            listed.push_back(p.Get());
        return listed;
    }

    engine::testing::TestWorld world;
    engine::ContentLibrary library;
    kelvo::ResourceProvider resources;
    CountingAudio audio;
    std::unique_ptr<PopupFactory> factory;
    engine::ScriptedInput input;
};

TEST_F(Popups, OpeningFadesTheBackgroundInToItsAuthoredAlphaWhileThePanelOvershoots) {
    struct Sample {
        double at;  // seconds after the popup was made
        float alpha;
        float scaleAtLeast, scaleAtMost;
    };
    Popup& popup = Open();
    engine::Image& bg = Background(popup);
    engine::Transform& panel = Panel(popup);
    // No frame has run yet: the popup must start invisible, or it would flash at full size before
    // the animation's first step.
    EXPECT_FLOAT_EQ(bg.Alpha(), 0);
    EXPECT_EQ(panel.LocalScale(), Vector3::Zero());
    EXPECT_EQ(audio.plays[kelvo::AudioDataType::OpenClosePopup], 1);

    float alphaBefore = 0;
    float largest = 0;
    double now = 0;
    // Runs 0.05 s beyond the animation so that the checks after the loop see the settled state.
    while (now < GameConstants::UIAnimationDuration + 0.05) {
        now += world.engine.FixedDeltaTime();
        world.RunFrames(1);
        // The fade may pause but not step back, and unlike the panel's scale it must not overshoot
        // its end value.
        EXPECT_GE(bg.Alpha(), alphaBefore) << "at " << now;
        EXPECT_LE(bg.Alpha(), 0.6f + 1e-6f) << "at " << now;
        alphaBefore = bg.Alpha();
        largest = std::max(largest, panel.LocalScale().x);
    }
    EXPECT_GT(largest, 1.05f) << "the panel overshoots full size";
    EXPECT_FLOAT_EQ(bg.Alpha(), 0.6f);
    EXPECT_EQ(panel.LocalScale(), Vector3::One());
    const engine::Color c = bg.Color;
    // Only the alpha is animated; the background's black must come through the fade unchanged.
    EXPECT_EQ((std::vector<float>{c.r, c.g, c.b}), (std::vector<float>{0, 0, 0}));
}

TEST_F(Popups, CloseRaisesOnClosedAtOnceAndDestroysThePopupAfterItsAnimation) {
    Popup& popup = Open();
    // Long enough for the opening to finish, so the subscriber below sees the full alpha of 0.6.
    world.Advance(0.3);
    engine::Ref<Popup> ref(&popup);
    std::vector<std::string> seen;
    popup.OnClosed.Add([&](Popup* p) {
        // Still whole: the subscriber can read the popup.
        seen.push_back(p->GetGameObject().Name() + " " + std::to_string(Background(*p).Alpha()));
    });
    popup.Close();
    // No frame has run since Close, which shows that the event is raised inside the call itself.
    EXPECT_THAT(seen, ::testing::ElementsAre("Plain 0.600000"));
    EXPECT_THAT(Listed(), ::testing::IsEmpty());
    // One sound for opening and one for closing.
    EXPECT_EQ(audio.plays[kelvo::AudioDataType::OpenClosePopup], 2);
    world.Advance(0.2);
    // At 0.2 s the popup is partly faded but alive. This must be asserted before the next line
    // uses the plain reference; 0.1 s later the popup is gone.
    ASSERT_TRUE(ref);
    EXPECT_LT(Background(popup).Alpha(), 0.6f);
    world.Advance(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(Popups, ASecondPopupOpensOverTheFirstAndOutlivesItsClose) {
    Popup& first = Open();
    Popup& second = Open();
    world.Advance(0.3);
    EXPECT_GT(second.GetGameObject().SiblingIndex(), first.GetGameObject().SiblingIndex());
    engine::UiElement* hit = engine::UiEventSystem::Current().Raycast(kAction);
    ASSERT_NE(hit, nullptr);
    // The hit may be an element deep inside the popup, so its owner is looked up through the
    // parents.
    EXPECT_EQ(hit->GetGameObject().GetComponentInParent<Popup>(), &second);

    first.Close();
    world.Advance(0.3);
    EXPECT_THAT(Listed(), ::testing::ElementsAre(&second));
    EXPECT_TRUE(second.IsOpen());
    EXPECT_EQ(Background(second).Alpha(), 0.6f);
}

TEST_F(Popups, CloseAllPopupsClosesEveryOpenOneAndSkipsThoseDestroyedWithoutNotice) {
    struct Case {
        const char* what;
        int open;
        int closedInstantly;  // index, or -1
        int closeSounds;
    };
    // Both cases use the same factory. The second leaves an empty entry in its list, which an
    // emptiness check in a case added after it could run into.
    const Case cases[] = {
        {"three open", 3, -1, 3},
        {"the middle one closed instantly", 3, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        audio.plays.clear();
        std::vector<engine::Ref<Popup>> made;
        for (int i = 0; i < c.open; ++i)
            made.emplace_back(&Open());
        world.Advance(0.3);
        if (c.closedInstantly >= 0) {
            made[static_cast<std::size_t>(c.closedInstantly)]->CloseInstantly();
            // Lets the destruction take effect, so that CloseAllPopups meets an entry that is
            // already empty.
            world.RunFrames(1);
        }
        // Drops the opening sounds, leaving just those made by CloseAllPopups: two in the second
        // case, as the destroyed popup makes none.
        audio.plays.clear();
        factory->CloseAllPopups();
        EXPECT_EQ(audio.plays[kelvo::AudioDataType::OpenClosePopup], c.closeSounds);
        // A popup destroyed without notice stays listed, as an empty entry.
        if (c.closedInstantly < 0) {
            EXPECT_THAT(Listed(), ::testing::IsEmpty());
        } else {
            EXPECT_THAT(Listed(), ::testing::ElementsAre(nullptr));
        }
        world.Advance(0.3);
        for (const engine::Ref<Popup>& p : made)
            EXPECT_FALSE(p);
    }
}

TEST_F(Popups, AClosingPopupTakesNoMorePresses) {
    struct Case {
        const char* what;
        bool instantly;
    };
    for (const Case& c : {Case{"Close", false}, Case{"CloseInstantly", true}}) {
        SCOPED_TRACE(c.what);
        Popup& popup = Open();
        world.Advance(0.3);
        int actions = 0;
        Action(popup).OnClick.Add([&] { ++actions; });
        int closes = 0;
        popup.OnClosed.Add([&](Popup*) { ++closes; });
        // Shows that the button works while the popup is open; otherwise the unchanged count below
        // would prove nothing.
        Tap(kAction);
        EXPECT_EQ(actions, 1);

        // The press begins before the close and ends after it.
        input.Press(kAction);
        // The press has to be processed before the close, so that only the release falls on a
        // closing popup.
        world.RunFrames(1);
        if (c.instantly)
            popup.CloseInstantly();
        else
            popup.Close();
        EXPECT_FALSE(popup.IsOpen());
        // Released in the next frame, before the end of the frame destroys it.
        input.Release(kAction);
        world.RunFrames(1);
        Tap(kAction);
        Tap(kClose);
        EXPECT_EQ(actions, 1);
        // Close raised the event once and the tap on the close button must not raise it again;
        // CloseInstantly raises none.
        EXPECT_EQ(closes, c.instantly ? 0 : 1);
        // Lets the popup be destroyed before the next case, and before the counters its
        // subscribers hold by reference go out of scope.
        world.Advance(0.3);
    }
}

TEST_F(Popups, TheCloseButtonClosesOnceHoweverOftenItIsTapped) {
    Popup& popup = Open();
    world.Advance(0.3);
    int closes = 0;
    popup.OnClosed.Add([&](Popup*) { ++closes; });
    Tap(kClose);
    // Lands while the closing animation still runs, when the button is still on screen.
    Tap(kClose);
    EXPECT_EQ(closes, 1);
    EXPECT_THAT(Listed(), ::testing::IsEmpty());
}

// A press on the dimmed background reaches neither the HUD beneath nor the city.
TEST_F(Popups, APressOnTheDimmedAreaReachesNothingBeneath) {
    const engine::Camera& camera = siren::testing::AddCameraAndTouch();
    // A station under the dimmed point, and a HUD button over it on a lower canvas.
    siren::testing::TapCounter& city =
        siren::testing::AddTapTarget(camera, "Station", kDimmed, 10);
    GameObject& hud = GameObject::Create("HUD");
    hud.AddComponent<engine::Canvas>().SortOrder = 10;
    GameObject& hudButtonObject = GameObject::Create("Button", &hud);
    auto& rect = hudButtonObject.AddComponent<engine::RectTransform>();
    // Anchoring to the corner makes the anchored position a screen point, in the same terms as
    // kDimmed.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition({kDimmed.x, kDimmed.y + 300});
    // Centred on y 500, the button spans y 350 to 650 and so leaves kDimmed at y 200 free; each of
    // the two taps has its own target.
    rect.SetSizeDelta({300, 300});
    hudButtonObject.AddComponent<engine::Image>();
    auto& hudButton = hudButtonObject.AddComponent<engine::Button>();
    int hudClicks = 0;
    hudButton.OnClick.Add([&] { ++hudClicks; });
    const Vector2 onHud{kDimmed.x, kDimmed.y + 300};

    // Without a popup both answer, so the taps below are aimed right.
    Tap(kDimmed);
    Tap(onHud);
    ASSERT_EQ(city.clicks, 1);
    ASSERT_EQ(hudClicks, 1);

    Popup& popup = Open();
    world.Advance(0.3);
    Tap(kDimmed);
    Tap(onHud);
    // Both counts must stay at the 1 reached before the popup opened.
    EXPECT_EQ(city.clicks, 1);
    EXPECT_EQ(hudClicks, 1);
    // Nor while it closes.
    popup.Close();
    // Tapped straight after Close, while the fading background is still there to catch it.
    Tap(kDimmed);
    EXPECT_EQ(city.clicks, 1);
}

TEST_F(Popups, RemovingTheFactoryTakesItsPopupsAndCanvasAtOnce) {
    Popup& first = Open();
    Popup& second = Open();
    engine::Ref<Popup> a(&first), b(&second);
    // Taken before Remove, as the canvas can only be watched through a Ref once the factory lets
    // go of it.
    engine::Ref<engine::Canvas> canvas = factory->Canvas;
    int closes = 0;
    first.OnClosed.Add([&](Popup*) { ++closes; });
    factory->Remove();
    world.RunFrames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(canvas);
    // Removal is not a close, so subscribers hear nothing.
    EXPECT_EQ(closes, 0);
    EXPECT_THAT(Listed(), ::testing::IsEmpty());
}

TEST_F(Popups, ThePopupCanvasSurvivesASceneLoadAndTheCityObjectsDoNot) {
    engine::Ref<engine::Canvas> canvas = factory->Canvas;
    // An ordinary object serves as the control: its loss proves that the scene change really
    // happened.
    engine::Ref<GameObject> cityObject(&GameObject::Create("House"));
    world.engine.GetScenes().Register("Next", [](engine::Scene&) {});
    world.engine.GetScenes().LoadAsync("Next", engine::LoadSceneMode::Single);
    // The load is asynchronous and needs some frames to finish.
    world.RunFrames(3);
    EXPECT_FALSE(cityObject);
    EXPECT_TRUE(canvas);
}

}  // namespace
}  // namespace game
