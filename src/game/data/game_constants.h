#pragma once

#include <string_view>

namespace game {

// Fixed tuning that the code reads directly; everything a designer may change lives in data
// assets instead.
struct GameConstants {
    GameConstants() = delete;

    // Seconds a car spends executing a mission, before its station's multiplier.
    static constexpr float BaseMissionExecutionTime = 5.0f;
    // Success chance of a simple mission before station bonuses.
    static constexpr float BaseMissionSuccessChance = 0.7f;
    // Seconds a simple mission waits to be completed.
    static constexpr float MissionExistTime = 300.0f;
    // Seconds of every popup and world UI show and hide, and the delay of a station's unlock
    // effect.
    static constexpr float UIAnimationDuration = 0.25f;
    // Base chance that a successful mission drops tips.
    static constexpr float TipsChance = 0.03f;
    // Player experience for buying a global upgrade.
    static constexpr int GlobalUpgradePlayerExp = 0;
    // Player experience for upgrading a station.
    static constexpr int PoliceStationUpgradePlayerExp = 10;
    // Seconds between game events.
    static constexpr float GameEventInterval = 300.0f;
    // Base chance of a gems drop.
    static constexpr float GemsChance = 0.0f;
    // Seconds between extra missions.
    static constexpr float ExtraMissionInterval = 120.0f;
    // An extra mission pays this many times the dearest open station's next upgrade.
    static constexpr float ExtraMissionRewardMultiplier = 5.0f;
    // Seconds an extra mission waits for a car.
    static constexpr float ExtraMissionExistTime = 30.0f;
    // Distinct level scenes; level numbers cycle through them.
    static constexpr int LevelCount = 2;

    // Rich-text icons put before amounts; each ends with one blank.
    static constexpr std::string_view MoneyIconTag = "<sprite=44> ";
    static constexpr std::string_view EvidenceIconTag = "<sprite=31> ";
    static constexpr std::string_view GemsIconTag = "<sprite=43> ";
};

}  // namespace game
