// Every boss's hall can be won by real play: a new game's wizard, in the default costume
// with no upgrades and as vulnerable as ever, walks in and fights the boss with the fight
// bot through the keyboard, and wins without dying; the boss's door is then open.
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
    const char* scene;
    qm::Vec2 start; // where the wizard walks before the fight (the boss wakes there)
};

class BossFights : public ::testing::TestWithParam<Fight> {};

TEST_P(BossFights, TheBossIsBeatenWithTheDefaultCostume) {
    const Fight& f = GetParam();
    Harness h(GameContent());
    ASSERT_TRUE(h.Load(f.scene));
    h.StepSeconds(1);
    ASSERT_NE(h.wizard(), nullptr);
    ASSERT_FALSE(h.wizard()->InTesting);
    EXPECT_EQ(WizardManager::Instance->GetDamage(), 1) << "no upgrades";
    RouteBot walk(h, {RouteStep{RouteStep::Go, f.start, 0, 1}});
    walk.Run(30);
    ASSERT_TRUE(walk.done()) << walk.Where();
    BossBot bot(h);
    BossBase* boss = bot.Boss();
    ASSERT_NE(boss, nullptr);
    Door* door = boss->door();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->BossLocked);
    double start = h.world().time();
    EXPECT_TRUE(bot.Fight(180)) << "the boss still has " << (bot.Boss() ? bot.Boss()->Health : 0)
                                << " health";
    ::testing::Test::RecordProperty(std::string(f.scene) + "_fight_seconds",
                                    std::to_string(h.world().time() - start));
    ::testing::Test::RecordProperty(std::string(f.scene) + "_hits_taken", bot.hitsTaken());
    EXPECT_FALSE(WizardController::Dead());
    EXPECT_FALSE(door->BossLocked);
}

INSTANTIATE_TEST_SUITE_P(Halls, BossFights, ::testing::Values(Fight{"W01L10", {20.5f, -13}}),
                         [](const ::testing::TestParamInfo<Fight>& info) {
                             return std::string(info.param.scene);
                         });

} // namespace
