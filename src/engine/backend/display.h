#pragma once

#include <filesystem>

namespace engine {

struct DrawList;

// The screen: its size, and drawing a frame's draw list on it.
class Display {
public:
    virtual ~Display() = default;
    // The logical screen the engine lays out and projects onto, in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // A window shows every frame; headless draws only for a screenshot.
    virtual bool ShowsFrames() const = 0;
    // Draws the frame and shows it.
    virtual void Present(const DrawList& list) = 0;
    // Writes `list` drawn at the display's size as a PNG file. Throws std::runtime_error
    // naming the file when it cannot be written.
    virtual void SaveScreenshot(const DrawList& list, const std::filesystem::path& file) = 0;
};

}  // namespace engine
