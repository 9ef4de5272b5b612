/*
 * Inspects a composed scene without changing it and returns its faults as text; an empty list
 * means none of these checks found one. CheckComposition walks each root, passes every Level it
 * finds to CheckLevel, then looks at the references of the boot instructions and at the level
 * scenes they may load. The helpers append to one shared list and carry on after a fault, so a
 * single run reports as many as it can.
 */
#include "game/boot/composition_checks.h"

#include <set>
#include <string>

#include "engine/content/content_library.h"
#include "engine/content/fields.h"
#include "engine/scene/game_object.h"
#include "framework/boot/bootstrap_game.h"
#include "framework/boot/framework_instructions.h"
#include "game/boot/game_instructions.h"
#include "game/city/city_checks.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/mission_point.h"
#include "game/city/police_station.h"
#include "game/city/waypoint.h"

namespace game {
namespace {

// Every waypoint a car can reach from `start` along the links.
std::set<const Waypoint*> Reachable(const Waypoint& start) {
    // The start is in the set from the beginning, so a mission point on the station's own first
    // waypoint counts as reachable.
    std::set<const Waypoint*> seen{&start};
    std::vector<const Waypoint*> open{&start};
    while (!open.empty()) {
        const Waypoint* at = open.back();
        open.pop_back();
        for (const auto& link : at->Links) {
            // Only a waypoint that is new to the set is queued, which is what ends the walk when
            // streets form loops. Links are followed just in the direction they are stored: A
            // linking to B does not make A reachable from B. Empty links are passed over.
            if (const Waypoint* next = link.Get(); next && seen.insert(next).second)
                open.push_back(next);
        }
    }
    return seen;
}

// Works in two passes over the districts. The first checks each district and gathers the usable
// mission points of the whole city; the second tests every station against that full list, so it
// can't be merged into the first: a station in district 0 must also reach points in the last
// district.
void CheckLevel(const Level& level, std::vector<std::string>& problems) {
    const std::string where = Where(level, "Level");
    if (level.NextLocName.empty())
        problems.push_back(where + ", field NextLocName: empty");
    std::set<PoliceStationType> types;
    std::vector<const MissionPoint*> points;
    for (std::size_t i = 0; i < level.Districts.size(); ++i) {
        const District* district = level.Districts[i].Get();
        // An empty slot can only be named by its index, as there is no object to give a path for.
        if (!district) {
            problems.push_back(where + ", field Districts[" + std::to_string(i) + "]: empty");
            continue;
        }
        if (!district->UnlockPopupPoint)
            problems.push_back(Where(*district, "District") + ", field UnlockPopupPoint: empty");
        for (std::size_t p = 0; p < district->MissionPoints.size(); ++p) {
            const MissionPoint* point = district->MissionPoints[p].Get();
            if (!point) {
                problems.push_back(Where(*district, "District") + ", field MissionPoints[" +
                                   std::to_string(p) + "]: empty");
            } else if (!point->Waypoint) {
                problems.push_back(Where(*point, "MissionPoint") + ", field Waypoint: empty");
            } else {
                // Only points with a waypoint are kept, so the second pass has a real target to
                // look up and a point already reported as empty isn't reported again as
                // unreachable.
                points.push_back(point);
            }
        }
        if (const PoliceStation* station = district->PoliceStation.Get()) {
            // The insert fails when the type is already there, so the message names the later
            // station, not the first. Three stations of one type give two messages.
            if (!types.insert(station->PoliceStationType).second) {
                problems.push_back(Where(*station, "PoliceStation") +
                                   ", field PoliceStationType: a second " +
                                   std::string(engine::EnumName(station->PoliceStationType)) +
                                   " station in this city");
            }
        }
    }
    for (const auto& entry : level.Districts) {
        const District* district = entry.Get();
        const PoliceStation* station = district ? district->PoliceStation.Get() : nullptr;
        // A district without a station is allowed and gives no message; an empty district was
        // already reported in the first pass.
        if (!station)
            continue;
        const Waypoint* first = station->InitialWaypoint();
        if (!first) {
            problems.push_back(Where(*station, "PoliceStation") +
                               ", field _initialWaypoint: empty");
            continue;
        }
        // Computed once per station and then used for all points. Faults are reported per pair:
        // one cut-off point in a city with three stations can give three messages.
        const std::set<const Waypoint*> reach = Reachable(*first);
        for (const MissionPoint* point : points) {
            if (!reach.count(point->Waypoint.Get())) {
                problems.push_back(Where(*point, "MissionPoint") +
                                   ", field Waypoint: no street leads there from the station '" +
                                   PathOf(station->GetGameObject()) + "'");
            }
        }
    }
}

// Records an empty reference and goes on, whereas Required in the scene services instruction
// throws on the first one. Here a scene with several gaps gets a message for each.
template <typename T>
void Require(const engine::Ref<T>& ref, const engine::Component& owner, const char* className,
             const char* field, std::vector<std::string>& problems) {
    if (!ref)
        problems.push_back(Where(owner, className) + ", field " + field + ": empty");
}

}  // namespace

std::vector<std::string> CheckComposition(const std::vector<engine::GameObject*>& roots) {
    std::vector<std::string> problems;
    // The roots must not be null, as each is dereferenced without a test.
    for (const engine::GameObject* root : roots) {
        for (const Level* level : root->GetComponentsInChildren<Level>(true))
            CheckLevel(*level, problems);
        for (const auto* r : root->GetComponentsInChildren<BI_RegisterSceneServices>(true)) {
            const char* name = "BI_RegisterSceneServices";
            Require(r->_level, *r, name, "_level", problems);
            Require(r->_touchInputService, *r, name, "_touchInputService", problems);
            Require(r->_cameraController, *r, name, "_cameraController", problems);
            Require(r->_hudService, *r, name, "_hudService", problems);
            Require(r->_resourcesCanvasService, *r, name, "_resourcesCanvasService", problems);
            // The two prefabs are TemplateRef, not Ref, so Require can't take them and they are
            // tested by hand with the same wording.
            if (!r->_moneyEarnAnimationPrefab)
                problems.push_back(Where(*r, name) + ", field _moneyEarnAnimationPrefab: empty");
            if (!r->_gemsEarnAnimationPrefab)
                problems.push_back(Where(*r, name) + ", field _gemsEarnAnimationPrefab: empty");
        }
        for (const auto* i : root->GetComponentsInChildren<BI_InitializeLevel>(true))
            Require(i->_level, *i, "BI_InitializeLevel", "_level", problems);
        // The saved city picks one of the two level scenes: both must be there.
        const engine::ContentLibrary* library = engine::ContentLibrary::CurrentOrNull();
        // With no current content library there is nothing to look the scenes up in, and this
        // check passes without a message.
        for (const auto* load :
             root->GetComponentsInChildren<kelvo::BI_LoadSceneFromProgress>(true)) {
            // One odd and one even count are enough to cover both scenes, since the level scenes
            // alternate with the parity of the count.
            for (const int levelCount : {1, 2}) {
                const std::string scene = kelvo::Game::LevelSceneName(levelCount);
                if (library && !library->HasScene(scene)) {
                    problems.push_back(Where(*load, "BI_LoadSceneFromProgress") +
                                       ": the level scene " +
                                       engine::ContentLibrary::SceneFile(scene) + " is missing");
                }
            }
        }
    }
    return problems;
}

}  // namespace game
