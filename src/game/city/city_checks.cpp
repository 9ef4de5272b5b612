/*
 * Walks the built scene and the static data and gathers a readable message for each fault it
 * finds, so that one run can report several. CheckCity takes the roots one by one and tests the
 * levels, districts, cameras and stations under each; CheckCityStaticData does the same for data
 * that belongs to no object. Messages about the scene begin with Where, which builds on PathOf, so
 * a fault can be traced to its object. An empty result means that nothing was found.
 */
#include "game/city/city_checks.h"

#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <optional>

#include "engine/scene/game_object.h"
#include "game/city/camera_controller.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/police_station.h"
#include "game/data/criminal_data.h"
#include "game/data/static_data_provider.h"

namespace game {

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    // Climbs from the object to its root and puts each parent's name in front: "C" becomes "B/C",
    // then "A/B/C". An object without a parent gives just its own name.
    for (const engine::GameObject* o = object.Parent(); o; o = o->Parent())
        path = o->Name() + "/" + path;
    return path;
}

std::string Where(const engine::Component& component, const char* className) {
    return "object '" + PathOf(component.GetGameObject()) + "', component " + className;
}

namespace {

std::string NameOf(const CriminalData* criminal) {
    // The qualified call takes the asset's name even where CriminalData declares a Name of its
    // own.
    return criminal ? criminal->engine::Asset::Name() : std::string("nothing");
}

// The level unlocks the first criminal of its list and each arrest the arrested one's
// NextCriminalData, and the popup lists them in the list's order: the list must be the chain,
// from where it starts to where it ends.
std::optional<std::string> CheckCriminalChain(const Level& level) {
    const std::vector<CriminalData*>& list = level.CriminalDataList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The last entry has nothing after it, so its NextCriminalData must be null: the list has
        // to end where the chain ends. A null entry is skipped, as it has no link to compare.
        const CriminalData* after = i + 1 < list.size() ? list[i + 1] : nullptr;
        if (!list[i] || list[i]->NextCriminalData == after)
            continue;
        // Where the chain starts: the entry no other entry leads to (the front, in a circle).
        const CriminalData* start = list.front();
        // With A leading to B and B to C, the list B, A, C fails at entry 1: B leads to C but A
        // comes after it. B is led to by A, while nothing leads to A, so the start becomes A and
        // the message shows the chain as "A, B, C".
        for (const CriminalData* c : list) {
            const bool ledTo = std::any_of(list.begin(), list.end(), [c](const CriminalData* o) {
                return o && o->NextCriminalData == c;
            });
            if (c && !ledTo) {
                start = c;
                break;
            }
        }
        std::string chain;
        std::vector<const CriminalData*> seen;
        for (const CriminalData* c = start; c; c = c->NextCriminalData) {
            // A chain that runs in a circle would never reach null, so the walk ends at the first
            // criminal seen before.
            if (std::find(seen.begin(), seen.end(), c) != seen.end())
                break;
            seen.push_back(c);
            chain += (chain.empty() ? "" : ", ") + c->engine::Asset::Name();
        }
        // Returns at the first mismatch, so a level gives at most one chain message. The entry
        // number counts from 1.
        return fmt::format(
            "{}, field CriminalDataList: entry {} ({}) leads to {} (its NextCriminalData), but "
            "the list has {} after it; the list must follow the chain, since the level unlocks "
            "its first entry and each arrest the next in the chain (which runs {})",
            Where(level, "Level"), i + 1, list[i]->engine::Asset::Name(),
            NameOf(list[i]->NextCriminalData), NameOf(after), chain);
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> CheckCity(const std::vector<engine::GameObject*>& roots) {
    std::vector<std::string> problems;
    // The roots are used without a test, so the list must hold no null.
    for (const engine::GameObject* root : roots) {
        for (const Level* level : root->GetComponentsInChildren<Level>(true)) {
            if (level->Districts.empty())
                problems.push_back(Where(*level, "Level") + ", field Districts: no districts");
            if (std::optional<std::string> problem = CheckCriminalChain(*level))
                problems.push_back(std::move(*problem));
        }
        for (const District* district : root->GetComponentsInChildren<District>(true)) {
            // District::Construct and CheckToUnlock use the station without testing it, which
            // makes this field a precondition of starting the city.
            if (!district->PoliceStation)
                problems.push_back(Where(*district, "District") + ", field PoliceStation: empty");
            if (district->MissionPoints.empty()) {
                problems.push_back(Where(*district, "District") +
                                   ", field MissionPoints: no mission points");
            }
        }
        for (const CameraController* camera :
             root->GetComponentsInChildren<CameraController>(true)) {
            const float inertia = camera->Inertia();
            // Written as a negated "inside" test so that NaN is reported too: NaN fails both
            // comparisons, and a plain "below or above" test would let it pass.
            if (!(inertia >= CameraController::MinInertia &&
                  inertia <= CameraController::MaxInertia)) {
                problems.push_back(fmt::format(
                    "{}, field _inertia: {} is outside {} to {} (the share of its pan velocity "
                    "the camera keeps each frame; at 1 a drag no longer moves it)",
                    Where(*camera, "CameraController"), inertia, CameraController::MinInertia,
                    CameraController::MaxInertia));
            }
        }
        for (const PoliceStation* station : root->GetComponentsInChildren<PoliceStation>(true)) {
            // Both amounts are computed at this one level, the one the messages name; lower levels
            // are not tried.
            const int last = PoliceStation::GetUpgradesCount();
            const std::string where = Where(*station, "PoliceStation");
            if (!station->GetUpgradeCostAt(last).IsFinite()) {
                problems.push_back(where + ", field _costDegreeBasis: the cost at level " +
                                   std::to_string(last) + " is not a finite amount");
            }
            if (!station->GetBaseIncomeAt(last).IsFinite()) {
                problems.push_back(where + ", field _incomeDegreeBasis: the income at level " +
                                   std::to_string(last) + " is not a finite amount");
            }
        }
    }
    return problems;
}

std::vector<std::string> CheckCityStaticData(const StaticDataProvider& staticData) {
    std::vector<std::string> problems;
    // With an empty list GameFactory::CreateExtraMission returns null each time, so the city would
    // get no extra missions from it.
    if (staticData.ExtraMissionDataList().empty()) {
        problems.push_back(std::string(StaticDataProvider::ExtraMissionDataPath) +
                           ": no extra mission clients");
    }
    return problems;
}

}  // namespace game
