#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace app {

// What a player could see and tap at one moment, for tests and tools that look for a button
// or a station on the screen. Rectangles and points are in the engine's screen pixels
// (bottom-left origin, y up) and in window points from the window's top-left.
struct UiDumpElement {
    std::string name;  // the object's name
    std::string path;  // names from the scene root, '/' between
    std::string kind;  // Image, Text, Button, Slider...
    engine::Rect rect;        // the upright box around it as drawn, cut to its masks
    engine::Rect windowRect;  // x, y is the top-left corner
    std::string text;         // a text's own characters, tags included; else empty
    bool interactable = false;  // a press here reaches a selectable that takes it
};

struct UiDumpTapTarget {
    std::string name;
    std::string path;
    engine::Vector2 center;        // the collider's centre projected by the main camera
    engine::Vector2 windowCenter;
};

struct UiDump {
    std::int64_t frame = 0;
    int screenWidth = 0, screenHeight = 0;  // engine screen pixels
    engine::Vector2 windowSize;             // window points
    std::vector<UiDumpElement> elements;    // drawing order: canvases by sort order, depth first
    std::vector<UiDumpTapTarget> tapTargets;
};

// Maps an engine screen point to window points.
using ToWindow = std::function<engine::Vector2(engine::Vector2)>;

// The running engine's loaded scenes as they stand. Elements count when enabled on active
// objects under an active canvas, drawn with some alpha, and with some of them on the screen
// and inside their masks (a scroll view's rows scrolled away are left out); tap targets
// are enabled colliders of objects that react to a tap, with their centre in front of the main
// camera and on the screen.
UiDump CollectUiDump(const ToWindow& toWindow, engine::Vector2 windowSize);
std::string UiDumpJson(const UiDump& dump);
// Throws std::runtime_error naming the file and the fault when it cannot be written.
void WriteUiDump(const UiDump& dump, const std::filesystem::path& file);

}  // namespace app
