/*
 * Tests global upgrades from offer to effect: unlocked districts put upgrades on a list, and
 * buying one takes money, stores the purchase, changes level or station values and raises an
 * event. The fixture loads a city and buys by asset name, and results are read from the progress
 * store, the level and the stations. A purchase only goes through for an upgrade on the list, so
 * tests unlock district 1 before buying what it offers. The last test builds its own world,
 * because its purchases must be saved before the city loads.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../city/city_world.h"
#include "game/economy/global_upgrade.h"

namespace game::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives the asset itself, so the tests can compare the pointers they get here with those in the
// service's list and events.
GlobalUpgrade* Upgrade(CityWorld& world, std::string_view name) {
    return world.Asset<GlobalUpgrade>("ScriptableObjects/GlobalUpgrades/" + std::string(name));
}

// District 0 offers JeepIncome and GlobalIncome; district 1 ClassicSuccess, the bank's
// unlock, GlobalIncome again and ClassicSuccessSmall.
class UpgradeFixture : public ::testing::Test {
protected:
    UpgradeFixture() {
        world.Load();
        world.level->Initialize();
    }
    // Only asks for the purchase and reports nothing back; a refused one shows in the unchanged
    // money, store or effects.
    void Buy(std::string_view name) { world.Upgrades().PurchaseUpgrade(Upgrade(world, name)); }
    CityWorld world;
};

TEST_F(UpgradeFixture, UnlockedDistrictsOfferTheirUpgradesOnce) {
    EXPECT_THAT(world.Upgrades().AvailableUpgrades,
                ElementsAre(Upgrade(world, "JeepIncome"), Upgrade(world, "GlobalIncome")));
    world.DistrictAt(1).Unlock();
    // GlobalIncome belongs to both districts but keeps its single place from district 0; the other
    // upgrades of district 1 follow in that district's order.
    EXPECT_THAT(world.Upgrades().AvailableUpgrades,
                ElementsAre(Upgrade(world, "JeepIncome"), Upgrade(world, "GlobalIncome"),
                            Upgrade(world, "ClassicSuccess"),
                            Upgrade(world, "UnlockIncomeBoosterHouse"),
                            Upgrade(world, "ClassicSuccessSmall")));
}

TEST_F(UpgradeFixture, APurchaseIsPaidStoredAppliedAndAnnounced) {
    std::vector<GlobalUpgrade*> announced;
    world.Upgrades().OnUpgradePurchased.Add([&](GlobalUpgrade* u) { announced.push_back(u); });
    // The cost is 500: with 499 nothing is announced, and with exactly 500 the purchase goes
    // through and leaves zero.
    world.Progress().SetMoney(BigAmount(499.0));
    Buy("GlobalIncome");
    EXPECT_THAT(announced, IsEmpty());
    world.Progress().SetMoney(BigAmount(500.0));
    Buy("GlobalIncome");
    EXPECT_THAT(announced, ElementsAre(Upgrade(world, "GlobalIncome")));
    EXPECT_TRUE(world.Progress().Money().IsZero()) << "money equal to the cost is enough";
    EXPECT_TRUE(world.Progress().GetUpgradePurchased(Upgrade(world, "GlobalIncome")));
    EXPECT_FLOAT_EQ(world.level->IncomeGlobalUpgradeMultiplier(), 1.5f);
    EXPECT_THAT(world.Upgrades().AvailableUpgrades, ElementsAre(Upgrade(world, "JeepIncome")));
    world.Progress().SetMoney(BigAmount(1000.0));
    // There is money enough for this purchase, so the unchanged 1000 shows that the list, not the
    // price, turns it down.
    Buy("GlobalIncome");
    EXPECT_EQ(world.Progress().Money(), BigAmount(1000.0)) << "no longer offered";
    Buy("ClassicSuccess");
    EXPECT_EQ(world.Progress().Money(), BigAmount(1000.0)) << "not offered yet";
}

// While the store refuses money changes the payment was dropped and the upgrade delivered.
TEST_F(UpgradeFixture, NothingIsDeliveredWhileMoneyChangesAreRefused) {
    // The money is set before changes are switched off, so the upgrade is affordable and the
    // refusal is the only thing in its way.
    world.Progress().SetMoney(BigAmount(1000.0));
    world.Progress().ChangeMoneyAllowed = false;
    Buy("GlobalIncome");
    EXPECT_FALSE(world.Progress().GetUpgradePurchased(Upgrade(world, "GlobalIncome")));
    EXPECT_FLOAT_EQ(world.level->IncomeGlobalUpgradeMultiplier(), 1);
}

TEST_F(UpgradeFixture, StationUpgradesReachLockedStationsAndChancesKeepTheirMaximum) {
    // Enough for the three purchases below, so none of them depends on the price.
    world.Progress().SetMoney(BigAmount(1e6));
    Buy("JeepIncome");
    EXPECT_FALSE(world.StationAt(2).Unlocked);
    EXPECT_FLOAT_EQ(world.StationAt(2).IncomeMultiplierValue(), 2);
    EXPECT_FLOAT_EQ(world.StationAt(0).IncomeMultiplierValue(), 1) << "another type";
    world.DistrictAt(1).Unlock();
    // Both purchases act on station 0 before its chance is read, so 0.8 is the outcome of the two
    // together.
    Buy("ClassicSuccess");
    Buy("ClassicSuccessSmall");
    EXPECT_FLOAT_EQ(world.StationAt(0).GetSuccessChance(), 0.8f);
}

TEST_F(UpgradeFixture, UnlockingTheBankGlidesTheCameraToIt) {
    // Lets the bank's booster become available first; the bounce expected right after the purchase
    // needs it.
    world.RunFrames(2);
    world.Progress().SetMoney(BigAmount(1e6));
    // The bank's unlock is offered by district 1, so without this the purchase below would do
    // nothing.
    world.DistrictAt(1).Unlock();
    Buy("UnlockIncomeBoosterHouse");
    BoosterHouse& bank = *world.level->BoosterHouses.front();
    EXPECT_TRUE(bank.IsUnlocked());
    EXPECT_TRUE(bank.IsBouncing()) << "its booster is available";
    EXPECT_FALSE(world.Camera().MoveAllowed()) << "gliding";
    // After 0.6 seconds the glide has arrived: the camera's x matches the bank's to within 1e-4.
    world.Advance(0.6);
    EXPECT_NEAR(world.Camera().GetTransform().Position().x, bank.GetTransform().Position().x, 1e-4);
}

// Purchases are stored under the city's number: they come back with the city and stay behind
// when the player travels.
TEST(UpgradesAcrossLoads, RestoredOnLoadAndClearedByTravel) {
    CityWorld world;
    // The save is written before Load, so the upgrades are already marked as bought when the city
    // starts. District 0 is unlocked because it offers both of them, which leaves its list empty
    // below.
    world.Save([&](ProgressService& p) {
        p.SetDistrictUnlocked(0);
        p.SetUpgradePurchased(world.Asset<GlobalUpgrade>("ScriptableObjects/GlobalUpgrades/JeepIncome"));
        p.SetUpgradePurchased(world.Asset<GlobalUpgrade>("ScriptableObjects/GlobalUpgrades/GlobalIncome"));
    });
    world.Load();
    world.level->Initialize();
    EXPECT_FLOAT_EQ(world.StationAt(2).IncomeMultiplierValue(), 2) << "a locked station too";
    EXPECT_FLOAT_EQ(world.level->IncomeGlobalUpgradeMultiplier(), 1.5f);
    EXPECT_THAT(world.Upgrades().AvailableUpgrades, IsEmpty()) << "bought ones are not offered";
    EXPECT_TRUE(world.Upgrades().IsApplied(Upgrade(world, "JeepIncome")));

    world.level->GoToNextLevel();
    // A second service on the same progress store stands for the one of the next city. It finds no
    // stored purchases, so restoring applies nothing and the upgrade can be offered again.
    GlobalUpgradeService next(&world.container, &world.Progress(),
                              world.container.Single<kelvo::IResourceProvider>(), nullptr);
    EXPECT_FALSE(world.Progress().GetUpgradePurchased(Upgrade(world, "JeepIncome")));
    next.RestorePurchasedUpgrades();
    EXPECT_FALSE(next.IsApplied(Upgrade(world, "JeepIncome")));
    next.AddToAvailable(Upgrade(world, "JeepIncome"));
    EXPECT_THAT(next.AvailableUpgrades, ElementsAre(Upgrade(world, "JeepIncome")));
}

}  // namespace
}  // namespace game::testing
