// Takes the HUD's and the content popups' screenshots (docs/screens/) in the test city with the
// shipped HUD, headless, on the offscreen renderer: hud_screens <output folder>.
// tools/hud_screens.sh builds and runs it.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/raster/draw_list_executor.h"
#include "engine/backend/raster/raster_fonts.h"
#include "engine/draw/draw_list_builder.h"
#include "engine/input/scripted_input.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/city/level.h"
#include "game/city/district.h"
#include "game/city/mission_manager.h"
#include "game/city/police_station.h"
#include "game/data/criminal_data.h"
#include "game/data/progress_service.h"
#include "game/ui/hud/hud_service.h"
#include "game/ui/popups/popup_factory.h"
#include "support/city_harness.h"

namespace {

namespace fs = std::filesystem;
using siren::testing::CityHarness;

// Renders one PNG per Shoot call, each from a CityHarness of its own, so what one shot unlocks or
// spends in its harness is not carried into the next. Control runs in a fixed order: the save
// callback goes to the harness at construction, the city is initialized and run, act brings up the
// screen wanted, and only then is the frame built as a draw list and rasterized.
class Shooter {
public:
    explicit Shooter(fs::path out) : _out(std::move(out)) {}

    void Shoot(const std::string& name, const std::function<void(game::ProgressService&)>& save,
               const std::function<void(CityHarness&, engine::ScriptedInput&)>& act) {
        CityHarness city({fs::path(SIREN_TEST_DATA_DIR) / "city", fs::path(SIREN_TEST_DATA_DIR) / "hud"},
                         "HudCity", 1, save);
        engine::HeadlessBackend backend;
        city.Engine().SetBackend(backend);
        {
            engine::ScriptedInput input(city.Engine());
            city.Initialize();
            city.Patrol();
            city.Advance(1.0);
            act(city, input);
            // Runs on after act, so whatever it opened has had time to update before the frame is
            // captured.
            city.Advance(0.6);
            // The screens are the subject: the test city's markers and offer cards stay out.
            for (engine::Canvas* canvas :
                 engine::SceneManager::Current().FindObjectsOfType<engine::Canvas>()) {
                // Matched by object name and switched off after the last Advance, so no later
                // update runs between hiding these canvases and building the draw list.
                if (canvas->GetGameObject().Name() == "WorldUICanvas")
                    canvas->GetGameObject().SetActive(false);
            }
            // The same 1080 x 1920 goes to the screen, the draw settings and the renderer; change
            // all three together. The taps in act have already happened, at the size the screen
            // had before this call.
            engine::Screen::Current().SetSize(1080, 1920);
            engine::DrawList list;
            engine::DrawSettings settings;
            settings.width = 1080;
            settings.height = 1920;
            engine::BuildDrawList(list, backend.GetFonts(), settings);
            // The renderer gets the same fonts the list was built with. The reference cast throws
            // std::bad_cast if the backend's fonts are not RasterFonts.
            engine::OffscreenRenderer renderer(1080, 1920,
                                               dynamic_cast<engine::RasterFonts&>(backend.GetFonts()));
            renderer.Draw(list);
            renderer.SavePng(_out / (name + ".png"));
        }
        std::printf("wrote %s\n", (_out / (name + ".png")).c_str());
    }

private:
    fs::path _out;
};

// Reads the rectangle at the moment of the call, so the object must already be laid out and must
// have a RectTransform. The two frames let the tap be processed before the caller goes on.
void Tap(CityHarness& city, engine::ScriptedInput& input, const engine::GameObject& object) {
    input.Tap(object.GetComponent<engine::RectTransform>()->ScreenRect().Center());
    city.RunFrames(2);
}

// Searches under the HUD object first and under its "Profile" child second, so a name present in
// both gives the first. The name must exist in one of them, as the second result is dereferenced
// unchecked.
engine::GameObject& HudButton(CityHarness& city, const char* name) {
    engine::GameObject& hud = city.Single<game::HUDService>()->GetGameObject();
    if (engine::GameObject* button = hud.FindChild(name))
        return *button;
    return *hud.FindChild("Profile")->FindChild(name);
}

game::CriminalData* Criminal(CityHarness& city, int index) {
    return city.Level().CriminalDataList.at(static_cast<std::size_t>(index));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hud_screens <output folder>\n");
        return 2;
    }
    fs::create_directories(argv[1]);
    Shooter shooter(argv[1]);
    // Starting progress shared by all the shots; a shot that needs other values changes them in
    // its act callback.
    const auto rich = [](game::ProgressService& p) {
        p.SetMoney(game::BigAmount(48250));
        p.SetGems(23);
        p.SetEvidence(12);
        p.IncreasePlayerExp(130);
    };
    shooter.Shoot("hud", rich, [](CityHarness& city, engine::ScriptedInput& input) {
        Tap(city, input, HudButton(city, "CarSpeedButton"));
        // With the 0.6 that Shoot adds, the picture is taken 22.0 after the tap's own two frames.
        city.Advance(21.4);
    });
    shooter.Shoot("criminals", rich, [](CityHarness& city, engine::ScriptedInput& input) {
        // Unlocked before the tap, so the popup opens with this criminal already available.
        city.Progress().SetCriminalUnlocked(Criminal(city, 0));
        Tap(city, input, HudButton(city, "OpenCriminalsPopupButton"));
    });
    shooter.Shoot("upgrades", rich, [](CityHarness& city, engine::ScriptedInput& input) {
        // Replaces the 48250 from the shared save before the popup opens.
        city.Progress().SetMoney(game::BigAmount(450));
        Tap(city, input, HudButton(city, "OpenGlobalUpgradesPopupButton"));
    });
    shooter.Shoot("extra_mission", rich, [](CityHarness& city, engine::ScriptedInput&) {
        // An open station prices the reward.
        if (game::PoliceStation* station = city.Level().Districts.front()->PoliceStation.Get())
            station->Unlock();
        // This popup is created through the factory rather than by a tap. With no mission, none is
        // created and the shot shows the city's HUD alone.
        if (const auto mission = city.Missions().ImplementExtraMission())
            city.Single<game::PopupFactory>()->CreateExtraMissionPopup(mission);
    });
    shooter.Shoot("profile", rich, [](CityHarness& city, engine::ScriptedInput& input) {
        Tap(city, input, HudButton(city, "OpenProfilePopupButton"));
    });
    shooter.Shoot("travel", rich, [](CityHarness& city, engine::ScriptedInput& input) {
        Tap(city, input, HudButton(city, "OpenTravelPopupButton"));
    });
    return 0;
}
