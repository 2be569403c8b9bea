// Checkpoints: the first touch moves the respawn marker and lights the stone;
// the next death respawns there with full health.
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/player/Checkpoint.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/player/WizardSpawner.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardManager.h"
#include "tests/game/support/Harness.h"

namespace {

// The wizard gets time to come to rest after the load, and the recorded sounds are cleared last,
// so the counts in a test hold only what it caused itself.
class Checkpoints : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.StepSeconds(1.2);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        SFXController::ClearPlayed();
    }
    qm::GameObject* StoneAt(float x) {
        return h.world().Instantiate(qm::Prefab("CheckpointStone"), {x, -11, 0});
    }
    qm::Vec3 Marker() { return WizardSpawner::Instance->m_checkPoint()->transform().position(); }
    // The extra frame after the release lets the game see the key go up before a test reads
    // anything.
    void WalkRight(double seconds) {
        h.Press("<Keyboard>/d");
        h.StepSeconds(seconds);
        h.Release("<Keyboard>/d");
        h.Step();
    }
    Harness h;
    WizardController* w = nullptr;
};

TEST_F(Checkpoints, TheFirstTouchMovesTheMarkerAndLightsTheStoneOnce) {
    qm::GameObject* stone = StoneAt(11);
    // The animator gets a frame to enter its first state before that state is read.
    h.Step();
    auto* anim = stone->GetComponent<qm::Animator>();
    EXPECT_TRUE(anim->IsInState("inactive"));
    WalkRight(0.8);
    // The marker takes the stone's x, not the place where the wizard stood when he touched it.
    EXPECT_NEAR(Marker().x, 11, 1e-4);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ActivateCheckpoint), 1);
    // The component is gone from the stone while the animator stays, so the lit picture remains
    // and the walk back finds nothing to set off.
    EXPECT_EQ(stone->GetComponent<Checkpoint>(), nullptr) << "it never fires again";
    EXPECT_TRUE(anim->IsInState("active"));
    // Walk back over it: nothing more.
    h.Press("<Keyboard>/a");
    h.StepSeconds(0.8);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ActivateCheckpoint), 1);
}

TEST_F(Checkpoints, ALaterStoneMovesTheMarkerOnAndDeathRespawnsThereWithFullHealth) {
    StoneAt(10);
    StoneAt(14);
    // One walk crosses both stones, 10 first and then 14, so the marker must end on the later one.
    WalkRight(1.4);
    EXPECT_NEAR(Marker().x, 14, 1e-4);
    WizardLife* life = WizardLife::Instance.get();
    life->ApplyDamage(false);
    h.StepSeconds(1.1);
    life->ApplyDamage(true);
    h.StepSeconds(2.2);
    EXPECT_FALSE(life->Dead);
    EXPECT_NEAR(w->transform().position().x, 14, 0.01);
    EXPECT_EQ(life->Health, WizardManager::Instance->GetHealth());
}

TEST_F(Checkpoints, DoNothingInASpeedRun) {
    SpeedrunManager::SpeedRunActive = true;
    qm::Vec3 before = Marker();
    StoneAt(10);
    WalkRight(0.8);
    // The flag is static and would outlast this test's harness, so it is put back before the
    // checks.
    SpeedrunManager::SpeedRunActive = false;
    EXPECT_EQ(Marker(), before);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ActivateCheckpoint), 0);
}

} // namespace
