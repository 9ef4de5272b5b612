// The station-opening state with its offer popup, on the test city.
#include <gtest/gtest.h>

#include "engine/scene/ref.h"
#include "engine/scene/scene.h"
#include "framework/state_machine/game_state_machine.h"
#include "game/city/camera_controller.h"
#include "game/city/gameplay_states.h"
#include "game/city/test_city.h"
#include "game/ui/popups/open_police_station_popup.h"

namespace game {
namespace {

using testing::TestCity;

// A fresh first district leads into the station-opening state: the camera glides, the offer
// opens after 0.5 s, and opening the station returns to patrolling with a mission attempt for
// its car. Leaving the state before that takes the offer away.
TEST(OpenPoliceStation, ShowsTheOfferThenPatrolsOnceTheStationIsOpen) {
    struct Case {
        const char* name;
        bool pressOpen;
    };
    for (const Case& c : {Case{"opened", true}, Case{"left before", false}}) {
        SCOPED_TRACE(c.name);
        TestCity t(1, true);
        auto& machine = t.city.StateMachine();
        ASSERT_EQ(machine.CurrentState(), &machine.GetState<OpenPoliceStationState>());
        EXPECT_FALSE(t.city.Single<CameraController>()->MoveAllowed()) << "gliding";
        t.city.Advance(0.4);
        EXPECT_EQ(engine::SceneManager::Current().FindObjectOfType<OpenPoliceStationPopup>(),
                  nullptr);
        t.city.Advance(0.2);
        auto* popup = engine::SceneManager::Current().FindObjectOfType<OpenPoliceStationPopup>();
        ASSERT_NE(popup, nullptr);
        engine::Ref<OpenPoliceStationPopup> offer(popup);
        if (c.pressOpen) {
            popup->OpenButtonPressed();
            EXPECT_EQ(machine.CurrentState(), &machine.GetState<CityPatrollingState>());
            EXPECT_TRUE(t.Station0().Unlocked);
            EXPECT_EQ(t.city.Level().GetAllPoliceCarsCount(), 1);
            EXPECT_EQ(t.Manager().ActiveSimpleMissionsCount(), 1) << "one attempt for one car";
            popup->OpenButtonPressed();
            EXPECT_EQ(t.city.Level().GetAllPoliceCarsCount(), 1) << "a second press does nothing";
        } else {
            t.city.Rest();
            t.city.RunFrames(1);
            EXPECT_FALSE(offer) << "the offer goes with the state";
            EXPECT_FALSE(t.Station0().Unlocked);
        }
    }
}

}  // namespace
}  // namespace game
