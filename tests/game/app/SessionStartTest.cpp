// A new session starts as a fresh process would, whatever the last one left behind: not paused,
// no speed run, no sounds or analytics events on record, a new game's record, full volume and
// nobody listening to the game's static events.
#include <gtest/gtest.h>

#include "engine/analytics/Analytics.h"
#include "game/audio/SFXController.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardManager.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"
#include "tests/game/support/KeyboardPaths.h"

namespace {

// The tested values are statics that outlive a Harness, so the test dirties them under one harness
// and reads them back under a second.
TEST(SessionStart, FindsNothingOfTheLastSession) {
    {
        // Lives in its own block so that it is destroyed before the next harness is built; the two
        // must not overlap, since they share the same statics.
        Harness last;
        ASSERT_TRUE(last.Load("TestingGround"));
        last.StepSeconds(1);
        last.Tap(keyboard::kJump);
        last.StepSeconds(0.5);
        // Proves there is something to forget. Without it, the later check for an empty list could
        // pass on a jump that was never heard.
        ASSERT_FALSE(SFXController::PlayedSounds().empty()) << "the jump is heard";
        PauseController::Paused = true;
        SpeedrunManager::SpeedRunActive = true;
        SpeedrunManager::SpeedRunType = SpeedRunType::Hardcore;
        qm::analytics::AddSink(std::make_shared<qm::analytics::CapturingSink>());
        GameDatamanager::AddCoins(12);
        SFXController::MasterVolume = 0.25f;
        // Gathered by address because the listeners must land on the static events themselves. The
        // empty lambdas do nothing when called; what matters is that each event now has a listener
        // to lose.
        for (qm::Event* e :
             {&PauseController::OnPause, &PauseController::OnResume, &SFXController::OnVolumeChange,
              &GameDatamanager::DataUpdateEvent, &WizardManager::OnHealthIncrease,
              &WizardManager::OnDamageIncrease, &WizardController::OnWizardShoot,
              &WizardController::OnWizardJump, &WizardController::OnWizardSpawned})
            e->Add([] {});
    }

    Harness next;
    EXPECT_FALSE(PauseController::Paused);
    EXPECT_FALSE(SpeedrunManager::SpeedRunActive);
    EXPECT_EQ(SpeedrunManager::SpeedRunType, SpeedRunType::Normal);
    EXPECT_TRUE(SFXController::PlayedSounds().empty());
    EXPECT_FALSE(qm::analytics::HasSinks()) << "a sink of the run before";
    EXPECT_EQ(GameDatamanager::GetCoins(), 0);
    EXPECT_EQ(SFXController::MasterVolume, 1.f);
    // Pairs an event with its name so that a failure says which event kept a listener. The event
    // is held by reference, so the count is read from the static and not from a copy.
    struct Named {
        const char* name;
        const qm::Event& event;
    };
    // This list mirrors the one filled above. An event added to one belongs in the other too: a
    // check on an event that was given no listener proves little.
    for (const Named& e :
         {Named{"OnPause", PauseController::OnPause}, Named{"OnResume", PauseController::OnResume},
          Named{"OnVolumeChange", SFXController::OnVolumeChange},
          Named{"DataUpdateEvent", GameDatamanager::DataUpdateEvent},
          Named{"OnHealthIncrease", WizardManager::OnHealthIncrease},
          Named{"OnDamageIncrease", WizardManager::OnDamageIncrease},
          Named{"OnWizardShoot", WizardController::OnWizardShoot},
          Named{"OnWizardJump", WizardController::OnWizardJump},
          Named{"OnWizardSpawned", WizardController::OnWizardSpawned}})
        EXPECT_EQ(e.event.ListenerCount(), 0u) << e.name;
}

} // namespace
