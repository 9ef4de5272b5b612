#include "game/city/city_checks.h"

#include <spdlog/fmt/fmt.h>

#include "engine/scene/game_object.h"
#include "game/city/camera_controller.h"
#include "game/city/district.h"
#include "game/city/level.h"
#include "game/city/police_station.h"
#include "game/data/static_data_provider.h"

namespace game {

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::GameObject* o = object.Parent(); o; o = o->Parent())
        path = o->Name() + "/" + path;
    return path;
}

std::string Where(const engine::Component& component, const char* className) {
    return "object '" + PathOf(component.GetGameObject()) + "', component " + className;
}

std::vector<std::string> CheckCity(const std::vector<engine::GameObject*>& roots) {
    std::vector<std::string> problems;
    for (const engine::GameObject* root : roots) {
        for (const Level* level : root->GetComponentsInChildren<Level>(true)) {
            if (level->Districts.empty())
                problems.push_back(Where(*level, "Level") + ", field Districts: no districts");
        }
        for (const District* district : root->GetComponentsInChildren<District>(true)) {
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
    if (staticData.ExtraMissionDataList().empty()) {
        problems.push_back(std::string(StaticDataProvider::ExtraMissionDataPath) +
                           ": no extra mission clients");
    }
    return problems;
}

}  // namespace game
