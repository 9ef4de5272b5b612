#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/backend/draw_list.h"

namespace engine {

class Engine;

// At the end of each frame (the Render stage): builds the draw list and hands it to the
// display, when the display shows frames or a screenshot is due.
class FramePresenter {
public:
    explicit FramePresenter(Engine& engine);
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // Writes a PNG of the frame whose count (Time::FrameCount) is `frame`; without a frame,
    // of the frame drawn when SaveNow is called.
    void RequestScreenshot(std::filesystem::path file, std::optional<std::int64_t> frame);
    // Draws the scene as it stands and writes the screenshot asked for, if any is still due.
    // Returns whether one was written. Errors are std::runtime_error naming the file.
    bool SaveNow();
    bool ScreenshotPending() const { return _file.has_value(); }

    // The last list built.
    const DrawList& LastList() const { return _list; }

private:
    void Render();

    Engine& _engine;
    std::uint64_t _hook = 0;
    DrawList _list;
    std::optional<std::filesystem::path> _file;
    std::optional<std::int64_t> _frame;
};

}  // namespace engine
