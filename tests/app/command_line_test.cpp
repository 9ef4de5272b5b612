#include "app/command_line.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(CommandLine, ReadsTheOptions) {
    const auto parsed = ParseCommandLine({"--headless", "--frames", "120", "--seed", "77"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->backend, BackendChoice::Headless);
    EXPECT_EQ(parsed.options->frames, 120);
    EXPECT_EQ(parsed.options->seed, 77u);

    const auto window = ParseCommandLine({"--window", "--dev", "--frames", "30", "--screenshot",
                                          "a.png", "--screenshot-frame", "30", "--ui-dump",
                                          "ui.json"});
    ASSERT_TRUE(window.options) << window.message;
    EXPECT_EQ(window.options->backend, BackendChoice::Window);
    EXPECT_TRUE(window.options->dev);
    EXPECT_EQ(window.options->screenshot, "a.png");
    EXPECT_EQ(window.options->screenshotFrame, 30);
    EXPECT_EQ(window.options->uiDump, "ui.json");
    const auto sized = ParseCommandLine({"--window-size", "1080x1920"});
    ASSERT_TRUE(sized.options) << sized.message;
    EXPECT_EQ(sized.options->windowWidth, 1080);
    EXPECT_EQ(sized.options->windowHeight, 1920);

    const auto none = ParseCommandLine({});
    ASSERT_TRUE(none.options);
    EXPECT_EQ(none.options->backend, BackendChoice::Auto);
    EXPECT_FALSE(none.options->dev);
    EXPECT_FALSE(none.options->frames);
    EXPECT_FALSE(none.options->seed);
}

TEST(CommandLine, RefusesBadInputNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    const Case cases[] = {
        {{"--no-such-option"}, "--no-such-option"},
        {{"--frames", "ten"}, "--frames"},
        {{"--frames", "-3"}, "--frames"},
        {{"--frames"}, "--frames"},
        {{"--seed", "1.5"}, "--seed"},
        {{"stray"}, "stray"},
        {{"--window", "--headless"}, "--headless"},
        {{"--screenshot-frame", "0", "--screenshot", "a.png"}, "--screenshot-frame"},
        {{"--screenshot-frame", "5"}, "--screenshot-frame"},
        {{"--frames", "4", "--screenshot-frame", "5", "--ui-dump", "u.json"}, "--screenshot-frame"},
        {{"--window", "--realtime"}, "--realtime"},
        {{"--window-size", "540"}, "--window-size"},
        {{"--window-size", "540x960x2"}, "--window-size"},
        {{"--window-size", "10x10"}, "--window-size"},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.args);
        EXPECT_FALSE(parsed.options) << c.mentions;
        EXPECT_NE(parsed.exitCode, 0) << c.mentions;
        EXPECT_NE(parsed.message.find(c.mentions), std::string::npos) << parsed.message;
    }
}

TEST(CommandLine, HelpExitsCleanlyWithUsage) {
    const auto parsed = ParseCommandLine({"--help"});
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitCode, 0);
    EXPECT_NE(parsed.message.find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace app
