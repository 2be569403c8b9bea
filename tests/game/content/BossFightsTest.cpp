// Every boss can be beaten by real play: the wizard, in the default costume with no
// upgrades and as vulnerable as ever, walks up to the boss and fights it with the fight
// bot through the keyboard, and wins without dying; the boss's door is then open. The
// knight in his hall, the tree in the hollow oak's clearing, and each boss in its arena
// of TestingBosses (the wizard set down at the arena's entrance): the knight, the tree,
// the reaper, the devil and the cinder knight. And a death in a boss's hall leads back to
// the world's room.
#include <gtest/gtest.h>

#include "game/enemies/BossBase.h"
#include "game/level/Door.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/WizardManager.h"
#include "tests/game/support/BossBot.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"
#include "tests/game/support/RouteBot.h"

namespace {

struct Fight {
    const char* name;
    const char* scene;
    float entrance; // where the wizard is set down (0: where he starts)
    qm::Vec2 start; // where he walks before the fight (the boss wakes there)
    // What a boss tuned for it promises: the bot, who knows its pattern and never misses,
    // takes no hit and still needs this long (seconds on the game clock).
    bool unhit = false;
    double shortest = 0, longest = 180;
};

class BossFights : public ::testing::TestWithParam<Fight> {};

TEST_P(BossFights, TheBossIsBeatenWithTheDefaultCostume) {
    const Fight& f = GetParam();
    Harness h(GameContent());
    ASSERT_TRUE(h.Load(f.scene));
    h.StepSeconds(1);
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->InTesting);
    EXPECT_EQ(WizardManager::Instance->GetDamage(), 1) << "no upgrades";
    if (f.entrance != 0) w->transform().SetPosition({f.entrance, f.start.y, 0});
    RouteBot walk(h, {RouteStep{RouteStep::Go, f.start, 0, 1}});
    for (int i = 0; i < 30 * 60 && !walk.done(); ++i)
        walk.Step();
    ASSERT_TRUE(walk.done()) << walk.Where();
    ASSERT_FALSE(WizardController::Dead()) << "the wizard died on the way in, " << walk.Where();
    BossBot bot(h);
    BossBase* boss = bot.Boss();
    ASSERT_NE(boss, nullptr);
    Door* door = boss->door();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->BossLocked);
    double start = h.world().time();
    EXPECT_TRUE(bot.Fight(180)) << "the boss still has " << boss->Health << " health";
    double seconds = h.world().time() - start;
    ::testing::Test::RecordProperty(std::string(f.name) + "_fight_seconds", std::to_string(seconds));
    ::testing::Test::RecordProperty(std::string(f.name) + "_hits_taken", bot.hitsTaken());
    EXPECT_FALSE(WizardController::Dead());
    EXPECT_FALSE(door->BossLocked);
    if (f.unhit) {
        EXPECT_EQ(bot.hitsTaken(), 0) << "a learnt pattern wins untouched";
    }
    EXPECT_GE(seconds, f.shortest);
    EXPECT_LE(seconds, f.longest);
}

INSTANTIATE_TEST_SUITE_P(
    Halls, BossFights,
    ::testing::Values(Fight{"KnightsKeep", "W01L10", 0, {20.5f, -13}},
                      Fight{"HollowOak", "W02L10", 0, {40.5f, -15}},
                      Fight{"Knight", "TestingBosses", 0, {25.5f, -13}},
                      Fight{"Tree", "TestingBosses", 53.5f, {62.5f, -13}},
                      Fight{"Reaper", "TestingBosses", 84.5f, {102.5f, -13}},
                      Fight{"Devil", "TestingBosses", 128.5f, {140.5f, -13}},
                      // The underworld's first guardian: a fight of half a
                      // minute to a minute and a half.
                      Fight{"CinderKnight", "TestingBosses", 162.5f, {175.5f, -13}, true, 30, 90}),
    [](const ::testing::TestParamInfo<Fight>& info) { return std::string(info.param.name); });

// A death in a world's boss level leads back to that world's room, the boss waiting there
// again for the next try.
struct HallDeath {
    const char* scene;
    const char* room;
};
class HallDeaths : public ::testing::TestWithParam<HallDeath> {};

TEST_P(HallDeaths, LeadBackToTheWorldsRoom) {
    Harness h(GameContent());
    ASSERT_TRUE(h.Load(GetParam().scene));
    h.StepSeconds(1.2);
    ASSERT_NE(WizardLife::Instance.get(), nullptr);
    WizardLife::Instance->ApplyDamage(true);
    for (int i = 0; i < 5 * 60 && h.world().activeSceneName() == GetParam().scene; ++i)
        h.Step();
    EXPECT_EQ(h.world().activeSceneName(), GetParam().room);
}

INSTANTIATE_TEST_SUITE_P(Worlds, HallDeaths,
                         ::testing::Values(HallDeath{"W01L10", "LevelSelectW01"},
                                           HallDeath{"W02L10", "LevelSelectW02"}),
                         [](const ::testing::TestParamInfo<HallDeath>& info) {
                             return std::string(info.param.scene);
                         });

} // namespace
