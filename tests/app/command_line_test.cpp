/*
 * Feeds argument lists to ParseCommandLine and checks the one result it returns: options when the
 * line is accepted, otherwise an exit code and a message. The tests cover accepted lines, the
 * edges of the number ranges, refusals and the help text. Accepted lines assert on options before
 * reading through it and print the message if that fails. Refusals are rows of a table, so a new
 * bad input needs only a row with the arguments and the texts its message must hold.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <regex>

namespace app {
namespace {

TEST(CommandLine, ReadsTheOptions) {
    const auto parsed = ParseCommandLine({"--headless", "--frames", "120", "--seed", "77"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->backend, BackendChoice::Headless);
    EXPECT_EQ(parsed.options->frames, 120);
    EXPECT_EQ(parsed.options->seed, 77u);

    // The screenshot frame equals the frame count here, 30 of 30, which is the latest frame
    // accepted. The refusal table holds the case one past it, frame 5 with 4 frames.
    const auto window = ParseCommandLine({"--window", "--dev", "--frames", "30", "--screenshot",
                                          "a.png", "--screenshot-frame", "30", "--ui-dump",
                                          "ui.json"});
    ASSERT_TRUE(window.options) << window.message;
    EXPECT_EQ(window.options->backend, BackendChoice::Window);
    EXPECT_TRUE(window.options->dev);
    EXPECT_EQ(window.options->screenshot, "a.png");
    EXPECT_EQ(window.options->screenshotFrame, 30);
    EXPECT_EQ(window.options->uiDump, "ui.json");
    // The size reads as width, then height, so 1080x1920 is an upright window.
    const auto sized = ParseCommandLine({"--window-size", "1080x1920"});
    ASSERT_TRUE(sized.options) << sized.message;
    EXPECT_EQ(sized.options->windowWidth, 1080);
    EXPECT_EQ(sized.options->windowHeight, 1920);

    // The report is accepted because autoplay is given too; the refusal table has it without. 90.5
    // has an exact binary form, so comparing with EXPECT_EQ needs no tolerance.
    const auto bot =
        ParseCommandLine({"--headless", "--autoplay", "--report", "t.csv", "--seconds", "90.5"});
    ASSERT_TRUE(bot.options) << bot.message;
    EXPECT_TRUE(bot.options->autoplay);
    EXPECT_EQ(bot.options->report, "t.csv");
    EXPECT_EQ(bot.options->seconds, 90.5);

    const auto none = ParseCommandLine({});
    ASSERT_TRUE(none.options);
    EXPECT_EQ(none.options->backend, BackendChoice::Auto);
    EXPECT_FALSE(none.options->dev);
    EXPECT_FALSE(none.options->frames);
    EXPECT_FALSE(none.options->seed);
}

TEST(CommandLine, TakesNumbersUpToTheirBounds) {
    // Zero is a legal count of frames and a legal seed, unlike zero seconds, which the refusal
    // table rejects.
    const auto low = ParseCommandLine({"--frames", "0", "--seed", "0"});
    ASSERT_TRUE(low.options) << low.message;
    EXPECT_EQ(low.options->frames, 0);
    EXPECT_EQ(low.options->seed, 0u);

    // Each number sits on a limit of its range. The seed is the largest unsigned 64-bit value,
    // 2^64 - 1, and the window size tests both ends at once, 16384 being the longest side and 100
    // the shortest. The screenshot frame may be this high only because the frame count is equally
    // high.
    const auto high =
        ParseCommandLine({"--frames", "1000000000", "--seed", "18446744073709551615", "--seconds",
                          "10000000", "--screenshot", "a.png", "--screenshot-frame", "1000000000",
                          "--window-size", "16384x100"});
    ASSERT_TRUE(high.options) << high.message;
    EXPECT_EQ(high.options->frames, 1'000'000'000);
    EXPECT_EQ(high.options->seed, 18446744073709551615u);
    EXPECT_EQ(high.options->seconds, 1e7);
    EXPECT_EQ(high.options->screenshotFrame, 1'000'000'000);
    EXPECT_EQ(high.options->windowWidth, 16384);
    EXPECT_EQ(high.options->windowHeight, 100);

    const auto fraction = ParseCommandLine({"--seconds", "0.25"});
    ASSERT_TRUE(fraction.options) << fraction.message;
    EXPECT_EQ(fraction.options->seconds, 0.25);
}

// Each bad command line exits with 2 and a message holding every part: the option, the text
// as given, and what was expected. No bound is written as a wall of digits.
TEST(CommandLine, RefusesBadInputNamingTheOption) {
    struct Case {
        // Passed to the parser as they stand, in this order.
        std::vector<std::string> args;
        // Pieces the message must contain, in whatever order it holds them.
        std::vector<std::string> mentions;
    };
    // The wording of each range, shared by the rows below. Rewording a range in the parser's
    // messages means changing it here too. Note that frames count from 0 but the screenshot frame
    // from 1.
    const std::string frames = "a whole number from 0 to 1000000000";
    const std::string seed = "a whole number from 0 to 18446744073709551615";
    const std::string seconds = "above 0 and at most 10000000";
    const std::string shotFrame = "a whole number from 1 to 1000000000";
    const std::string size = "each 100 to 16384";
    // Several rows guard against values that look fine once converted. 9223372036854775808 is
    // 2^63, one past the signed 64-bit maximum, and 18446744073709551616 is 2^64, one past the
    // unsigned one. The width 4294967836 is 2^32 + 540, so cutting it to 32 bits would give an
    // acceptable 540. 1e400 is beyond the range of a double. Signs, spaces, hex and exponents are
    // refused for whole numbers even where the value itself would fit.
    const Case cases[] = {
        {{"--no-such-option"}, {"--no-such-option"}},
        {{"stray"}, {"stray"}},
        {{"--frames"}, {"--frames"}},
        {{"--frames", "ten"}, {"--frames", "\"ten\"", frames}},
        {{"--frames", "-3"}, {"--frames", "\"-3\"", frames}},
        {{"--frames", "9223372036854775808"}, {"--frames", "\"9223372036854775808\"", frames}},
        {{"--frames", "99999999999999999999999"}, {"--frames", frames}},
        {{"--frames", "1000000001"}, {"--frames", "\"1000000001\"", frames}},
        {{"--frames", "1e26"}, {"--frames", "\"1e26\"", frames}},
        {{"--frames", "0x10"}, {"--frames", "\"0x10\"", frames}},
        {{"--frames", "+5"}, {"--frames", "\"+5\"", frames}},
        {{"--frames", " 5"}, {"--frames", "\" 5\"", frames}},
        {{"--frames", "5 "}, {"--frames", "\"5 \"", frames}},
        {{"--frames", ""}, {"--frames", "\"\"", frames}},
        {{"--seed", "1.5"}, {"--seed", "\"1.5\"", seed}},
        {{"--seed", "-1"}, {"--seed", "\"-1\"", seed}},
        {{"--seed", "18446744073709551616"}, {"--seed", "\"18446744073709551616\"", seed}},
        {{"--window", "--headless"}, {"--headless"}},
        {{"--screenshot-frame", "0", "--screenshot", "a.png"}, {"--screenshot-frame", shotFrame}},
        {{"--screenshot-frame", "1e400", "--screenshot", "a.png"},
         {"--screenshot-frame", "\"1e400\"", shotFrame}},
        {{"--screenshot-frame", "5"}, {"--screenshot-frame", "--screenshot or --ui-dump"}},
        {{"--frames", "4", "--screenshot-frame", "5", "--ui-dump", "u.json"},
         {"--screenshot-frame 5", "--frames 4"}},
        {{"--window", "--realtime"}, {"--realtime"}},
        {{"--window-size", "540"}, {"--window-size", "\"540\"", size}},
        {{"--window-size", "540x960x2"}, {"--window-size", size}},
        {{"--window-size", "10x10"}, {"--window-size", size}},
        {{"--window-size", "+540x960"}, {"--window-size", size}},
        {{"--window-size", "540x 960"}, {"--window-size", size}},
        {{"--window-size", "4294967836x960"}, {"--window-size", size}},
        {{"--report", "t.csv"}, {"--report", "--autoplay"}},
        {{"--autoplay", "--seconds", "0"}, {"--seconds", "\"0\"", seconds}},
        {{"--autoplay", "--seconds", "soon"}, {"--seconds", "\"soon\"", seconds}},
        {{"--autoplay", "--seconds", "nan"}, {"--seconds", seconds}},
        {{"--autoplay", "--seconds", "inf"}, {"--seconds", seconds}},
        {{"--autoplay", "--seconds", "1e400"}, {"--seconds", "\"1e400\"", seconds}},
        {{"--autoplay", "--seconds", "10000001"}, {"--seconds", seconds}},
        {{"--autoplay", "--seconds", "0x10"}, {"--seconds", seconds}},
        {{"--autoplay", "--seconds", " 5"}, {"--seconds", seconds}},
        // An empty path would name a file beside the current folder's, or no file at all.
        {{"--save", ""}, {"--save", "empty"}},
        {{"--assets", ""}, {"--assets", "empty"}},
        {{"--screenshot", ""}, {"--screenshot", "empty"}},
        {{"--ui-dump", ""}, {"--ui-dump", "empty"}},
        {{"--autoplay", "--report", ""}, {"--report", "empty"}},
    };
    // The longest bound, the seed's, has 20 digits, so a run of 21 or more cannot be one of the
    // stated bounds.
    const std::regex longNumber("[0-9]{21,}");
    for (const Case& c : cases) {
        std::string given;
        for (const std::string& arg : c.args)
            given += " " + arg;
        SCOPED_TRACE(given);
        const auto parsed = ParseCommandLine(c.args);
        EXPECT_FALSE(parsed.options);
        EXPECT_EQ(parsed.exitCode, 2);
        // EXPECT rather than ASSERT, so one run reports every missing part of every row.
        for (const std::string& part : c.mentions)
            EXPECT_NE(parsed.message.find(part), std::string::npos) << part << " in\n"
                                                                    << parsed.message;
        // Only the text given may be long; the bounds are written so a person can read them.
        std::string own = parsed.message;
        for (const std::string& arg : c.args) {
            // Takes out one occurrence at a time and searches again from the start. The test for
            // an empty argument is essential: find("") always succeeds and erasing nothing changes
            // nothing, so the rows with an empty value would loop forever.
            for (auto at = own.find(arg); !arg.empty() && at != std::string::npos;
                 at = own.find(arg))
                own.erase(at, arg.size());
        }
        EXPECT_FALSE(std::regex_search(own, longNumber)) << parsed.message;
    }
}

// Help yields no options, just as a refusal does, so only the exit code tells the two apart: 0
// here, 2 for bad input.
TEST(CommandLine, HelpExitsCleanlyWithUsage) {
    const auto parsed = ParseCommandLine({"--help"});
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_NE(parsed.message.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace app
