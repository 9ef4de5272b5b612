#pragma once

#include "game/numbers/big_amount.h"

namespace game {

class Booster;
class District;
class GlobalUpgrade;
class Level;
class PoliceStation;

// What a player reckons a purchase is worth: the steady money per second of the city's stations
// and what one purchase adds to it. Boosters running now are left out (they end), and a car's
// round is the mission's execution plus a typical drive, so the rates compare purchases; they
// do not predict the money to the coin.
namespace income_model {

// Seconds a car typically drives to its next mission at speed 1.
inline constexpr double kDriveSeconds = 7.0;
// The mean of a tip's factor on the station's income (uniform in 0.05 to 2).
inline constexpr double kMeanTipFactor = 1.025;

// A station's money per second as it would run open, at level `level` with `cars` cars, and with
// the given factors in place of its own (1 and 0 leave it as it is).
struct StationTerms {
    int levelsUp = 0;           // upgrades on top of its level
    int extraCars = 0;          // cars on top of its stars
    double incomeFactor = 1;    // on its own income multiplier
    double speedFactor = 1;     // on its cars' speed
    double executionFactor = 1; // on its execution time
    double successBonus = 0;    // new chance bonus (kept when lower than its own)
    double tipsBonus = 0;       // new tips bonus (kept when lower than its own)
};
double StationRate(const PoliceStation& station, const Level& level, const StationTerms& terms = {});

// The whole city's money per second: its open stations.
double CityRate(const Level& level);

// What buying one thing adds to the city's money per second.
double UpgradeGain(const PoliceStation& station, const Level& level);
// Unlocking a district opens its station (the bot opens every offer at once).
double DistrictGain(const District& district, const Level& level);
// A global upgrade: its kind's effect on the stations it reaches, or on the whole city; a booster
// house by its booster's share of the time it may run.
double GlobalUpgradeGain(const GlobalUpgrade& upgrade, const Level& level);
// What one booster adds while it runs, times the share of its cooldown it runs for.
double BoosterGain(const Booster& booster, const Level& level);

}  // namespace income_model
}  // namespace game
