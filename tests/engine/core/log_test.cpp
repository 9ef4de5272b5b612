/*
 * Logs lines before, during and after the life of a LogCapture and checks that it collects only
 * those in between, each as a level with its finished text.
 */
#include "engine/core/log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Log, CaptureSeesFormattedLinesWithLevelsWhileItLives) {
    Log::Info("before any capture");
    std::vector<LogLine> lines;
    {
        LogCapture capture;
        Log::Info("{0} switched", "BootState");
        Log::Warning("binder: {} is not bound", 3);
        Log::Error("failed");
        // Taken out here because the capture ends with this block.
        lines = capture.Lines();
    }
    Log::Info("after the capture");
    EXPECT_EQ(lines, (std::vector<LogLine>{{LogLevel::Info, "BootState switched"},
                                           {LogLevel::Warning, "binder: 3 is not bound"},
                                           {LogLevel::Error, "failed"}}));
}

}  // namespace
}  // namespace engine
