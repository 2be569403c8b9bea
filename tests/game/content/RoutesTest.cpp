// Every action level of the first world, its boss's hall and the intro can be
// finished: the wizard, made invulnerable, walks and jumps its route from the
// spawner to the normal exit door through the real simulation (beating the boss on
// the way where there is one), and the door takes it where it leads and unlocks
// what it unlocks.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/player/WizardController.h"
#include "game/state/LevelManager.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"
#include "tests/game/support/RouteBot.h"

namespace {

// The scenes that must be finishable: the intro, every world's action levels and its boss's hall.
std::vector<std::string> FinishableScenes() {
    std::vector<std::string> out;
    for (const std::string& s : GameSceneList())
        if (s == "Intro" || IsWorldLevel(s)) out.push_back(s);
    return out;
}

TEST(RouteFiles, ReadTheirStepsAndRefuseBadLines) {
    std::string error;
    auto ok = ParseRoute(
        "# a comment\ngo 1.5 -2\n\njump\nwait 0.5 # rest\nshoot\ndoor\nplatform 7.5 -12\nboss\n", &error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->size(), 7u);
    EXPECT_EQ((*ok)[0].kind, RouteStep::Go);
    EXPECT_FLOAT_EQ((*ok)[0].at.y, -2.f);
    EXPECT_EQ((*ok)[2].seconds, 0.5);
    EXPECT_EQ((*ok)[4].line, 7);
    EXPECT_EQ((*ok)[5].kind, RouteStep::Platform);
    EXPECT_FLOAT_EQ((*ok)[5].at.x, 7.5f);
    EXPECT_EQ((*ok)[6].kind, RouteStep::Boss);
    struct Bad {
        const char* text;
        const char* error;
    };
    for (Bad b :
         {Bad{"go 1\n", "line 1: go needs X and Y"}, Bad{"\nfly 2 3\n", "line 2: unknown step \"fly\""},
          Bad{"wait -1\n", "line 1: wait needs seconds"},
          Bad{"platform 3\n", "line 1: platform needs X and Y"},
          Bad{"jump high\n", "line 1: unexpected \"high\""}}) {
        EXPECT_FALSE(ParseRoute(b.text, &error)) << b.text;
        EXPECT_EQ(error, b.error);
    }
}

class Routes : public ::testing::TestWithParam<std::string> {};

TEST(RoutesCover, EveryFinishableSceneHasARoute) {
    auto scenes = FinishableScenes();
    EXPECT_FALSE(scenes.empty());
    for (const std::string& s : scenes)
        EXPECT_TRUE(std::filesystem::exists(RouteFile(s))) << s << " has no route in " << RouteFile(s);
}

// One level at a time, so that the levels spread over the test runner's cores and a
// failure names its level.
TEST_P(Routes, TheLevelIsFinishedByWalkingAndJumping) {
    const std::string& scene = GetParam();
    if (!std::filesystem::exists(RouteFile(scene)))
        GTEST_SKIP() << "no route (reported by the coverage test)";
    std::string error;
    auto route = LoadRoute(scene, &error);
    ASSERT_TRUE(route) << error;

    Harness h(GameContent());
    ASSERT_TRUE(h.Load(scene));
    h.StepSeconds(1);
    ASSERT_NE(h.wizard(), nullptr);
    h.wizard()->InTesting = true; // invulnerable: the route proves the way, not the fight
    RouteBot bot(h, *route);
    double start = h.world().time();
    bot.Run(300);
    // The bot's game time for the level, in the test report.
    ::testing::Test::RecordProperty(scene + "_seconds", std::to_string(h.world().time() - start));
    EXPECT_TRUE(bot.done()) << bot.Where();
    h.StepSeconds(1);
    EXPECT_NE(h.world().activeSceneName(), scene)
        << "the door at the end of the route took the wizard nowhere; " << bot.Where();
}

INSTANTIATE_TEST_SUITE_P(Levels, Routes, ::testing::ValuesIn(FinishableScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
