/*
 * Runs a whole city with its HUD and checks what presses on buttons and popups do to the progress,
 * the level and the save file. The Hud fixture builds the harness, with an optional callback that
 * fills the progress, and drives it by taps at screen positions. Criminals adds lookups by name
 * and index, and SaveFile builds on that to keep the progress in a real file and count its
 * commits. Start has to come before any accessor, because the city and the input are null until
 * then. A test that starts again calls Stop in between, and with a save file set the next start
 * reads what the last one left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/scripted_input.h"
#include "engine/prefs/key_value_store.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/mission.h"
#include "game/city/mission_manager.h"
#include "game/city/police_station.h"
#include "game/data/criminal_data.h"
#include "game/data/progress_service.h"
#include "game/economy/global_upgrade.h"
#include "game/economy/global_upgrade_service.h"
#include "game/economy/purchase.h"
#include "game/ui/hud/hud_buttons.h"
#include "game/ui/hud/hud_counters.h"
#include "game/ui/hud/hud_service.h"
#include "game/ui/hud/resources_canvas_service.h"
#include "game/ui/popups/content_popups.h"
#include "game/ui/popups/popup_factory.h"
#include "game/ui/world/world_popups.h"
#include "support/city_harness.h"
#include "support/store_commits.h"
#include "support/temp_folder.h"

namespace game {
namespace {

using engine::GameObject;

// Covers each count from 0 to the total, so both exact ends (a progress of 0 and of 1) and the
// inexact fractions between them are checked.
TEST(UpgradesCounterText, ShowsTheStationLevelsReachedAsAWholeNumber) {
    // The level's progress is the levels reached over all levels, in single precision; its
    // product with the total must read back as the count, never as 15.000001.
    for (int total = 40; total <= 400; ++total) {
        for (int reached = 0; reached <= total; ++reached) {
            const float progress = static_cast<float>(reached) / static_cast<float>(total);
            // ASSERT ends the test at the first wrong text; with nearly 80,000 pairs, EXPECT could
            // flood the log.
            ASSERT_EQ(UpgradesCounterText(progress, total),
                      std::to_string(reached) + "/" + std::to_string(total))
                << reached << " of " << total;
        }
    }
}

// The test city of tests/data/city with the shipped HUD and resource bar placed in it
// (tests/data/hud): a player level table of 100 and 250 exp, the speed button at 4 gems and
// the extra mission at 3, and a chain of two criminals, First (10 evidence, 1000) and Last
// (20 evidence, 5000). Presses go through the UI event system at the drawn rectangles.
class Hud : public ::testing::Test {
protected:
    // Builds the city, then the input on its engine, and leaves the city patrolling, since money
    // changes are refused outside a patrol. An empty callback means a plain start. Call Stop
    // before starting again: assigning `city` would otherwise destroy the old engine while the old
    // input still hooks into it.
    void Start(const std::function<void(ProgressService&)>& save = {}) {
        city = std::make_unique<siren::testing::CityHarness>(
            std::vector<std::filesystem::path>{std::string(SIREN_TEST_DATA_DIR) + "/city",
                                               std::string(SIREN_TEST_DATA_DIR) + "/hud"},
            "HudCity", 1, save, saveFile);
        input = std::make_unique<engine::ScriptedInput>(city->Engine());
        city->Initialize();
        city->Patrol();
        city->RunFrames(2);
    }
    // The input hooks into the city's engine, so it goes first.
    void Stop() {
        input.reset();
        city.reset();
    }
    ~Hud() override { Stop(); }

    HUDService& HudRoot() const { return *city->Single<HUDService>(); }
    PopupFactory& Popups() const { return *city->Single<PopupFactory>(); }
    ProgressService& Progress() const { return city->Progress(); }

    // Walks from `root` one path part at a time and throws at the first part that is missing, so
    // callers get a reference they need not check and a failure that names the part. "Panel/Close"
    // looks up "Panel" (start 0, slash at 5), then "Close" (start 6, no slash left).
    static GameObject& Find(GameObject& root, const std::string& path) {
        GameObject* at = &root;
        std::size_t start = 0;
        // With <= a path that ends in a slash still looks up its empty last part instead of
        // passing as if the slash were not there.
        while (start <= path.size()) {
            const std::size_t slash = path.find('/', start);
            // On the last part `slash` is npos, and the huge count that results is cut by substr
            // to the end of the string.
            const std::string part = path.substr(start, slash - start);
            at = at->FindChild(part);
            if (!at)
                throw std::runtime_error("no '" + part + "' on the way to '" + path + "'");
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        return *at;
    }
    // The object must carry a Text itself: the component is used unchecked, and a text on a child
    // is not searched for.
    static std::string TextOf(GameObject& object) { return object.GetComponent<engine::Text>()->GetText(); }
    GameObject& HudPart(const std::string& path) const { return Find(HudRoot().GetGameObject(), path); }

    // Every station at its last level, as upgrades would leave them.
    void FinishStations() {
        for (const auto& district : city->Level().Districts) {
            if (PoliceStation* station = district->PoliceStation.Get()) {
                // The level is set both on the live station and in the progress, so the two agree.
                // No purchase is made and no money moves, which the travel marker's test relies
                // on. Districts without a station are skipped.
                station->UpgradeLevel = PoliceStation::GetUpgradesCount();
                Progress().SetPoliceStationLevel(station->PoliceStationType, station->UpgradeLevel);
            }
        }
    }
    // A tap at the middle of what is drawn for `object`, then two frames.
    void Tap(GameObject& object) {
        // The tap goes to a position and not to the object, so tapping an inactive or disabled
        // button checks that nothing reacts there.
        input->Tap(object.GetComponent<engine::RectTransform>()->ScreenRect().Center());
        city->RunFrames(2);
    }
    // Taps a HUD button and lets the popup it opens finish its opening.
    template <typename T>
    T& OpenWith(const std::string& button) {
        // Counted before the tap, because the popup can join the list during the tap's own frames.
        const std::size_t before = Popups().ActivePopups().size();
        Tap(HudPart(button));
        city->Advance(0.3);
        const auto& open = Popups().ActivePopups();
        if (open.size() != before + 1)
            throw std::runtime_error("the tap on " + button + " opened no popup");
        T* popup = dynamic_cast<T*>(open.back().Get());
        if (!popup)
            throw std::runtime_error("the tap on " + button + " opened another kind of popup");
        return *popup;
    }

    std::unique_ptr<siren::testing::CityHarness> city;
    std::unique_ptr<engine::ScriptedInput> input;
    // The save's file when set; else each start has a fresh save in memory.
    std::filesystem::path saveFile;
};

// ---- HUD ----------------------------------------------------------------------------------------

TEST_F(Hud, TheSpeedButtonBoostsFor180sAddsUpTo3600sAndCountsDown) {
    // 100 gems pay for all 21 taps of this test at 4 each and leave 16.
    Start([](ProgressService& p) { p.SetGems(100); });
    CarSpeedButton& speed = *HudRoot().CarSpeedButton.Get();
    GameObject& button = HudPart("CarSpeedButton");
    GameObject& timer = HudPart("CarSpeedButton/Timer");
    EXPECT_EQ(TextOf(HudPart("CarSpeedButton/Cost")), "<sprite=43> 4");
    EXPECT_FALSE(timer.ActiveSelf());

    Tap(button);
    EXPECT_EQ(Progress().Gems(), 96);
    EXPECT_TRUE(speed.IsActive());
    EXPECT_NEAR(speed.SecondsLeft(), 180, 0.05);
    EXPECT_EQ(city->Level().CarsSpeedButtonMultiplier(), 2);
    EXPECT_TRUE(timer.ActiveSelf());

    // 19 more taps reach the cap exactly; 100 s later a tap adds only the 100 s up to it, and
    // still costs its gems.
    for (int i = 0; i < 19; ++i)
        Tap(button);
    // 20 taps of 180 s make 3600 s. The countdown also runs during the frames of each tap, so the
    // tolerance is wider than after a single one.
    EXPECT_NEAR(speed.SecondsLeft(), 3600, 0.5);
    EXPECT_EQ(Progress().Gems(), 100 - 20 * 4);
    city->Advance(100);
    EXPECT_NEAR(speed.SecondsLeft(), 3500, 0.5);
    Tap(button);
    // 3500 + 180 would be 3680 and is cut to 3600. Because the cap resets the small losses of the
    // earlier taps, the narrow tolerance holds again.
    EXPECT_NEAR(speed.SecondsLeft(), 3600, 0.05);
    EXPECT_EQ(Progress().Gems(), 100 - 21 * 4);
}

TEST_F(Hud, TheSpeedTimerShowsWholeSecondsAndTheBoostEndsAtZero) {
    Start([](ProgressService& p) { p.SetGems(4); });
    CarSpeedButton& speed = *HudRoot().CarSpeedButton.Get();
    Tap(HudPart("CarSpeedButton"));
    // 118.1 s pass, which leaves 61.9 s: cut to whole seconds that reads 1m1s, while rounding
    // would give 1m2s. The ASSERT below makes sure the rest really lies between 61 and 62 s before
    // the text is judged.
    city->Advance(180 - 61.9);
    ASSERT_NEAR(speed.SecondsLeft(), 61.9, 0.02);
    EXPECT_EQ(TextOf(HudPart("CarSpeedButton/Timer")), "1m1s");
    // 62.5 s is more than the 61.9 s left, so the countdown passes zero and does not just touch
    // it.
    city->Advance(62.5);
    EXPECT_FALSE(speed.IsActive());
    EXPECT_EQ(city->Level().CarsSpeedButtonMultiplier(), 1);
    EXPECT_FALSE(HudPart("CarSpeedButton/Timer").ActiveSelf());
}

TEST_F(Hud, TheSpeedButtonIsDisabledShortOfGemsAndFreeWhenTheLevelSaysSo) {
    // One gem short of the price of 4. The amount stays at 3 throughout, so the later press can
    // succeed only by being free.
    Start([](ProgressService& p) { p.SetGems(3); });
    CarSpeedButton& speed = *HudRoot().CarSpeedButton.Get();
    GameObject& button = HudPart("CarSpeedButton");
    EXPECT_FALSE(button.GetComponent<engine::Button>()->Interactable);
    EXPECT_FALSE(HudPart("CarSpeedButton/RedMarker").ActiveSelf());
    Tap(button);
    EXPECT_FALSE(speed.IsActive());
    EXPECT_EQ(Progress().Gems(), 3);

    city->Level().FreeCarSpeedButton = true;
    // The flag is a plain field of the level, so the button is told to look at it again.
    speed.UpdateButton();
    EXPECT_TRUE(HudPart("CarSpeedButton/Free").ActiveSelf());
    EXPECT_FALSE(HudPart("CarSpeedButton/Cost").ActiveSelf());
    EXPECT_TRUE(HudPart("CarSpeedButton/RedMarker").ActiveSelf());
    Tap(button);
    EXPECT_TRUE(speed.IsActive());
    EXPECT_EQ(Progress().Gems(), 3);
}

TEST_F(Hud, TheExperienceTextCountsWithinTheLevelOrSaysMaxLevel) {
    struct Case {
        std::vector<int> gains;
        std::string level, exp;
    };
    // The table's 100 and 250 are totals, so level 2 spans 250 - 100 = 150 exp. Gains of 100 and
    // 30 give 130 in all, shown as 30/150; gains of 100 and 150 reach 250, the end of the table,
    // where no next level is left to count towards.
    const Case cases[] = {
        {{30}, "1", "30/100"},
        {{100, 30}, "2", "30/150"},
        {{100, 150}, "3", "MAX LEVEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        Start([&](ProgressService& p) {
            for (int gain : c.gains)
                p.IncreasePlayerExp(gain);
        });
        EXPECT_EQ(TextOf(HudPart("Profile/OpenProfilePopupButton/Level")), c.level);
        EXPECT_EQ(TextOf(HudPart("Profile/ExpText")), c.exp);
        // Each case needs a new city: with no save file set, the next Start begins from an empty
        // save in memory.
        Stop();
    }
}

// Experience saved at the bottom of the int range overflowed the counter's figure within the
// level; it is read as 0, and a figure below the level's start shows as 0.
TEST_F(Hud, TheExperienceTextOfExperienceSavedBelowZeroCountsFromZero) {
    Start([](ProgressService& p) {
        // The raw keys are written past the setters, which is how a damaged save would look, and
        // InitializeData then reads them in place of what was loaded before.
        engine::KeyValueStore::Current().SetInt("Playerlevel", 2);
        engine::KeyValueStore::Current().SetInt("PlayerExp", std::numeric_limits<int>::min());
        p.InitializeData();
    });
    EXPECT_EQ(TextOf(HudPart("Profile/OpenProfilePopupButton/Level")), "2");
    // The experience is read as 0 while level 2 starts at 100, so the figure would be 0 - 100 =
    // -100 and shows as 0.
    EXPECT_EQ(TextOf(HudPart("Profile/ExpText")), "0/150");
}

TEST_F(Hud, TheCountersFollowTheStore) {
    Start();
    // The resource bar hangs under its own service and not under the HUD's root, so HudPart cannot
    // reach it. No frame runs between the setters and the checks: the texts have to change on the
    // store's own events.
    GameObject& bar = city->Single<ResourcesCanvasService>()->GetGameObject();
    Progress().SetMoney(BigAmount(12345));
    Progress().SetGems(17);
    Progress().SetEvidence(9);
    EXPECT_EQ(TextOf(Find(bar, "Money/Value")), "12.3K");
    EXPECT_EQ(TextOf(Find(bar, "Gems/Value")), "17");
    EXPECT_EQ(TextOf(Find(bar, "Evidence/Value")), "9");
}

TEST_F(Hud, TheTravelMarkerWaitsForTheMoneyChangeAfterFullProgress) {
    Start([](ProgressService& p) { p.SetMoney(BigAmount(5e6)); });
    GameObject& marker = HudPart("OpenTravelPopupButton/RedMarker");
    EXPECT_FALSE(marker.ActiveSelf());
    FinishStations();
    ASSERT_GE(city->Level().LevelProgress(), 1);
    // Progress is full and the money is there, yet no money change has happened since the stations
    // were finished, so the marker has had no occasion to look again.
    EXPECT_FALSE(marker.ActiveSelf());
    // Adding 1 matters only as a change: it makes the marker check its conditions anew.
    Progress().SetMoney(Progress().Money() + BigAmount(1));
    EXPECT_TRUE(marker.ActiveSelf());
}

// ---- criminals -----------------------------------------------------------------------------------

class Criminals : public Hud {
protected:
    // Finds a criminal of the running level by its asset name and throws if there is none, so a
    // result is never null. It needs a started city.
    CriminalData* Data(const std::string& name) const {
        for (CriminalData* c : city->Level().CriminalDataList) {
            // Through the cast, Name() is looked up in engine::Asset, whatever CriminalData itself
            // declares under that name.
            if (static_cast<const engine::Asset*>(c)->Name() == name)
                return c;
        }
        throw std::runtime_error("no criminal " + name);
    }
    // Items follow the chain in this test city: 0 is First and 1 is Last. An index past the end
    // throws from at().
    GameObject& Item(CriminalsPopup& popup, int index) { return popup.Items().at(index)->GetGameObject(); }
};

TEST_F(Criminals, ShortOfEvidenceTheItemCountsAndOffersNoArrest) {
    Start([](ProgressService& p) { p.SetEvidence(3); });
    // Done after Start and not in its callback, because Data searches the level through `city`,
    // which is assigned only once the harness has been constructed.
    Progress().SetCriminalUnlocked(Data("First"));
    auto& popup = OpenWith<CriminalsPopup>("OpenCriminalsPopupButton");
    GameObject& first = Item(popup, 0);
    EXPECT_EQ(TextOf(Find(first, "Evidence")), "<sprite=31> 3/10");
    EXPECT_FALSE(Find(first, "Button").ActiveSelf());

    // Exactly the 10 needed: the limit is inclusive, and the open popup follows the change without
    // a frame being run.
    Progress().SetEvidence(10);
    EXPECT_TRUE(Find(first, "Button").ActiveSelf());
    EXPECT_FALSE(Find(first, "Evidence").ActiveSelf());
    EXPECT_EQ(TextOf(Find(first, "Button/Value")), "<sprite=31> 10");
}

TEST_F(Criminals, AnArrestPaysSpendsUnlocksTheNextAndHoldsThePopupWhileTheMoneyFlies) {
    Start([](ProgressService& p) { p.SetEvidence(12); });
    Progress().SetCriminalUnlocked(Data("First"));
    auto& popup = OpenWith<CriminalsPopup>("OpenCriminalsPopupButton");
    // Read after the popup has opened, so nothing earned during those frames enters the comparison
    // with the reward.
    const BigAmount before = Progress().Money();
    Tap(Find(Item(popup, 0), "Button"));
    EXPECT_EQ(Progress().Evidence(), 2);
    EXPECT_TRUE(Progress().GetCriminalArrested(Data("First")));
    EXPECT_TRUE(Progress().GetCriminalUnlocked(Data("Last")));
    EXPECT_TRUE(Find(Item(popup, 0), "Arrested").ActiveSelf());
    EXPECT_TRUE(Find(Item(popup, 1), "Locked").ActiveSelf() == false);

    // The reward's icons are still flying, so this press on Close has to be ignored; the same
    // press works once they have landed.
    Tap(Find(popup.GetGameObject(), "Panel/Close"));
    EXPECT_TRUE(popup.IsOpen());
    city->Advance(1.5);
    EXPECT_EQ(Progress().Money(), before + BigAmount(1000));
    Tap(Find(popup.GetGameObject(), "Panel/Close"));
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(Criminals, ALockedCriminalCannotBeArrestedWhateverTheEvidence) {
    // 25 covers the 20 that Last costs, so the lock alone stands in the way of the arrest.
    Start([](ProgressService& p) { p.SetEvidence(25); });
    auto& popup = OpenWith<CriminalsPopup>("OpenCriminalsPopupButton");
    GameObject& last = Item(popup, 1);
    ASSERT_FALSE(Progress().GetCriminalUnlocked(Data("Last")));
    EXPECT_TRUE(Find(last, "Locked").ActiveSelf());
    EXPECT_FALSE(Find(last, "Button").ActiveSelf());
    // The button is inactive, but its rectangle still gives the place where a press would land.
    Tap(Find(last, "Button"));
    EXPECT_EQ(Progress().Evidence(), 25);
    EXPECT_FALSE(Progress().GetCriminalArrested(Data("Last")));
}

TEST_F(Criminals, TheLastOfTheChainUnlocksNothingAndIsGreyed) {
    Start([](ProgressService& p) { p.SetEvidence(20); });
    Progress().SetCriminalArrested(Data("First"));
    Progress().SetCriminalUnlocked(Data("Last"));
    auto& popup = OpenWith<CriminalsPopup>("OpenCriminalsPopupButton");
    // A snapshot of the unlock flags in chain order. Comparing it with one taken after the arrest
    // shows that no criminal, whichever it is, was unlocked by it.
    std::vector<bool> unlocked;
    for (CriminalData* c : city->Level().CriminalDataList)
        unlocked.push_back(Progress().GetCriminalUnlocked(c));
    Tap(Find(Item(popup, 1), "Button"));
    EXPECT_TRUE(Progress().GetCriminalArrested(Data("Last")));
    std::vector<bool> after;
    for (CriminalData* c : city->Level().CriminalDataList)
        after.push_back(Progress().GetCriminalUnlocked(c));
    EXPECT_EQ(after, unlocked);
    // The grey comes from the photo's tint: 0.35 in the channels checked here.
    const engine::Color tint = Find(Item(popup, 1), "Frame/Photo").GetComponent<engine::Image>()->Color;
    EXPECT_FLOAT_EQ(tint.r, 0.35f);
    EXPECT_FLOAT_EQ(tint.g, 0.35f);
}

// ---- global upgrades --------------------------------------------------------------------------------

TEST_F(Hud, ARefusedPurchaseKeepsTheItemAndABoughtOneLeavesTheList) {
    // Enough to buy each upgrade on offer, which the loop at the end needs in order to empty the
    // list.
    Start([](ProgressService& p) { p.SetMoney(BigAmount(1e6)); });
    GlobalUpgradeService& upgrades = *city->Single<GlobalUpgradeService>();
    ASSERT_FALSE(upgrades.AvailableUpgrades.empty());
    auto& popup = OpenWith<GlobalUpgradePopup>("OpenGlobalUpgradesPopupButton");
    const std::size_t listed = popup.Items().size();
    ASSERT_EQ(listed, upgrades.AvailableUpgrades.size());

    // Out of patrolling the store refuses money changes: the press buys nothing.
    city->Rest();
    Tap(Find(popup.Items().front()->GetGameObject(), "Button"));
    EXPECT_EQ(popup.Items().size(), listed);
    EXPECT_FALSE(Progress().GetUpgradePurchased(popup.Items().front()->GlobalUpgrade));

    city->Patrol();
    while (!popup.Items().empty()) {
        // Fetched before the tap, because afterwards the item leaves the list and front() is
        // another upgrade or nothing.
        GlobalUpgrade* upgrade = popup.Items().front()->GlobalUpgrade;
        Tap(Find(popup.Items().front()->GetGameObject(), "Button"));
        // ASSERT and not EXPECT: a refused purchase would leave the item in place and the loop
        // would never end.
        ASSERT_TRUE(Progress().GetUpgradePurchased(upgrade));
        city->RunFrames(1);  // the list closes up over the bought item
    }
    EXPECT_TRUE(Find(popup.GetGameObject(), "Panel/NoUpgrades").ActiveSelf());
}

TEST_F(Hud, AnUpgradeTheMoneyDoesNotCoverCannotBeBought) {
    Start();
    auto& popup = OpenWith<GlobalUpgradePopup>("OpenGlobalUpgradesPopupButton");
    ASSERT_FALSE(popup.Items().empty());
    GameObject& buy = Find(popup.Items().front()->GetGameObject(), "Button");
    EXPECT_FALSE(buy.GetComponent<engine::Button>()->Interactable);
    // Exactly the cost: the button must already be enabled at equality, and must change with the
    // money while the popup stays open.
    Progress().SetMoney(popup.Items().front()->GlobalUpgrade->Cost);
    EXPECT_TRUE(buy.GetComponent<engine::Button>()->Interactable);
}

// ---- profile and travel -----------------------------------------------------------------------------

TEST_F(Hud, AClaimOfNothingIsDisabledAndAClaimPaysItsGemsAsTheyArrive) {
    Start();
    auto& empty = OpenWith<ProfilePopup>("Profile/OpenProfilePopupButton");
    EXPECT_FALSE(empty.ClaimButton()->Interactable);
    // Tapped although disabled, to show that no gems come from it either.
    Tap(empty.ClaimButton()->GetGameObject());
    EXPECT_EQ(Progress().Gems(), 0);
    empty.Close();
    // Gives the closed popup time to leave the list of active popups, whose size OpenWith compares
    // around its next tap.
    city->Advance(0.5);

    Progress().IncreasePlayerExp(120);  // level 2: a reward of 5 waits
    ASSERT_EQ(Progress().PlayerLevelUpReward(), 5);
    auto& popup = OpenWith<ProfilePopup>("Profile/OpenProfilePopupButton");
    EXPECT_EQ(TextOf(Find(popup.GetGameObject(), "Panel/Collected/Value")), "<sprite=43> 5");
    Tap(popup.ClaimButton()->GetGameObject());
    // The claim empties the reward at once, so a second press has nothing to take, while the gems
    // arrive only with the icons.
    EXPECT_EQ(Progress().PlayerLevelUpReward(), 0);
    EXPECT_FALSE(popup.ClaimButton()->Interactable);
    city->Advance(1.5);
    EXPECT_EQ(Progress().Gems(), 5);
}

// A reward waiting near the top of the int range: the level-up's reward and then the claimed
// gems stop at the top instead of overflowing.
TEST_F(Hud, ARewardAndAClaimNearTheTopOfTheIntRangeStopThere) {
    constexpr int kMax = std::numeric_limits<int>::max();
    Start([](ProgressService& p) {
        // Written as a raw key, and read by InitializeData, to bring the reward within 2 of the
        // limit without earning it.
        engine::KeyValueStore::Current().SetInt("PlayerLevelUpReward", kMax - 2);
        engine::KeyValueStore::Current().SetInt("Gems", 10);
        p.InitializeData();
    });
    Progress().IncreasePlayerExp(120);  // level 2 adds a reward of 5
    // kMax - 2 + 5 would pass the limit by 3, so the sum stops at kMax.
    ASSERT_EQ(Progress().PlayerLevelUpReward(), kMax);
    auto& popup = OpenWith<ProfilePopup>("Profile/OpenProfilePopupButton");
    Tap(popup.ClaimButton()->GetGameObject());
    EXPECT_EQ(Progress().PlayerLevelUpReward(), 0);
    city->Advance(1.5);
    // The 10 gems already held plus a claim of kMax would overflow too; the total stops at the
    // same limit.
    EXPECT_EQ(Progress().Gems(), kMax);
}

TEST_F(Hud, TheTravelButtonEnablesOnTheMoneyChangeThatReachesTheFare) {
    Start();
    // Travelling also needs full progress, so the stations are finished first and the money alone
    // decides the checks that follow.
    FinishStations();
    auto& popup = OpenWith<TravelPopup>("OpenTravelPopupButton");
    engine::Button& travel = *Find(popup.GetGameObject(), "Panel/Button").GetComponent<engine::Button>();
    // The text is compared with its colour tags, since GetText returns the string as it was set,
    // markup included.
    EXPECT_EQ(TextOf(Find(popup.GetGameObject(), "Panel/NextName")),
              "<color=#FF8E17>NEXT LOCATION: <color=#A4A4A4>Harbour");
    EXPECT_FALSE(travel.Interactable);
    // One below the fare and then the fare itself: the limit is inclusive, and each change reaches
    // the open popup without a frame.
    Progress().SetMoney(city->Level().TravelToNextLevelCost - BigAmount(1));
    EXPECT_FALSE(travel.Interactable);
    Progress().SetMoney(city->Level().TravelToNextLevelCost);
    EXPECT_TRUE(travel.Interactable);
}

// ---- extra mission -----------------------------------------------------------------------------------

TEST_F(Hud, TheExtraMissionOfferSendsACarForItsGemsAndClosesWhenItsMissionEnds) {
    // 5 gems pay for one mission at 3 and leave 2. The second offer must leave those 2 alone.
    Start([](ProgressService& p) { p.SetGems(5); });
    const std::shared_ptr<ExtraMission> mission = city->Missions().ImplementExtraMission();
    ASSERT_TRUE(mission);
    ExtraMissionPopup& popup = Popups().CreateExtraMissionPopup(mission);
    city->Advance(0.3);
    Tap(popup.StartButton()->GetGameObject());
    EXPECT_EQ(Progress().Gems(), 2);
    EXPECT_TRUE(mission->PoliceCar);
    EXPECT_FALSE(popup.IsOpen());

    const std::shared_ptr<ExtraMission> second = city->Missions().ImplementExtraMission();
    ASSERT_TRUE(second);
    ExtraMissionPopup& late = Popups().CreateExtraMissionPopup(second);
    city->Advance(0.3);
    // The mission ends with its offer still open and unpressed, and the popup has to close on that
    // event by itself.
    second->Complete(false);
    EXPECT_FALSE(late.IsOpen());
    EXPECT_EQ(Progress().Gems(), 2);
}

// The special car leaves from the first district's station: with none to send it from, the
// offer takes no gems for a car that never comes.
TEST_F(Hud, AnExtraMissionWithNoStationToSendFromClosesAndKeepsTheGems) {
    // 5 gems cover the price of 3, so the missing station is the only ground for refusal.
    Start([](ProgressService& p) { p.SetGems(5); });
    const std::shared_ptr<ExtraMission> mission = city->Missions().ImplementExtraMission();
    ASSERT_TRUE(mission);
    ExtraMissionPopup& popup = Popups().CreateExtraMissionPopup(mission);
    city->Advance(0.3);
    std::vector<engine::Ref<District>> districts;
    // Swapping leaves the level with an empty list of districts while the tap and its two frames
    // run. The second swap puts them back, so the city continues and shuts down with its own
    // districts.
    std::swap(districts, city->Level().Districts);
    Tap(popup.StartButton()->GetGameObject());
    std::swap(districts, city->Level().Districts);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_FALSE(mission->PoliceCar);
    EXPECT_EQ(Progress().Gems(), 5);
}

// A button's state can be older than the level's free use (the tutorial ends it): a press short
// of gems then buys nothing, and the gems never go below zero.
TEST_F(Hud, AGemPurchaseShortOfGemsBuysNothingWhateverItsButtonStillShows) {
    {
        SCOPED_TRACE("the speed button");
        Start([](ProgressService& p) { p.SetGems(3); });
        CarSpeedButton& speed = *HudRoot().CarSpeedButton.Get();
        city->Level().FreeCarSpeedButton = true;
        // The button is refreshed while the use is free, and the flag is then cleared without
        // another refresh. It still shows a free boost that now costs 4 gems, with 3 in hand.
        speed.UpdateButton();
        city->Level().FreeCarSpeedButton = false;
        Tap(HudPart("CarSpeedButton"));
        EXPECT_FALSE(speed.IsActive());
        EXPECT_EQ(city->Level().CarsSpeedButtonMultiplier(), 1);
        EXPECT_EQ(Progress().Gems(), 3);
        // Ends the first city before the second half starts its own.
        Stop();
    }
    {
        SCOPED_TRACE("an extra mission");
        Start([](ProgressService& p) { p.SetGems(2); });
        const std::shared_ptr<ExtraMission> mission = city->Missions().ImplementExtraMission();
        ASSERT_TRUE(mission);
        ExtraMissionPopup& popup = Popups().CreateExtraMissionPopup(mission);
        city->Advance(0.3);
        city->Level().FreeExtraMissions = true;
        // The same stale state for the mission's popup: it was refreshed as free, while the price
        // is again 3 gems against the 2 held.
        popup.UpdateButton();
        city->Level().FreeExtraMissions = false;
        Tap(popup.StartButton()->GetGameObject());
        EXPECT_FALSE(mission->PoliceCar);
        EXPECT_EQ(Progress().Gems(), 2);
    }
}

// ---- what reaches the save file ------------------------------------------------------------

// The city on a save file of its own, with the first district open and money, gems and evidence
// enough for any purchase.
class SaveFile : public Criminals {
protected:
    static constexpr double kMoney = 1e6;
    SaveFile() { saveFile = folder / "progress.db"; }
    // Sets the amounts the tables below count on: 12 evidence covers First at 10 but not Last at
    // 20, and 240 exp is 10 short of the 250 that ends level 2. It writes these to whatever file
    // is there, so the tables remove the old one first.
    void StartFunded() {
        Start([](ProgressService& p) {
            p.SetDistrictUnlocked(0);
            p.SetMoney(BigAmount(kMoney));
            p.SetGems(100);
            p.SetEvidence(12);
            p.IncreasePlayerExp(240);  // level 2 with its reward of 5 waiting, 10 short of 3
        });
    }
    // A press as its button reports it, with no frame around it in which the city could earn.
    static void Press(const engine::Ref<engine::Button>& button) { button->OnClick.Raise(); }
    static void Press(GameObject& object) {
        object.GetComponent<engine::Button>()->OnClick.Raise();
    }
    District& DistrictAt(std::size_t i) const { return *city->Level().Districts.at(i); }
    // Some payment was made if the money is below the starting sum; the exact price is not
    // checked.
    bool Paid() const { return Progress().Money() < BigAmount(kMoney); }

    // A member of the derived class is destroyed before ~Hud runs, so these tests end with Stop,
    // which closes the city while its folder still exists.
    siren::testing::TempFolder folder{"siren-purchases"};
};

// A stop at any moment finds a purchase in the save with its payment, or neither: each one
// reaches the file in a single commit. What leads up to it (opening its popup) runs frames in
// which the city may earn; the press itself runs none, so its commits are its own.
TEST_F(SaveFile, EachPurchaseReachesTheFileAsOneCommit) {
    // `prepare` may run frames and write to the save, `buy` is the one step whose commits are
    // counted, and `bought` looks at the result straight afterwards.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> buy;
        std::function<bool()> bought;
    };
    // Shared by the lambdas of a case: `prepare` fills them and the other two read them. The raw
    // pointers belong to the city of that run and mean nothing after its Stop, so each case that
    // uses one sets it anew.
    GlobalUpgrade* upgrade = nullptr;
    CriminalsPopup* criminals = nullptr;
    std::shared_ptr<ExtraMission> mission;
    ExtraMissionPopup* offer = nullptr;
    ProfilePopup* profile = nullptr;
    const auto none = [] {};
    // The first case shows why 240 exp was chosen: the upgrade's experience passes 250, so level 3
    // and a reward grown from 5 to 12 must be in the same commit as the payment and the station's
    // level.
    const Case cases[] = {
        {"a station upgrade", none,
         [&] { PopupOf(*DistrictAt(0).PoliceStation)->UpgradeButtonPressed(); },
         [&] {
             // ...and its experience gains a level, with that level's reward.
             return DistrictAt(0).PoliceStation->UpgradeLevel == 1 && Paid() &&
                    Progress().PlayerLevel() == 3 && Progress().PlayerLevelUpReward() == 12;
         }},
        {"a district unlock", none, [&] { PopupOf(DistrictAt(1))->UnlockButtonPressed(); },
         [&] { return Progress().GetDistrictUnlocked(1) && Paid(); }},
        {"a global upgrade",
         [&] { upgrade = city->Single<GlobalUpgradeService>()->AvailableUpgrades.front(); },
         [&] { city->Single<GlobalUpgradeService>()->PurchaseUpgrade(upgrade); },
         [&] { return Progress().GetUpgradePurchased(upgrade) && Paid(); }},
        {"an arrest",
         [&] {
             // Unlocked before the popup is opened; this write and the opening both come before
             // the commits are counted.
             Progress().SetCriminalUnlocked(Data("First"));
             criminals = &OpenWith<CriminalsPopup>("OpenCriminalsPopupButton");
         },
         [&] { criminals->Items().front()->Arrest(); },
         [&] {
             // 12 - 10 leaves 2 evidence. The unlock of Last belongs to the same purchase, so it
             // may not need a second commit.
             return Progress().GetCriminalArrested(Data("First")) &&
                    Progress().GetCriminalUnlocked(Data("Last")) && Progress().Evidence() == 2;
         }},
        {"the speed button", none, [&] { Press(HudPart("CarSpeedButton")); },
         [&] { return HudRoot().CarSpeedButton->IsActive() && Progress().Gems() == 96; }},
        {"an extra mission",
         [&] {
             // The mission is kept beyond this step because `bought` asks it for its car; the
             // price of 3 then leaves 97 of 100 gems.
             mission = city->Missions().ImplementExtraMission();
             offer = &Popups().CreateExtraMissionPopup(mission);
             city->Advance(0.3);
         },
         [&] { Press(offer->StartButton()); },
         [&] { return mission->PoliceCar && Progress().Gems() == 97; }},
        {"a level-up reward's claim",
         [&] { profile = &OpenWith<ProfilePopup>("Profile/OpenProfilePopupButton"); },
         [&] { Press(profile->ClaimButton()); },
         [&] { return Progress().PlayerLevelUpReward() == 0; }},
        // Not a purchase, but the city's money and evidence go as the count steps on.
        {"travel", [&] { FinishStations(); }, [&] { city->Level().GoToNextLevel(); },
         [&] { return Progress().LevelCount() == 2 && Progress().Money() == BigAmount(30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SQLite keeps a write-ahead log and a shared-memory file beside the database. All three
        // go, or the new start would find the progress and the log of the case before.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(saveFile.string() + suffix);
        StartFunded();
        c.prepare();
        // Taken after `prepare`, so the commits of the start and of opening a popup cancel out in
        // the difference.
        const int before = siren::testing::CommitsInLog(saveFile);
        c.buy();
        EXPECT_TRUE(c.bought());
        EXPECT_EQ(siren::testing::CommitsInLog(saveFile) - before, 1);
        // One commit alone would not prove enough: nothing of the purchase may still be waiting to
        // be written later.
        EXPECT_EQ(city->Store().PendingWrites(), 0u);
        Stop();
    }
}

// A purchase refused at the moment of the press says why and leaves the file as it was: each
// command checks everything before it pays or delivers anything.
TEST_F(SaveFile, ARefusedPurchaseSaysWhyAndWritesNothing) {
    // Here `buy` calls the command itself and not a button, because the reason for a refusal is
    // its return value.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<PurchaseResult()> buy;
        PurchaseResult expected;
    };
    std::shared_ptr<ExtraMission> mission;
    // Holds the level's districts while the case without a station has them swapped out.
    std::vector<engine::Ref<District>> districts;
    const auto none = [] {};
    // Makes the mission afresh in the city of the current case. ASSERT_TRUE needs a function that
    // returns void, and it leaves this lambda only.
    const auto offerExtraMission = [&] {
        mission = city->Missions().ImplementExtraMission();
        ASSERT_TRUE(mission);
    };
    // NotOffered and CannotAfford are told apart case by case. The locked criminal Last would also
    // be too dear (20 evidence against 12), yet the answer is NotOffered, so the offer is checked
    // before the price. Once Last is unlocked, the same call gives CannotAfford.
    const Case cases[] = {
        {"a station at its last level",
         [&] { DistrictAt(0).PoliceStation->UpgradeLevel = PoliceStation::GetUpgradesCount(); },
         [&] { return DistrictAt(0).PoliceStation->PurchaseUpgrade(); },
         PurchaseResult::NotOffered},
        {"a station upgrade while money changes are refused",
         [&] { Progress().ChangeMoneyAllowed = false; },
         [&] { return DistrictAt(0).PoliceStation->PurchaseUpgrade(); },
         PurchaseResult::CannotAfford},
        {"a district unlocked already", none, [&] { return DistrictAt(0).PurchaseUnlock(); },
         PurchaseResult::NotOffered},
        {"a district beyond the money", [&] { DistrictAt(1).UnlockCost = BigAmount(2 * kMoney); },
         [&] { return DistrictAt(1).PurchaseUnlock(); }, PurchaseResult::CannotAfford},
        {"a global upgrade not on offer", none,
         [&] { return city->Single<GlobalUpgradeService>()->PurchaseUpgrade(nullptr); },
         PurchaseResult::NotOffered},
        {"an arrest of a locked criminal", none,
         [&] { return city->Level().ArrestCriminal(Data("Last")); }, PurchaseResult::NotOffered},
        {"an arrest short of evidence", [&] { Progress().SetCriminalUnlocked(Data("Last")); },
         [&] { return city->Level().ArrestCriminal(Data("Last")); }, PurchaseResult::CannotAfford},
        {"a speed boost short of gems", [&] { Progress().SetGems(3); },
         [&] { return city->Level().SpeedUpCars(); }, PurchaseResult::CannotAfford},
        {"an extra mission short of gems",
         [&] {
             offerExtraMission();
             // 2 gems against a price of 3, set after the offer is made, so the refusal happens at
             // the moment of sending.
             Progress().SetGems(2);
         },
         [&] { return city->Level().SendCarOnExtraMission(mission); },
         PurchaseResult::CannotAfford},
        {"an extra mission that has ended",
         [&] {
             offerExtraMission();
             // Ended before the command is called. The 100 gems would cover it, so only the
             // mission's state can refuse.
             mission->Complete(false);
         },
         [&] { return city->Level().SendCarOnExtraMission(mission); }, PurchaseResult::NotOffered},
        {"an extra mission with no station to send from",
         [&] {
             offerExtraMission();
             std::swap(districts, city->Level().Districts);
         },
         [&] {
             const PurchaseResult result = city->Level().SendCarOnExtraMission(mission);
             // The districts go back before the result is returned, because the checks after `buy`
             // and the Stop work on the same level.
             std::swap(districts, city->Level().Districts);
             return result;
         },
         PurchaseResult::NotOffered},
        {"a claim with nothing collected", [&] { Progress().SetPlayerLevelUpReward(0); },
         [&] {
             // The claim returns a number and no PurchaseResult, so 0 is translated to NotOffered
             // to fit the table.
             return city->Level().ClaimPlayerLevelUpReward() == 0 ? PurchaseResult::NotOffered
                                                                  : PurchaseResult::Bought;
         },
         PurchaseResult::NotOffered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(saveFile.string() + suffix);
        StartFunded();
        c.prepare();
        // The amounts and the commit count are read after `prepare`, which itself changes money or
        // gems and writes to the save in some cases.
        const BigAmount money = Progress().Money();
        const int gems = Progress().Gems();
        const int evidence = Progress().Evidence();
        const int commits = siren::testing::CommitsInLog(saveFile);
        EXPECT_EQ(c.buy(), c.expected);
        // Unchanged amounts in memory are not enough: a write that put the same values back would
        // still show here as a commit.
        EXPECT_EQ(siren::testing::CommitsInLog(saveFile) - commits, 0);
        EXPECT_EQ(city->Store().PendingWrites(), 0u);
        EXPECT_EQ(Progress().Money(), money);
        EXPECT_EQ(Progress().Gems(), gems);
        EXPECT_EQ(Progress().Evidence(), evidence);
        // One case turned money changes off; they are on again before the city is stopped.
        Progress().ChangeMoneyAllowed = true;
        Stop();
    }
}

// The claim puts the whole prize in the save as pending; the icons move it to the gems as they
// land, and a start pays what a stop left in flight: the whole prize, once.
TEST_F(SaveFile, ALevelUpPrizeStoppedInFlightIsPaidWholeAtTheNextStartAndOnlyOnce) {
    struct Case {
        double flown;  // seconds from the claim to the stop; the five icons land from 1.25 s
        int landedAtLeast, landedAtMost;
    };
    // The reward of 5 flies as five icons of one gem each, so the gems held equal the icons
    // landed: none at 0.5 s, some but not all at 1.265 s, and all five at 2 s.
    const Case cases[] = {{0.5, 0, 0}, {1.265, 1, 4}, {2.0, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flown);
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(saveFile.string() + suffix);
        Start([](ProgressService& p) { p.IncreasePlayerExp(120); });  // a reward of 5 waits
        ProfilePopup& profile = OpenWith<ProfilePopup>("Profile/OpenProfilePopupButton");
        // Pressed without frames, so the flight time counts from the claim itself; Tap would add
        // its two frames to it.
        Press(profile.ClaimButton());
        city->Advance(c.flown);
        EXPECT_GE(Progress().Gems(), c.landedAtLeast);
        EXPECT_LE(Progress().Gems(), c.landedAtMost);
        // Stops the city with the rest of the prize still pending in the save.
        Stop();

        // No callback and no removal of the file: this start sees just what the stop left. If 2
        // gems had landed, the pending 3 are paid now, and the total is 5 in each case.
        Start();
        EXPECT_EQ(Progress().Gems(), 5);
        EXPECT_EQ(Progress().PlayerLevelUpReward(), 0);
        // Long enough for icons to land if the prize were sent out a second time; the start after
        // this one then shows that nothing pending was left to pay again.
        city->Advance(2);
        Stop();
        Start();
        EXPECT_EQ(Progress().Gems(), 5);
        Stop();
    }
}

// An arrest's reward waits in the save as pending money until its icons land; a stop before
// they do finds it paid at the next start, whole and once.
TEST_F(SaveFile, AnArrestsRewardStoppedInFlightIsPaidWholeAtTheNextStartAndOnlyOnce) {
    StartFunded();
    Progress().SetCriminalUnlocked(Data("First"));
    // Copied as a value, because it is still needed after Stop has destroyed the city.
    const BigAmount reward = Data("First")->MoneyReward;
    // With a reward of zero, the comparisons below would hold without any payment.
    ASSERT_GT(reward, BigAmount::Zero());
    CriminalsPopup& criminals = OpenWith<CriminalsPopup>("OpenCriminalsPopupButton");
    // Read once the popup is open and right before the arrest, so that only the reward can
    // separate it from the later amounts.
    const BigAmount before = Progress().Money();
    criminals.Items().front()->Arrest();
    ASSERT_TRUE(Progress().GetCriminalArrested(Data("First")));
    city->Advance(0.5);  // the icons are still on their way
    // The arrest is already recorded while its money is not yet counted: until the icons land, the
    // reward exists only as pending money.
    EXPECT_EQ(Progress().Money(), before);
    Stop();

    Start();
    EXPECT_EQ(Progress().Money(), before + reward);
    // The pending amount has to be cleared along with the payment, or the next start would pay it
    // again, which the last check rules out.
    EXPECT_EQ(Progress().PendingMoney(), BigAmount::Zero());
    Stop();
    Start();
    EXPECT_EQ(Progress().Money(), before + reward);
    Stop();
}

}  // namespace
}  // namespace game
