// The city's objects with the world popups of the shipped content: what a tap opens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/police_station.h"
#include "game/data/progress_service.h"
#include "game/economy/booster.h"
#include "game/economy/booster_house.h"
#include "game/economy/booster_service.h"
#include "game/ui/world/world_popups.h"
#include "support/city_harness.h"

namespace game::testing {
namespace {

// Each test gets a fresh city and calls Initialize itself, so progress can be stored first.
// Opening the police station is disallowed in the constructor, ahead of any Initialize, which
// leaves the first station locked until a test unlocks it.
class CityPopups : public ::testing::Test {
protected:
    CityPopups() : city({std::string(SIREN_TEST_DATA_DIR) + "/city"}, "City") {
        city.Level().SetPoliceStationOpeningAllowed(false);
    }
    District& DistrictAt(std::size_t i) { return *city.Level().Districts.at(i); }
    PoliceStation& Station() { return *DistrictAt(0).PoliceStation; }
    BoosterHouse& Bank() { return *city.Level().BoosterHouses.front(); }
    // A missing popup counts as not shown, so EXPECT_FALSE(Shown(...)) holds for null as well as
    // for a hidden popup; where the difference matters the pointer is checked on its own.
    static bool Shown(const engine::Component* c) { return c && c->GetGameObject().ActiveSelf(); }

    siren::testing::CityHarness city;
};

TEST_F(CityPopups, ARestoredChainHidesTheOfferMadeWhileRestoring) {
    city.Progress().SetDistrictUnlocked(0);
    city.Progress().SetDistrictUnlocked(1);
    // Both unlocks are stored before this call, so the level restores them; the offer for district
    // 1 then has half a second to go away.
    city.Level().Initialize();
    city.Advance(0.5);
    EXPECT_EQ(DistrictAt(1).UnlockPopup(), nullptr);
    EXPECT_TRUE(Shown(DistrictAt(2).UnlockPopup()));
}

TEST_F(CityPopups, AnOpenStationsTapShowsItsPopupOnce) {
    city.Level().Initialize();
    int clicked = 0;
    Station().OnClicked.Add([&] { ++clicked; });
    ASSERT_NE(Station().PoliceStationPopup(), nullptr);
    EXPECT_FALSE(Shown(Station().PoliceStationPopup())) << "made hidden";
    Station().HandleClick();
    EXPECT_FALSE(Shown(Station().PoliceStationPopup())) << "a locked station opens nothing";
    Station().Unlock();
    Station().HandleClick();
    EXPECT_TRUE(Shown(Station().PoliceStationPopup()));
    // Three taps count once: the first meets a locked station and this one an open popup.
    Station().HandleClick();
    EXPECT_EQ(clicked, 1) << "not while its popup is showing";
}

TEST_F(CityPopups, TheNextDistrictIsOfferedByItsPopupWhichGoesOnUnlock) {
    city.Level().Initialize();
    EXPECT_EQ(DistrictAt(0).UnlockPopup(), nullptr);
    UnlockDistrictPopup* offer = PopupOf(DistrictAt(1));
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(Shown(offer));
    EXPECT_EQ(DistrictAt(2).UnlockPopup(), nullptr);
    // The raw pointer would dangle once the popup is destroyed; the Ref turns false instead, so it
    // can still be tested after the unlock.
    const engine::Ref<UnlockDistrictPopup> offerRef(offer);
    DistrictAt(1).Unlock();
    city.Advance(0.5);
    EXPECT_FALSE(offerRef) << "the offer goes once its district is unlocked";
    EXPECT_EQ(DistrictAt(1).UnlockPopup(), nullptr);
    EXPECT_NE(DistrictAt(2).UnlockPopup(), nullptr);
}

TEST_F(CityPopups, ABoosterHouseOffersItsBoosterWhileUnlockedAndIdle) {
    city.Level().Initialize();
    city.RunFrames(2);
    Bank().HandleClick();
    EXPECT_FALSE(Shown(Bank().BoosterPopup())) << "locked";
    Bank().Unlock();
    Bank().HandleClick();
    EXPECT_TRUE(Shown(Bank().BoosterPopup()));
    // Hidden by hand, so that the tap made while the booster runs would have to open it again to
    // be seen.
    Bank().BoosterPopup()->HideInstantly();
    city.Single<BoosterService>()->ActivateBooster(Bank().Booster);
    EXPECT_TRUE(Shown(Bank().BoosterStatusPopup()));
    Bank().HandleClick();
    EXPECT_FALSE(Shown(Bank().BoosterPopup())) << "not while the booster runs";
    city.Advance(61);
    EXPECT_FALSE(Shown(Bank().BoosterStatusPopup())) << "gone with the effect";
}

}  // namespace
}  // namespace game::testing
