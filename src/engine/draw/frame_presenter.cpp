/*
 * Ties drawing to the engine's Render stage and holds at most one pending screenshot request. The
 * hook and SaveNow both rebuild the same list at the display's size before handing it over. A
 * request without a frame number is left for SaveNow.
 */
#include "engine/draw/frame_presenter.h"

#include "engine/backend/backend.h"
#include "engine/content/content_library.h"
#include "engine/core/time.h"
#include "engine/draw/draw_list_builder.h"
#include "engine/engine.h"

namespace engine {

FramePresenter::FramePresenter(Engine& engine) : _engine(engine) {
    _hook = engine.AddStageHook(FrameStage::Render, [this] { Render(); });
}

// The hook captures this, so it must be gone before the object is.
FramePresenter::~FramePresenter() {
    _engine.RemoveStageHook(_hook);
}

void FramePresenter::RequestScreenshot(std::filesystem::path file,
                                       std::optional<std::int64_t> frame) {
    _file = std::move(file);
    _frame = frame;
}

void FramePresenter::Render() {
    Display& display = _engine.GetBackend().GetDisplay();
    // At or past the number, so a request for frame 10 made during frame 12 is still met.
    const bool due = _file && _frame && Time::FrameCount() >= *_frame;
    if (!display.ShowsFrames() && !due)
        return;
    DrawSettings settings;
    settings.width = display.Width();
    settings.height = display.Height();
    BuildDrawList(_list, _engine.GetBackend().GetFonts(), settings);
    if (display.ShowsFrames())
        display.Present(_list);
    if (due) {
        // The request is cleared before saving, so a save that throws is not tried again next
        // frame.
        const std::filesystem::path file = *_file;
        _file.reset();
        display.SaveScreenshot(_list, file);
    }
}

bool FramePresenter::SaveNow() {
    if (!_file)
        return false;
    Display& display = _engine.GetBackend().GetDisplay();
    DrawSettings settings;
    settings.width = display.Width();
    settings.height = display.Height();
    BuildDrawList(_list, _engine.GetBackend().GetFonts(), settings);
    const std::filesystem::path file = *_file;
    _file.reset();
    display.SaveScreenshot(_list, file);
    return true;
}

}  // namespace engine
