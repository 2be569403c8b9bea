#pragma once
// The boss tests' arena: TestingCastle, a flat floor (its top at y = -11) with a tall wall at
// x 24-26; the wizard starts at x 8.5 and has landed when a test begins. Bosses stand with
// their position on their feet.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/audio/SFXController.h"
#include "game/player/WizardController.h"
#include "game/state/SpeedrunManager.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

class BossArena : public ::testing::Test {
  protected:
    static constexpr float kFloor = -11;

    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingCastle"));
        h.StepSeconds(1.2);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        SFXController::ClearPlayed();
    }
    void TearDown() override {
        SpeedrunManager::SpeedRunActive = false;
        if (PauseController::Paused) PauseController::Resume();
    }
    template <class T> T* Spawn(const char* name, float x, float y = kFloor) {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab(name), {x, y, 0});
        return go ? go->GetComponent<T>() : nullptr;
    }
    void PlaceWizard(float x) {
        w->transform().SetPosition({x, kFloor, 0});
        w->WizardBody->SetVelocity({0, 0});
    }

    Harness h;
    WizardController* w = nullptr;
};
