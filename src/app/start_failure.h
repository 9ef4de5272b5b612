#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/backend/backend.h"
#include "engine/backend/draw_list.h"

namespace engine {
class Engine;
class SceneLoad;
}  // namespace engine

namespace app {

// The card shown when the start fails, on a screen of width x height pixels: a title, the
// message wrapped to the card (a word too long for a line is cut), and how to quit. Lines
// that do not fit the card are left out, the last one shown ending in "...".
engine::DrawList StartFailurePanel(std::string_view message, engine::FontDevice& fonts, int width,
                                   int height);

// Ends the run once `load` (the first scene's) has failed: there is nothing to start from.
void StopIfLoadFails(engine::Engine& engine, std::shared_ptr<const engine::SceneLoad> load);

// The end of a run whose start failed (Engine::StopError): logs the message; a window shows
// it on the panel until the player closes it (or the process is interrupted), headless
// returns at once. `screenshot`, when given, is the panel as shown. Returns the exit code, 1.
int ReportStartFailure(engine::Backend& backend, const std::string& message,
                       const std::optional<std::filesystem::path>& screenshot);

}  // namespace app
