#pragma once

#include <string_view>
#include <utility>

#include "engine/content/fields.h"

namespace game {

// The kind of a mission. Extra missions are None; a simple mission is one of the other six.
enum class MissionType : int {
    None = 0,
    Murder = 1,
    Fight = 2,
    Bomb = 3,
    Robbery = 4,
    Hostages = 5,
    Social = 6,
};

// The kind of a level goal's prize.
enum class PrizeType : int {
    None = 0,
    Money = 1,
    Gems = 2,
};

// A police station's kind. The enumerator names are written into stored keys and into the
// police car template paths, so they must never be renamed.
enum class PoliceStationType : int {
    None = 0,
    Classic = 1,
    Motorcycle = 2,
    Jeep = 3,
    Swat = 4,
};

}  // namespace game

template <>
struct engine::EnumNames<game::MissionType> {
    static constexpr std::pair<game::MissionType, std::string_view> entries[] = {
        {game::MissionType::None, "None"},       {game::MissionType::Murder, "Murder"},
        {game::MissionType::Fight, "Fight"},     {game::MissionType::Bomb, "Bomb"},
        {game::MissionType::Robbery, "Robbery"}, {game::MissionType::Hostages, "Hostages"},
        {game::MissionType::Social, "Social"}};
};

template <>
struct engine::EnumNames<game::PrizeType> {
    static constexpr std::pair<game::PrizeType, std::string_view> entries[] = {
        {game::PrizeType::None, "None"},
        {game::PrizeType::Money, "Money"},
        {game::PrizeType::Gems, "Gems"}};
};

template <>
struct engine::EnumNames<game::PoliceStationType> {
    static constexpr std::pair<game::PoliceStationType, std::string_view> entries[] = {
        {game::PoliceStationType::None, "None"},
        {game::PoliceStationType::Classic, "Classic"},
        {game::PoliceStationType::Motorcycle, "Motorcycle"},
        {game::PoliceStationType::Jeep, "Jeep"},
        {game::PoliceStationType::Swat, "Swat"}};
};

namespace game {

// The six kinds a simple mission draws from, in enumerator order.
inline constexpr MissionType kSimpleMissionTypes[] = {MissionType::Murder,   MissionType::Fight,
                                                      MissionType::Bomb,     MissionType::Robbery,
                                                      MissionType::Hostages, MissionType::Social};

}  // namespace game
