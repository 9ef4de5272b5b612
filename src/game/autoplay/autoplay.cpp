/*
 * Plays a city by itself, one round of decisions per second of game time. Frame lets one frame per
 * second through to Act, which has FollowLevel find the city, reads the money earned, presses the
 * game's buttons and then compares the city with what the last round saw. The order matters:
 * earnings are read before the spending, and the later steps rely on the container and _level that
 * FollowLevel found. Purchases run from Offers through BestAffordable to Buy, which counts one
 * only when the game's state shows it went through. News collects in _newThings and _milestones,
 * and rows leave through OnRow.
 */
#include "game/autoplay/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "framework/container/dependency_container.h"
#include "framework/state_machine/game_state_machine.h"
#include "game/autoplay/income_model.h"
#include "game/city/district.h"
#include "game/city/gameplay_states.h"
#include "game/city/level.h"
#include "game/city/police_car.h"
#include "game/city/police_station.h"
#include "game/data/enumerations.h"
#include "game/data/progress_service.h"
#include "game/economy/booster.h"
#include "game/economy/booster_house.h"
#include "game/economy/collectable_service.h"
#include "game/economy/global_upgrade.h"
#include "game/economy/global_upgrade_service.h"
#include "game/economy/pickups.h"
#include "game/ui/popups/open_police_station_popup.h"
#include "game/ui/world/world_popups.h"

namespace game {

namespace {

// Gain per unit of cost: a gain of 5 for 100 gives 0.05. A free offer would divide by zero, so its
// gain is scaled far above priced ones instead, which still ranks two free offers by gain.
double Ratio(const AutoplayPurchase& p) {
    const double cost = p.cost.ToDouble();
    return cost > 0 ? p.gain / cost : p.gain * 1e300;
}

std::string StationName(const PoliceStation& station) {
    return std::string(engine::EnumName(station.PoliceStationType));
}

}  // namespace

// The result points into `offers`, so it lives only as long as that vector stays unchanged. With
// 100 to spend, a gain of 2 for 50 (0.04) beats a gain of 3 for 100 (0.03). On a tie the earlier
// offer stays.
const AutoplayPurchase* BestAffordable(const std::vector<AutoplayPurchase>& offers,
                                       const BigAmount& money) {
    const AutoplayPurchase* best = nullptr;
    const AutoplayPurchase* cheapestIdle = nullptr;
    for (const AutoplayPurchase& offer : offers) {
        if (offer.cost > money)
            continue;
        if (offer.gain > 0) {
            if (!best || Ratio(offer) > Ratio(*best))
                best = &offer;
        } else if (!cheapestIdle || offer.cost < cheapestIdle->cost) {
            cheapestIdle = &offer;
        }
    }
    return best ? best : cheapestIdle;
}

Autoplay::Autoplay(ContainerSource source) : _source(std::move(source)) {}

Autoplay::~Autoplay() = default;

// Asked anew on each call and not cached, since the answer may change or be null while scenes
// load.
kelvo::IDependencyContainer* Autoplay::Container() const {
    return _source ? _source() : nullptr;
}

void Autoplay::Frame(double now) {
    // Set on every frame, before the early return: the tip subscription stamps drops with it
    // between rounds.
    _now = now;
    if (now + 1e-9 < _nextTick)
        return;
    // The next whole second after now: 3.4 gives 4. A long frame that jumps from 3.4 to 7.2 causes
    // one round, not four, and the next is due at 8. The small epsilon keeps a time a hair below a
    // whole second from slipping a frame.
    _nextTick = std::floor(now + 1e-9) + 1;
    Act(now);
}

// Returns true when a level is ready to be played, and on a new one resets the per-city counts to
// what it already holds, so that Watch reports only later changes.
bool Autoplay::FollowLevel(double now) {
    kelvo::IDependencyContainer* c = Container();
    Level* level = c ? c->Single<Level>() : nullptr;
    auto* collectables = c ? c->Single<CollectableService>() : nullptr;
    auto* progress = c ? c->Single<ProgressService>() : nullptr;
    // The level just travelled from can still be the container's level for a while. Without the
    // last test it would be taken for a new city and reset everything.
    if (!level || !collectables || !progress || !level->IsInitialized() ||
        level == _leftLevel.Get()) {
        _level = {};
        return false;
    }
    if (level != _level.Get()) {
        // A new city (or the first): what is new is counted from what it starts with.
        _level = engine::Ref<Level>(level);
        // Forces a new subscription below even if the service pointer is the same as before.
        _collectables = nullptr;
        _travelled = false;
        _city = progress->LevelCount();
        // All false, so a station already at its maximum gets its milestone in the first Watch.
        _stationAtMax.assign(level->Districts.size(), false);
        _cars = level->GetAllPoliceCarsCount();
        _districts = 0;
        _upgrades = 0;
        for (const auto& district : level->Districts) {
            if (district->Unlocked)
                ++_districts;
            _upgrades += district->PoliceStation->UpgradeLevel;
        }
        _globalUpgrades = 0;
        _openPopup = {};
        _tips.clear();
        // The stored money belongs to the city before, so the first round here counts no earnings.
        // The ring of earnings itself is kept across travel.
        _haveMoney = false;
        // Makes a periodic row due in this same round.
        _nextRow = std::min(_nextRow, now);
        // Comes after the resets because Record copies the counters into the row.
        Milestone(now, "city " + std::to_string(_city));
    }
    if (collectables != _collectables) {
        _collectables = collectables;
        _tipsSubscription = collectables->OnCollectableSpawned.Subscribe([this](ICollectable& c) {
            if (auto* pickup = dynamic_cast<Pickup*>(&c))
                _tips.push_back({engine::Ref<Pickup>(pickup), _now});
        });
    }
    return true;
}

void Autoplay::Act(double now) {
    // While no level plays, the round ends here: no rows, and the ring of earnings stands still.
    if (!FollowLevel(now))
        return;
    auto* progress = Container()->Single<ProgressService>();
    // Money earned since the last second: what came in, not what was spent (only the bot
    // spends, and only below, after this reading).
    const BigAmount money = progress->Money();
    double earned = 0;
    if (_haveMoney && money > _moneyAfterLastAct)
        earned = (money - _moneyAfterLastAct).ToDouble();
    // One slot per round, overwriting the oldest, so the 60 slots hold the last 60 rounds.
    _earnedAt = (_earnedAt + 1) % _earned.size();
    _earned[_earnedAt] = earned;

    OpenOffer();
    ActivateBoosters(now);
    TapTips(now);
    // After travelling _level is empty, so there is nothing left to buy here, to watch or to take
    // a money reading for.
    if (!Travel(now))
        Buy(now);
    if (_level) {
        Watch(now);
        // Read after all spending, so the next round's difference holds only what came in since.
        _moneyAfterLastAct = progress->Money();
        _haveMoney = true;
    }
    if (now + 1e-9 >= _nextRow) {
        Record(now, {});
        // The next multiple of the interval: a row at 23 s sets 30 s. Milestone rows do not move
        // it.
        _nextRow = std::floor(now / kRowInterval + 1e-9) * kRowInterval + kRowInterval;
    }
}

void Autoplay::OpenOffer() {
    auto* machine = Container()->Single<kelvo::IGameStateMachine>();
    // The cast also gives null when there is no current state, which ends the step as well.
    if (!machine || !dynamic_cast<OpenPoliceStationState*>(machine->CurrentState()))
        return;
    // The offer shows once the camera has reached the station; until then there is nothing
    // to press.
    for (OpenPoliceStationPopup* offer :
         engine::SceneManager::Current().FindObjectsOfType<OpenPoliceStationPopup>()) {
        offer->OpenButtonPressed();
        return;
    }
}

void Autoplay::ActivateBoosters(double now) {
    for (const auto& house : _level->BoosterHouses) {
        BoosterHouse* h = house.Get();
        if (!h || !h->IsUnlocked() || !h->Booster)
            continue;
        Booster& booster = *h->Booster;
        if (booster.IsActive || !booster.IsAvailableToActivate || booster.CooldownTimer > 0)
            continue;
        // Goes the player's way: a tap on the house, then the popup's button. If the popup does
        // not show, the booster is tried again next round.
        h->HandleClick();
        BoosterPopup* popup = PopupOf(*h);
        if (!popup || !popup->GetGameObject().ActiveSelf())
            continue;
        popup->ActivatePressed();
        // The booster's own state decides, so a press that started nothing is not counted.
        if (booster.IsActive) {
            ++_boostersActivated;
            SomethingNew(now);
        }
    }
}

// Taps what is due and forgets it in one pass: the predicate itself does the tapping, and
// returning true drops the entry, so a tip is tapped once at most.
void Autoplay::TapTips(double now) {
    std::erase_if(_tips, [&](PendingTip& tip) {
        Pickup* pickup = tip.pickup.Get();
        // Gone, or collected and back in its pool (auto-collect got there first).
        if (!pickup || !pickup->GetGameObject().ActiveInHierarchy())
            return true;
        // A tip dropped at 3.4 has waited 0.6 s at second 4 and stays; at second 5 it has waited
        // 1.6 s and is tapped.
        if (now - tip.droppedAt + 1e-9 < kTipDelay)
            return false;
        pickup->HandleClick();
        ++_tipsTapped;
        return true;
    });
}

// True means the city is left or being left, and Act then skips buying.
bool Autoplay::Travel(double now) {
    if (_travelled)
        return true;
    auto* progress = Container()->Single<ProgressService>();
    // The travel popup's rule: every station upgrade done and the threshold held (not spent).
    if (_level->LevelProgress() < 1 || progress->Money() < _level->TravelToNextLevelCost)
        return false;
    auto* machine = Container()->Single<kelvo::IGameStateMachine>();
    if (!machine || !dynamic_cast<CityPatrollingState*>(machine->CurrentState()))
        return false;
    _travelled = true;
    Milestone(now, "travel from city " + std::to_string(_city));
    // The references change before the call, so the old level is already marked as left whatever
    // GoToNextLevel sets off. The raw pointer is kept for the call because _level is emptied.
    _leftLevel = _level;
    Level* level = _level.Get();
    _level = {};
    level->GoToNextLevel();
    return true;
}

// Lists purchases whether or not the money suffices; BestAffordable filters by cost. The pointers
// inside refer to live game objects, so the list is meant for use at once.
std::vector<AutoplayPurchase> Autoplay::Offers() const {
    std::vector<AutoplayPurchase> offers;
    const Level* level = _level.Get();
    kelvo::IDependencyContainer* c = Container();
    if (!level || !c)
        return offers;
    for (const auto& d : level->Districts) {
        District& district = *d;
        PoliceStation& station = *district.PoliceStation;
        // Buy presses the popup's button without testing for null, so a station or district
        // without a popup must not be offered.
        if (station.Unlocked && !station.IsMaxLevel() && station.CanHandleClick &&
            PopupOf(station)) {
            offers.push_back({AutoplayPurchase::Kind::StationUpgrade, &station, nullptr, nullptr,
                              station.GetUpgradeCost(),
                              income_model::UpgradeGain(station, *level)});
        }
        if (district.IsOfferedToUnlock() && PopupOf(district)) {
            offers.push_back({AutoplayPurchase::Kind::DistrictUnlock, nullptr, &district, nullptr,
                              district.UnlockCost, income_model::DistrictGain(district, *level)});
        }
    }
    if (auto* upgrades = c->Single<GlobalUpgradeService>()) {
        // These are bought through the service, so no popup is required.
        for (GlobalUpgrade* upgrade : upgrades->AvailableUpgrades) {
            offers.push_back({AutoplayPurchase::Kind::GlobalUpgrade, nullptr, nullptr, upgrade,
                              upgrade->Cost, income_model::GlobalUpgradeGain(*upgrade, *level)});
        }
    }
    return offers;
}

// Makes at most one purchase per round. Each branch checks afterwards that the thing was really
// bought and returns if not, leaving the counts untouched.
void Autoplay::Buy(double now) {
    auto* machine = Container()->Single<kelvo::IGameStateMachine>();
    if (!machine || !dynamic_cast<CityPatrollingState*>(machine->CurrentState()))
        return;
    auto* progress = Container()->Single<ProgressService>();
    // Held in a local because `best` points into it until the end of the method.
    const std::vector<AutoplayPurchase> offers = Offers();
    const AutoplayPurchase* best = BestAffordable(offers, progress->Money());
    if (!best)
        return;
    switch (best->kind) {
    case AutoplayPurchase::Kind::StationUpgrade: {
        PoliceStation& station = *best->station;
        PoliceStationPopup* popup = PopupOf(station);
        // A tap on the station opens its popup (the one shown before closes); then its button.
        if (_openPopup.Get() != popup) {
            if (PoliceStationPopup* old = _openPopup.Get())
                old->Hide();
            _openPopup = engine::Ref<PoliceStationPopup>(popup);
        }
        if (!popup->GetGameObject().ActiveSelf())
            station.HandleClick();
        // Remembered to tell whether the press bought anything: an unchanged level means it did
        // not.
        const int level = station.UpgradeLevel;
        popup->UpgradeButtonPressed();
        if (station.UpgradeLevel == level)
            return;
        // Not reset for a new city, so this milestone comes once per run.
        if (!_anyUpgrade) {
            _anyUpgrade = true;
            Milestone(now, "first upgrade (" + StationName(station) + " to level " +
                               std::to_string(station.UpgradeLevel) + ")");
        }
        break;
    }
    case AutoplayPurchase::Kind::DistrictUnlock:
        PopupOf(*best->district)->UnlockButtonPressed();
        if (!best->district->Unlocked)
            return;
        break;
    case AutoplayPurchase::Kind::GlobalUpgrade: {
        auto* upgrades = Container()->Single<GlobalUpgradeService>();
        const std::string name = best->upgrade->Name;
        upgrades->PurchaseUpgrade(best->upgrade);
        if (!upgrades->IsApplied(best->upgrade))
            return;
        // Raised before the milestone so that its row includes this upgrade.
        ++_globalUpgrades;
        Milestone(now, "global upgrade " + name);
        break;
    }
    }
    ++_purchases;
    SomethingNew(now);
}

// Compares the city with the last round, so it also catches changes that Buy did not make. Only a
// rise in cars is news; a fall just lowers the baseline.
void Autoplay::Watch(double now) {
    const int cars = _level->GetAllPoliceCarsCount();
    if (cars > _cars)
        SomethingNew(now);
    _cars = cars;
    int districts = 0, upgrades = 0;
    for (std::size_t i = 0; i < _level->Districts.size(); ++i) {
        District& district = *_level->Districts[i];
        PoliceStation& station = *district.PoliceStation;
        // Locked districts count too, as in FollowLevel's starting sum.
        upgrades += station.UpgradeLevel;
        if (!district.Unlocked)
            continue;
        ++districts;
        // The flag makes this a single milestone per station and city. It goes by the district's
        // index, so the list must keep its size and order while the city plays.
        if (station.IsMaxLevel() && !_stationAtMax[i]) {
            _stationAtMax[i] = true;
            Milestone(now, StationName(station) + " station at its maximum");
        }
    }
    _upgrades = upgrades;
    // Steps one at a time so each district gets its own milestone: going from 1 to 3 reports
    // district 2, then district 3. The name is looked up by that number, which relies on districts
    // unlocking in list order.
    while (districts > _districts) {
        ++_districts;
        SomethingNew(now);
        // The first district of a city comes with it; the rest are bought.
        Milestone(now, "district " + std::to_string(_districts) + " (" +
                           StationName(*_level->Districts[_districts - 1]->PoliceStation) + ")");
    }
    _districts = districts;
}

void Autoplay::SomethingNew(double now) {
    // Several news items in one round share the same `now` and are stored once. The times stay
    // ascending, which LongestQuietStretch needs.
    if (_newThings.empty() || _newThings.back() != now)
        _newThings.push_back(now);
}

void Autoplay::Milestone(double now, std::string what) {
    // Kept even when nobody listens to OnRow; Record would drop it then.
    _milestones.push_back({now, _city, what});
    Record(now, std::move(what));
}

void Autoplay::Record(double now, std::string event) {
    if (!OnRow)
        return;
    AutoplayRow row;
    row.time = now;
    if (kelvo::IDependencyContainer* c = Container()) {
        if (auto* progress = c->Single<ProgressService>())
            row.money = progress->Money();
    }
    // A plain sum, not scaled up early on: after 20 rounds earning 3 each it reads 60, not 180.
    for (double e : _earned)
        row.incomePerMinute += e;
    row.upgrades = _upgrades;
    row.globalUpgrades = _globalUpgrades;
    row.districts = _districts;
    row.cars = _cars;
    row.city = _city;
    row.event = std::move(event);
    OnRow(row);
}

std::string Autoplay::CitySummary() const {
    const Level* level = _level.Get();
    if (!level)
        return {};
    std::string text = "city " + std::to_string(_city) + ":";
    for (const auto& district : level->Districts) {
        const PoliceStation& station = *district->PoliceStation;
        int busy = 0;
        for (const auto& car : station.PoliceCars())
            busy += car && car->CurrentMission() ? 1 : 0;
        char line[160];
        // A longer text is cut to fit the buffer, never written past it.
        std::snprintf(line, sizeof line, " %s level %d, %zu cars (%d on a mission);",
                      StationName(station).c_str(), station.UpgradeLevel,
                      station.PoliceCars().size(), busy);
        text += line;
    }
    if (!text.empty() && text.back() == ';')
        text.pop_back();
    return text;
}

// With news at 5, 12 and 40, asking from 10 to 60 skips 5, finds 2 s from 10, then 28 s from 12,
// then 20 s from 40, and returns {28, 12}. Without news the whole span is returned.
std::pair<double, double> Autoplay::LongestQuietStretch(double from, double to) const {
    double longest = 0, at = from, last = from;
    for (double t : _newThings) {
        if (t < from)
            continue;
        if (t > to)
            break;
        if (t - last > longest) {
            longest = t - last;
            at = last;
        }
        last = t;
    }
    // The stretch from the last news to the end counts as well.
    if (to - last > longest) {
        longest = to - last;
        at = last;
    }
    return {longest, at};
}

void WriteAutoplayCsvHeader(std::FILE* file) {
    std::fputs("time_s,money,income_per_min,upgrades,global_upgrades,districts,cars,city,event\n",
               file);
}

void WriteAutoplayCsvRow(std::FILE* file, const AutoplayRow& row) {
    std::string event = row.event;
    // Milestone texts hold no quotes of their own; commas would split the column.
    std::replace(event.begin(), event.end(), ',', ';');
    std::fprintf(file, "%.2f,%.6g,%.6g,%d,%d,%d,%d,%d,%s\n", row.time, row.money.ToDouble(),
                 row.incomePerMinute, row.upgrades, row.globalUpgrades, row.districts, row.cars,
                 row.city, event.c_str());
    // Flushed per row, so the rows so far are in the file if the run stops midway.
    std::fflush(file);
}

std::string ClockText(double seconds) {
    // Negative times show as zero, and rounding comes before the split, so 59.6 gives "0:01:00"
    // and not 60 seconds.
    const long long s = std::llround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

}  // namespace game
