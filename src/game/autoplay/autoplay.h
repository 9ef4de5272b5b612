#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/scene/ref.h"
#include "game/numbers/big_amount.h"

namespace kelvo {
class IDependencyContainer;
}

namespace game {

class CollectableService;
class District;
class GlobalUpgrade;
class ICollectable;
class Level;
class Pickup;
class PoliceStation;
class PoliceStationPopup;

// One thing the bot may buy now, with what it reckons it adds to the money per second.
struct AutoplayPurchase {
    enum class Kind { StationUpgrade, DistrictUnlock, GlobalUpgrade };
    Kind kind = Kind::StationUpgrade;
    PoliceStation* station = nullptr;  // StationUpgrade
    District* district = nullptr;      // DistrictUnlock
    GlobalUpgrade* upgrade = nullptr;  // GlobalUpgrade
    BigAmount cost;
    double gain = 0;  // money per second
};

// The affordable purchase with the best gain per cost; among those that add nothing (a gems
// chance, a booster that only saves taps) the cheapest, and only when nothing else is
// affordable. Null when nothing is affordable.
const AutoplayPurchase* BestAffordable(const std::vector<AutoplayPurchase>& offers,
                                       const BigAmount& money);

// One line of the timeline: the state at a moment of game time (seconds since the run began).
struct AutoplayRow {
    double time = 0;
    BigAmount money;
    double incomePerMinute = 0;  // money earned over the last minute
    int upgrades = 0;            // station upgrades of the current city
    int globalUpgrades = 0;      // global upgrades bought in the current city
    int districts = 0;           // districts unlocked in the current city
    int cars = 0;
    int city = 0;         // the city's number, 1 for the first
    std::string event;  // the milestone of this row, empty for a periodic row
};

struct AutoplayMilestone {
    double time = 0;
    int city = 0;
    std::string what;
};

// A player with a fixed policy, acting through the game's own buttons and services. Once per
// second of game time: opens an offered station, activates every booster that is ready, taps
// every tip dropped at least a second ago, travels when it can, and otherwise buys the
// affordable purchase with the best income gain per cost. It follows the level across travel.
//
// Frame() is called once per frame, where input is delivered (the engine's Input stage).
class Autoplay {
public:
    // Where the game's services are: the game root's container, or a test's. It may answer
    // null, or a container without a level, while a scene is loading.
    using ContainerSource = std::function<kelvo::IDependencyContainer*()>;

    explicit Autoplay(ContainerSource source);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // `now`: game time since the run began, in seconds.
    void Frame(double now);

    // Called with each row as it is recorded: one every 10 s of game time and one per milestone.
    std::function<void(const AutoplayRow&)> OnRow;

    const std::vector<AutoplayMilestone>& Milestones() const { return _milestones; }
    // The moments something new came: a car, a district, an upgrade, a booster.
    const std::vector<double>& NewThings() const { return _newThings; }
    // The longest stretch between `from` and `to` without anything new, in seconds, and where it
    // began.
    std::pair<double, double> LongestQuietStretch(double from, double to) const;
    // The stations of the city playing now: level, cars, and how many of them are out.
    std::string CitySummary() const;
    int Purchases() const { return _purchases; }
    int TipsTapped() const { return _tipsTapped; }
    int BoostersActivated() const { return _boostersActivated; }

    // What may be bought in the current level now (empty while no level plays).
    std::vector<AutoplayPurchase> Offers() const;

    // Seconds between the rows of the timeline.
    static constexpr double kRowInterval = 10;
    // A tip is tapped on the first second at least this long after its drop: within 2 s.
    static constexpr double kTipDelay = 1;

private:
    struct PendingTip {
        engine::Ref<Pickup> pickup;
        double droppedAt = 0;
    };

    void Act(double now);
    bool FollowLevel(double now);
    void OpenOffer();
    void ActivateBoosters(double now);
    void TapTips(double now);
    bool Travel(double now);
    void Buy(double now);
    void Watch(double now);
    void Record(double now, std::string event);
    void Milestone(double now, std::string what);
    void SomethingNew(double now);
    kelvo::IDependencyContainer* Container() const;

    ContainerSource _source;
    // Weak: a level goes with its scene, and the next may take its address.
    engine::Ref<Level> _level;
    engine::Ref<Level> _leftLevel;  // travelled from; still there until its scene goes
    CollectableService* _collectables = nullptr;
    engine::Event<ICollectable&>::Subscription _tipsSubscription;
    std::vector<PendingTip> _tips;
    engine::Ref<PoliceStationPopup> _openPopup;

    double _now = 0;  // the current frame's game time
    double _nextTick = 0;
    double _nextRow = 0;
    bool _travelled = false;
    int _city = 0;
    int _purchases = 0, _tipsTapped = 0, _boostersActivated = 0;
    int _globalUpgrades = 0;
    // What the last second saw, to tell what is new.
    int _cars = 0, _districts = 0, _upgrades = 0;
    std::vector<bool> _stationAtMax;
    bool _anyUpgrade = false;
    // Money earned per second over the last minute, as a ring.
    std::vector<double> _earned = std::vector<double>(60, 0.0);
    std::size_t _earnedAt = 0;
    BigAmount _moneyAfterLastAct;
    bool _haveMoney = false;

    std::vector<AutoplayMilestone> _milestones;
    std::vector<double> _newThings;
};

// The timeline as CSV: a header, then one line per row.
void WriteAutoplayCsvHeader(std::FILE* file);
void WriteAutoplayCsvRow(std::FILE* file, const AutoplayRow& row);
// "1:02:03" for 3723 s.
std::string ClockText(double seconds);

}  // namespace game
