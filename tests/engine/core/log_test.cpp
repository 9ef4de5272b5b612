#include "engine/core/log.h"

// What every component includes must not bring the formatting library: lines are formatted in
// log.cpp alone.
#include "engine/core/guarded.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#ifdef FMT_VERSION
#error "the formatting library reaches the engine's widely included headers"
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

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

// Each kind of value keeps its own type until it is formatted: a float prints as the float it
// is, a char as a character, the widest numbers whole.
TEST(Log, ValuesAreFormattedAsTheirOwnTypes) {
    LogCapture capture;
    const std::string owned = "owned";
    const std::string_view viewed = "viewed";
    const char* pointed = "pointed";
    const unsigned char byte = 200;
    const short small = -7;
    Log::Info("{} {} {} {} {}", true, 'x', -42, byte, small);
    Log::Info("{} {}", std::uint64_t{18446744073709551615u}, std::int64_t{-9000000000});
    Log::Info("{} {} {}", 0.1f, 0.1, 2.5L);
    Log::Info("{:.0f} s, {:.2f}", 12.6, 0.126f);
    Log::Info("{} {} {} {}", owned, viewed, pointed, "literal");
    Log::Info("{} {}", static_cast<const void*>(nullptr), nullptr);
    Log::Info("{1} before {0}, {1} again", "second", "first");
    Log::Info("{{kept}} [{:>5}] [{:<4}] [{:x}] [{:{}}]", "r", 7, 255, 3, 4);
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{
                                   "true x -42 200 -7",
                                   "18446744073709551615 -9000000000",
                                   "0.1 0.1 2.5",
                                   "13 s, 0.13",
                                   "owned viewed pointed literal",
                                   "0x0 0x0",
                                   "first before second, first again",
                                   "{kept} [    r] [7   ] [ff] [   3]",
                               }));
}

// The compiler checks the fields against the arguments; a format that does not suit its value
// still leaves a line saying what it was about, and a null C string says so: logging never
// throws at its caller.
TEST(Log, ALineThatCannotBeFormattedIsStillWritten) {
    LogCapture capture;
    const char* missing = nullptr;
    EXPECT_NO_THROW(Log::Warning("speed {:d} km/h", "fast"));
    EXPECT_NO_THROW(Log::Error("the file {} is gone", missing));
    const std::vector<LogLine> lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::Warning);
    EXPECT_EQ(lines[0].text,
              "speed {:d} km/h (this line could not be formatted: invalid type specifier)");
    EXPECT_EQ(lines[1], (LogLine{LogLevel::Error, "the file (null) is gone"}));
}

TEST(Log, FormatsAreCheckedAgainstTheirArguments) {
    using enum LogFormatFault;
    static_assert(CheckLogFormat("{} and {}", 2) == None);
    struct Case {
        std::string_view format;
        std::size_t arguments;
        LogFormatFault fault;
    };
    const Case cases[] = {
        {"no fields", 0, None},
        {"{} and {}", 2, None},
        {"{} and {}", 1, MoreFieldsThanArguments},
        {"{}", 0, MoreFieldsThanArguments},
        {"{0} {0} {1}", 2, None},
        {"{2}", 2, NoSuchArgument},
        {"{} {1}", 2, NumberedAndAutomaticMixed},
        {"{1} {}", 2, NumberedAndAutomaticMixed},
        {"{{}} {{", 0, None},
        {"{{{}}}", 1, None},
        {"a } b", 0, LoneClosingBrace},
        {"{:.1f} s {:>6}", 2, None},
        {"{:.{}f}", 2, None},
        {"{:.{}f}", 1, MoreFieldsThanArguments},
        {"{:{", 2, NestedFieldNotClosed},
        {"open {", 1, FieldNotClosed},
        {"{:>5", 1, FieldNotClosed},
        {"{name}", 1, FieldNotClosed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckLogFormat(c.format, c.arguments), c.fault)
            << c.format << " with " << c.arguments << " arguments";
    }
}

}  // namespace
}  // namespace engine
