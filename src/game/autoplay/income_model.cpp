/*
 * Estimates what purchases are worth in money per second, without changing the game. StationRate
 * is the base: cars times the mean pay of a mission, divided by the seconds of a car's round. Most
 * gains are the difference between two StationRate calls, one with changed StationTerms and one
 * without, summed over the open stations they touch. Autoplay's Offers uses the results to rank
 * purchases by gain per cost.
 */
#include "game/autoplay/income_model.h"

#include <algorithm>

#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/police_station.h"
#include "game/data/game_constants.h"
#include "game/economy/booster.h"
#include "game/economy/global_upgrade.h"

namespace game::income_model {

namespace {

// Stars a station holds at `level`: one for every completed entry of the star table.
int StarsAt(int level) {
    int stars = 0, needed = 0;
    for (int step : PoliceStation::RequiredUpgradesForStar) {
        // The table holds steps, not totals. With steps of 10 and 15, say, level 24 gives one star
        // and level 25 two.
        needed += step;
        if (level < needed)
            break;
        ++stars;
    }
    return stars;
}

template <typename F>
double SumOverOpenStations(const Level& level, F&& rate) {
    double sum = 0;
    for (const auto& district : level.Districts) {
        // Missing districts or stations and locked ones add nothing.
        const PoliceStation* station = district ? district->PoliceStation.Get() : nullptr;
        if (station && station->Unlocked)
            sum += rate(*station);
    }
    return sum;
}

// Whether the station is one the upgrade reaches: of its type, in any district.
bool Reaches(const PoliceStationGlobalUpgrade& upgrade, const PoliceStation& station) {
    return station.PoliceStationType == upgrade.PoliceStationType();
}

}  // namespace

double StationRate(const PoliceStation& station, const Level& level, const StationTerms& terms) {
    const int upgrades = PoliceStation::GetUpgradesCount();
    // Added in the wider type so it cannot overflow, then capped at the last level.
    const int at = static_cast<int>(std::min<long long>(
        static_cast<long long>(station.UpgradeLevel) + terms.levelsUp, upgrades));
    // A restored station keeps its stored stars; new ones come with the levels bought on top.
    const int stars = std::max(station.StarsCount, StarsAt(at));
    // A station without stars still has one car; two stars make three.
    const int cars = stars + 1 + terms.extraCars;

    const double global = level.IncomeGlobalUpgradeMultiplier();
    const double income = station.GetBaseIncomeAt(at).ToDouble() * station.IncomeMultiplierValue() *
                          terms.incomeFactor * global;
    // Bonuses do not add up: the higher of the station's own and the new one counts. With a base
    // of 0.6, an own bonus of 0.1 and a new one of 0.2 give 0.8. The sum is capped at certainty.
    const double success =
        level.AlwaysSuccessMission
            ? 1.0
            : std::min(1.0, double(GameConstants::BaseMissionSuccessChance) +
                                std::max<double>(station.SuccessChanceAdditionalValue(),
                                                 terms.successBonus));
    const double tips = double(GameConstants::TipsChance) +
                        std::max<double>(station.TipsChanceAdditionalValue(), terms.tipsBonus);
    // A mission pays the income times the global multiplier once more; its tips pay the income.
    const double perMission = success * income * (global + std::min(1.0, tips) * kMeanTipFactor);
    const double speed = station.GlobalUpgradeCarsSpeedMultiplier * terms.speedFactor;
    // Speed shortens only the drive: 10 s of execution at speed 2 make 10 + 3.5 = 13.5 s, and
    // three cars at 192.8 then earn about 42.8 per second. The floor on speed keeps the division
    // finite.
    const double round = station.GetExecutionTime() * terms.executionFactor +
                         kDriveSeconds / std::max(speed, 0.01);
    return cars * perMission / round;
}

double CityRate(const Level& level) {
    return SumOverOpenStations(level, [&](const PoliceStation& s) { return StationRate(s, level); });
}

double UpgradeGain(const PoliceStation& station, const Level& level) {
    if (station.IsMaxLevel())
        return 0;
    StationTerms next;
    next.levelsUp = 1;
    // If the new level completes a star, the rate also gains a car, so the gain jumps there.
    return StationRate(station, level, next) - StationRate(station, level);
}

double DistrictGain(const District& district, const Level& level) {
    const PoliceStation* station = district.PoliceStation.Get();
    // StationRate does not look at whether the station is open, so a locked one yields its future
    // rate, all of which is new money.
    return station ? StationRate(*station, level) : 0;
}

double BoosterGain(const Booster& booster, const Level& level) {
    // Also guards the division below.
    if (booster.CooldownTime() <= 0)
        return 0;
    // 60 s active on a 300 s cooldown gives 0.2.
    const double share = std::min(1.0, double(booster.ActiveTime()) / booster.CooldownTime());
    double whileRunning = 0;
    if (const auto* income = dynamic_cast<const IncomeBooster*>(&booster)) {
        // A value of 2 adds one whole city rate while it runs.
        whileRunning = CityRate(level) * (income->Value() - 1);
    } else if (const auto* speed = dynamic_cast<const CarsSpeedBooster*>(&booster)) {
        StationTerms faster;
        faster.speedFactor = speed->Value();
        // Worked out per station, because the drive is only part of a round: at 10 s of execution,
        // doubling speed 1 shortens 17 s to 13.5 s, not to half.
        whileRunning = SumOverOpenStations(level, [&](const PoliceStation& s) {
            return StationRate(s, level, faster) - StationRate(s, level);
        });
    } else if (dynamic_cast<const SuccessChanceBooster*>(&booster)) {
        // A bonus of 1 reaches the cap, so every mission succeeds.
        StationTerms sure;
        sure.successBonus = 1;
        whileRunning = SumOverOpenStations(level, [&](const PoliceStation& s) {
            return StationRate(s, level, sure) - StationRate(s, level);
        });
    }
    // Auto-collect only saves the taps a player makes anyway: no money of its own.
    return std::max(0.0, whileRunning * share);
}

double GlobalUpgradeGain(const GlobalUpgrade& upgrade, const Level& level) {
    if (const auto* house = dynamic_cast<const UnlockBoosterHouseUpgrade*>(&upgrade))
        return house->Booster() ? BoosterGain(*house->Booster(), level) : 0;
    if (const auto* global = dynamic_cast<const GlobalIncomeMultiplierUpgrade*>(&upgrade)) {
        // It replaces the multiplier, which counts twice in a mission's pay.
        const double now = level.IncomeGlobalUpgradeMultiplier();
        // Without a current multiplier the ratio is 1 and the gain 0. Going from 2 to 3 gives 1.5,
        // so the line below adds 1.25 city rates.
        const double ratio = now > 0 ? global->Value() / now : 1;
        return CityRate(level) * (ratio * ratio - 1);
    }
    const auto* kind = dynamic_cast<const PoliceStationGlobalUpgrade*>(&upgrade);
    if (!kind)
        return 0;
    // One term is set by the upgrade's kind. The two bonuses can go to StationRate as they are,
    // since it takes the higher one; the three factors are made relative to each station in the
    // loop.
    StationTerms terms;
    const double value = kind->Value();
    if (dynamic_cast<const PoliceStationIncomeMultiplierUpgrade*>(&upgrade)) {
        terms.incomeFactor = value;
    } else if (dynamic_cast<const CarsSpeedUpgrade*>(&upgrade)) {
        terms.speedFactor = value;
    } else if (dynamic_cast<const MissionExecutionUpgrade*>(&upgrade)) {
        terms.executionFactor = value;
    } else if (dynamic_cast<const SuccessChanceUpgrade*>(&upgrade)) {
        terms.successBonus = value;
    } else if (dynamic_cast<const TipsChanceUpgrade*>(&upgrade)) {
        terms.tipsBonus = value;
    } else {
        return 0;  // gems: nothing a bot without gem spending counts
    }
    double gain = 0;
    for (const auto& district : level.Districts) {
        const PoliceStation* station = district ? district->PoliceStation.Get() : nullptr;
        if (!station || !station->Unlocked || !Reaches(*kind, *station))
            continue;
        // The replacing kinds overwrite the station's own factor rather than multiply it.
        StationTerms own = terms;
        // StationRate multiplies by the station's own factor, so that is divided out first: own 2
        // and new 3 give 1.5, and 2 * 1.5 is 3 again. The floor avoids dividing by zero.
        if (dynamic_cast<const PoliceStationIncomeMultiplierUpgrade*>(&upgrade))
            own.incomeFactor = value / std::max(0.01f, station->IncomeMultiplierValue());
        else if (dynamic_cast<const CarsSpeedUpgrade*>(&upgrade))
            own.speedFactor = value / std::max(0.01f, station->GlobalUpgradeCarsSpeedMultiplier);
        else if (dynamic_cast<const MissionExecutionUpgrade*>(&upgrade))
            own.executionFactor = value / std::max(0.01f, station->MissionExecutionMultiplier());
        gain += StationRate(*station, level, own) - StationRate(*station, level);
    }
    // An upgrade that would lower the rate counts as zero, and BestAffordable then takes it only
    // when no affordable offer has a gain.
    return std::max(0.0, gain);
}

}  // namespace game::income_model
