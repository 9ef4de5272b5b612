// Two hours of game time in the test city with a simple scripted player, checking the city's
// invariants every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/object_registry.h"
#include "engine/scene/scene.h"
#include "framework/state_machine/game_state_machine.h"
#include "game/city/gameplay_states.h"
#include "game/city/test_city.h"
#include "game/data/progress_service.h"
#include "game/ui/popups/open_police_station_popup.h"
#include "game/ui/world/world_popups.h"

namespace game {
namespace {

using testing::kFrame;
using testing::TestCity;

// Presses what a player would: the station-opening offer when it shows, a district's unlock
// button when it can pay, and the upgrade button of the cheapest station it can afford. Every
// purchase goes through the popups' own buttons.
class ScriptedPlayer {
public:
    // Keeps a reference, so the city must outlive the player.
    explicit ScriptedPlayer(TestCity& t) : _t(t) {}

    // Called once after each frame. It presses the offer if there is one, then each district
    // unlock it can pay for, then at most one upgrade. Money is checked anew before each purchase
    // because an earlier one in the same call may have spent it.
    void Act() {
        auto& machine = _t.city.StateMachine();
        if (machine.CurrentState() == &machine.GetState<OpenPoliceStationState>()) {
            // The state begins before its offer appears, so for some frames there is nothing to
            // press.
            if (auto* offer =
                    engine::SceneManager::Current().FindObjectOfType<OpenPoliceStationPopup>())
                offer->OpenButtonPressed();
        }
        for (const auto& district : _t.city.Level().Districts) {
            UnlockDistrictPopup* popup = PopupOf(*district);
            if (popup && district->IsOfferedToUnlock() &&
                _t.city.Progress().CanSpendMoney(district->UnlockCost))
                popup->UnlockButtonPressed();
        }
        PoliceStation* cheapest = nullptr;
        for (const auto& district : _t.city.Level().Districts) {
            PoliceStation* station = district->PoliceStation.Get();
            if (!station->Unlocked || station->IsMaxLevel())
                continue;
            // The strict comparison keeps the earlier district's station when two cost the same,
            // so the choice is repeatable.
            if (!cheapest || station->GetUpgradeCost() < cheapest->GetUpgradeCost())
                cheapest = station;
        }
        // If the cheapest upgrade is too dear, so are the others, and there is no need to try
        // them.
        if (cheapest && _t.city.Progress().CanSpendMoney(cheapest->GetUpgradeCost())) {
            PopupOf(*cheapest)->UpgradeButtonPressed();
            ++upgrades;
        }
    }

    // Counts presses of the upgrade button made with enough money in hand.
    int upgrades = 0;

private:
    TestCity& _t;
};

TEST(Soak, TwoHoursOfPlayKeepTheCityWhole) {
    TestCity t(7, true);
    ScriptedPlayer player(t);
    ProgressService& progress = t.city.Progress();
    MissionManager& manager = t.Manager();

    // Every mission ever made stays alive here, so a finished one's address is never reused.
    std::vector<std::shared_ptr<Mission>> seen;
    std::set<const Mission*> completed;
    int completions = 0, servedTwice = 0;
    // Subscribes to a mission and keeps it alive. The lambdas capture the counters by reference,
    // so these must last as long as missions can complete.
    const auto watch = [&](Mission& mission) {
        seen.push_back(mission.shared_from_this());
        mission.OnCompleted.Add([&](Mission& m, bool) {
            ++completions;
            // The insertion fails if this mission has completed before, which makes it a repeated
            // completion.
            if (!completed.insert(&m).second)
                ++servedTwice;
        });
    };
    // A mission stays listed over many frames. Without this set it would be subscribed to again in
    // each, and a single completion would look like several.
    std::set<const Mission*> watched;

    // Taken once the city is built, so that the bound at the end covers growth during play only.
    const std::size_t liveAtStart = engine::ObjectRegistry::LiveCount();
    std::size_t mostLive = liveAtStart;
    int mostCars = 0;
    const BigAmount moneyAtStart = progress.Money();
    int upgradesInFirstHour = 0;

    std::set<const Mission*> served;
    constexpr double kSeconds = 2 * 60 * 60;
    const auto frames = static_cast<std::int64_t>(kSeconds / kFrame);
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        t.city.RunFrames(1);
        // The player acts before the checks, so they also cover the state right after a purchase.
        player.Act();
        // Snapshot at the halfway frame, compared at the end to show that upgrades did not stall.
        if (frame == frames / 2)
            upgradesInFirstHour = player.upgrades;

        const BigAmount money = progress.Money();
        // Fatal assertions end the run at the first bad frame; otherwise one broken value could be
        // reported again in each later frame.
        ASSERT_FALSE(std::isnan(money.Mantissa())) << "frame " << frame;
        ASSERT_GE(money.Mantissa(), 0) << "frame " << frame;

        // Holds the missions served in this frame alone, since a car may rightly keep the same
        // mission over many frames.
        served.clear();
        int cars = 0;
        for (const auto& district : t.city.Level().Districts) {
            const PoliceStation& station = *district->PoliceStation;
            // An unlocked station has one car plus one for each star, so two stars mean three
            // cars; a locked station has none.
            const std::size_t expected = station.Unlocked ? station.StarsCount + 1 : 0;
            ASSERT_EQ(station.PoliceCars().size(), expected) << "frame " << frame;
            for (const auto& car : station.PoliceCars()) {
                ++cars;
                if (const auto& m = car->CurrentMission()) {
                    ASSERT_TRUE(served.insert(m.get()).second) << "two cars on one mission";
                }
            }
        }
        mostCars = std::max(mostCars, cars);
        for (const auto& mission : manager.ActiveSimpleMissions()) {
            if (watched.insert(mission.get()).second)
                watch(*mission);
        }
        for (const auto& mission : manager.ActiveExtraMissions()) {
            if (watched.insert(mission.get()).second)
                watch(*mission);
        }
        // Sampled in each frame because the peak may lie anywhere in the run, not at its end.
        mostLive = std::max(mostLive, engine::ObjectRegistry::LiveCount());
    }

    EXPECT_EQ(servedTwice, 0);
    // Guards against an idle run, in which the checks above would pass without testing much.
    EXPECT_GT(completions, 1000);
    EXPECT_GT(player.upgrades, upgradesInFirstHour) << "still upgrading in the second hour";
    EXPECT_GT(upgradesInFirstHour, 20);
    EXPECT_LT(moneyAtStart, progress.Money()) << "the money held grows with the prices";
    // Pools and cars grow with the city, never with the number of missions played.
    EXPECT_LE(mostLive, liveAtStart + 60 * static_cast<std::size_t>(mostCars))
        << "live objects: " << mostLive << " at most, " << liveAtStart << " at the start";
    // Recorded in the test report, so that runs can be compared even when they pass.
    RecordProperty("completions", completions);
    RecordProperty("upgrades", player.upgrades);
    RecordProperty("mostLive", static_cast<int>(mostLive));
    RecordProperty("mostCars", mostCars);
}

}  // namespace
}  // namespace game
