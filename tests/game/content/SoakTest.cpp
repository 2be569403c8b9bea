// Random play in every scene of the game: a wizard who walks, jumps, shoots and opens
// doors at random for a while, dying and coming back, must never make the game log an
// error, lose the wizard or put him somewhere that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/Log.h"
#include "game/player/WizardController.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"
#include "tests/game/support/KeyboardPaths.h"

namespace {

using namespace keyboard;

class Soak : public ::testing::TestWithParam<std::string> {};

TEST_P(Soak, RandomPlayLogsNoErrorAndKeepsTheWizard) {
    Harness h(GameContent());
    qm::Log::ClearCapture();
    ASSERT_TRUE(h.Load(GetParam()));
    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(GetParam())));
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    int direction = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        h.Release(kJump);
        h.Release(kShoot);
        h.Release(kUse);
        if (frame % 12 == 0) {
            // Mostly onwards, as a player goes; now and then back or standing.
            double r = std::uniform_real_distribution<double>(0, 1)(rng);
            int next = r < 0.6 ? 1 : r < 0.85 ? -1 : 0;
            if (next != direction) {
                h.Release(kLeft);
                h.Release(kRight);
                if (next < 0) h.Press(kLeft);
                if (next > 0) h.Press(kRight);
                direction = next;
            }
            if (chance(0.5)) h.Press(kJump);
            if (chance(0.6)) h.Press(kShoot);
            if (chance(0.05)) h.Press(kUse);
        }
        h.Step();
        if (WizardController* w = h.wizard()) {
            qm::Vec3 p = w->transform().position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y))
                << "frame " << frame << " in " << h.world().activeSceneName();
        }
    }
    h.StepSeconds(3); // a death at the end has time to bring him back
    EXPECT_NE(h.wizard(), nullptr) << "in " << h.world().activeSceneName();
    for (const qm::LogLine& l : qm::Log::Captured())
        EXPECT_NE(l.level, qm::LogLevel::Error) << l.text;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Soak, ::testing::ValuesIn(WalkedSceneList()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
