// Sounds placed in scenes: emitters that silence their close twins and follow
// the master volume, and zones whose loudness follows the wizard's distance.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/audio/SFXController.h"
#include "game/audio/SoundEmiter.h"
#include "game/player/WizardController.h"
#include "tests/game/support/Harness.h"

namespace {

// Each test loads a scene, spawns prefabs into its running world and advances simulated time
// before it reads the sound sources or the zone's rating. Places supplies the loaded world and a
// way to make emitters, and Twins adds a table of distances and kinds. An emitter's source is read
// only once its start delay of up to a second has passed. The master volume is shared through
// SFXController, so the test that lowers it also puts it back to 1.
class Places : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(2);
    }
    // Spawns at z 3 so that the twin test can see the emitter move itself to z 0. The kind is set
    // after Instantiate returns and before the tests step the world.
    SoundEmiter* Emitter(qm::Vec2 at, SFXType type) {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab("SoundEmiter"), {at.x, at.y, 3});
        auto* e = go->GetComponent<SoundEmiter>();
        e->SFXType = type;
        return e;
    }
    Harness h;
};

struct TwinCase {
    float apart;
    SFXType second;
    int sounding;
};
class Twins : public Places, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(Twins, LikeEmittersCloserThanOneAndAHalfUnitsSoundOnce) {
    SoundEmiter* a = Emitter({4, -8}, SFXType::Candle);
    SoundEmiter* b = Emitter({4 + GetParam().apart, -8}, GetParam().second);
    h.StepSeconds(1.2); // each starts within a second
    // Adds up both sources instead of naming one, since either twin may be the silent one.
    int sounding = (a->AudioSource->isPlaying() ? 1 : 0) + (b->AudioSource->isPlaying() ? 1 : 0);
    EXPECT_EQ(sounding, GetParam().sounding) << GetParam().apart << " units apart";
    EXPECT_FLOAT_EQ(a->transform().position().z, 0.f);
}

// The limit itself is far enough: 1.4 apart leaves one sounding, 1.5 leaves both. Different kinds
// do not silence each other, even 0.5 apart.
INSTANTIATE_TEST_SUITE_P(Distances, Twins,
                         ::testing::Values(TwinCase{1.4f, SFXType::Candle, 1},
                                           TwinCase{1.5f, SFXType::Candle, 2},
                                           TwinCase{0.5f, SFXType::Lava, 2}));

TEST_F(Places, AnEmitterFollowsTheMasterVolume) {
    SoundEmiter* e = Emitter({4, -8}, SFXType::Candle);
    h.StepSeconds(1.2);
    const SoundFX* row = SFXController::GetSoundFX(SFXType::Candle);
    ASSERT_NE(row, nullptr);
    SFXController::ChangeMasterVolume(0.3f);
    // No step lies between the change and this check, so the new volume must reach a source that
    // is already sounding within the call.
    EXPECT_NEAR(e->AudioSource->volume(), 0.3f * row->Volume, 1e-5);
    SFXController::ChangeMasterVolume(1.f);
    EXPECT_NEAR(e->AudioSource->volume(), row->Volume, 1e-5);
}

TEST_F(Places, AZoneRatesTheWizardsDistanceTwiceASecond) {
    // The zone stands 2.5 from the wizard with a reach of 5, so the rating comes to 0.5.
    qm::GameObject* go = h.world().Instantiate(
        qm::Prefab("SoundZone"), WizardController::Instance->transform().position() + qm::Vec3{2.5f, 0, 0});
    auto* zone = go->GetComponent<SoundZone>();
    zone->MaxDistance = 5;
    EXPECT_FLOAT_EQ(zone->DistanceRating, 0.f) << "the first rating is 0";
    h.StepSeconds(1.1);
    EXPECT_NEAR(zone->DistanceRating, 0.5f, 0.02f);
    WizardController* w = WizardController::Instance.get();
    h.world().Destroy(w->gameObject());
    h.StepSeconds(1.1);
    EXPECT_NEAR(zone->DistanceRating, 0.5f, 0.02f) << "it keeps its last rating without a wizard";
}

} // namespace
