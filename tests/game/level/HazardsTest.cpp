// Hazards: who is hurt how by lava, spikes, spike blocks and fire balls; the
// slides, leaps and spike cycles on their clocks; the shooting block's volleys;
// explosive blocks going up in chains; and none of them minding the pause.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"
#include "game/enemies/DamageShower.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/level/BoomBlock.h"
#include "game/level/FireBall.h"
#include "game/level/Pickup.h"
#include "game/level/ShootingBlock.h"
#include "game/level/SpikeBlock.h"
#include "game/level/Spikes.h"
#include "game/level/TimedSpikesController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/GameDatamanager.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// The ledge level: a floor at y = -11 from x = 0 to 21, a wall on the left, the
// wizard standing at x = 8.5.
class HazardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.StepSeconds(1.2); // past the first second, in which the wizard cannot be hurt
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        life = WizardLife::Instance.get();
        ASSERT_NE(life, nullptr);
        // Empties the sound log once the level has settled, so CountPlayed and PlayedSounds in a
        // test see just the sounds made after its setup.
        SFXController::ClearPlayed();
    }
    // The pause flag is static and outlives the test's world. Undoing it here also covers a test
    // that left early through a failed ASSERT, and keeps the next test from starting paused.
    void TearDown() override {
        if (PauseController::Paused) PauseController::Resume();
    }
    qm::Vec3 feet() const { return w->transform().position(); }
    double now() { return h.world().time(); }
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A failed
    // prefab is reported here, but the null pointer still goes back to the caller.
    qm::GameObject* Make(const char* prefab, qm::Vec3 at) {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab(prefab), at);
        EXPECT_NE(go, nullptr) << prefab;
        return go;
    }
    // Steps frame by frame until `seconds` of game time have passed since `from`.
    void StepUntil(double from, double seconds) {
        // The slack of a microsecond keeps rounding in the summed frame times from costing one
        // more frame. As the time is measured from a fixed start, a list of marks can be visited
        // in turn without their errors adding up.
        while (now() - from < seconds - 1e-6)
            h.Step();
    }
    // An enemy standing on the floor at x, with a flasher.
    EnemyController* Enemy(float x, int health) {
        // Built by hand so that the health is free to choose. The solid box is 0.9 high, so an
        // origin at y = -10.5 puts its bottom at -10.95, just above the floor at -11. The second,
        // slightly larger box is a trigger.
        qm::GameObject* go = h.world().CreateObject("Slime");
        go->SetTag("Enemy");
        go->SetLayer(qm::Layers::NameToLayer("Enemy"));
        go->transform().SetPosition({x, -10.5f, 0});
        auto* body = go->AddComponent<qm::Rigidbody2D>();
        body->SetFreezeRotation(true);
        go->AddComponent<qm::BoxCollider2D>()->SetSize({0.8f, 0.9f});
        auto* touch = go->AddComponent<qm::BoxCollider2D>();
        touch->SetSize({1.f, 1.f});
        touch->SetTrigger(true);
        go->AddComponent<qm::SpriteRenderer>();
        go->AddComponent<DamageShower>();
        auto* e = go->AddComponent<EnemyController>();
        // Health and the death object flag are set before Init, so that Init already runs with the
        // values of the test.
        e->health = health;
        e->ShouldCreateDeathObject = false;
        e->Init();
        return e;
    }
    Harness h;
    // Both are plain pointers into the loaded world, filled by SetUp and valid as long as that
    // world stands.
    WizardController* w = nullptr;
    WizardLife* life = nullptr;
};

// ---------------------------------------------------------------- who is hurt how

struct TouchCase {
    const char* hazard;
    qm::Vec3 offset; // from the wizard's feet
    bool kills;      // at once, whatever the health; otherwise one health
};

// Every row of the table runs as a test of its own with a newly built fixture, so the wizard
// starts unhurt in a newly loaded level.
class WizardTouch : public HazardTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(WizardTouch, KillsAtOnceOrCostsOneHealth) {
    const TouchCase& c = GetParam();
    // With ten health a single ordinary hit leaves nine, so a death here can only mean that the
    // hazard kills whatever the health.
    life->Health = 10;
    Make(c.hazard, feet() + c.offset);
    // The hazard overlaps the wizard through several frames, yet a fire ball must cost exactly one
    // health, as his hit cooldown covers the rest of the contact.
    h.Step(3);
    EXPECT_EQ(life->Dead, c.kills) << c.hazard;
    if (!c.kills) {
        EXPECT_EQ(life->Health, 9) << c.hazard;
    }
}

// Spikes are placed at his feet, the other hazards half a unit up in his body. The hazard names
// become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Hazards, WizardTouch,
                         ::testing::Values(TouchCase{"Lava", {0, 0.5f, 0}, true},
                                           TouchCase{"SpikeBlock", {0, 0.5f, 0}, true},
                                           TouchCase{"Spikes", {0, 0, 0}, true},
                                           TouchCase{"FireBall", {0, 0.5f, 0}, false}),
                         [](const auto& info) { return std::string(info.param.hazard); });

TEST_F(HazardTest, TimedSpikesKillTheWizardStandingOnTheBlockWhenTheyShootOut) {
    // The block under his feet: harmless until its spikes come out of the top.
    auto* timer = Make("TimedSpikes", feet() + qm::Vec3{0, -0.5f, 0})->GetComponent<TimedSpikesController>();
    double t0 = now();
    // Three warnings 0.33 s apart from 1.0 s on put the release at about 1.99 s, and the spikes
    // are fully out at about 2.14 s. The marks at 1.9 and 2.2 lie on either side of this.
    StepUntil(t0, 1.9);
    EXPECT_FALSE(life->Dead) << "only a warning so far";
    StepUntil(t0, 2.2);
    EXPECT_TRUE(life->Dead);
    EXPECT_NE(timer, nullptr);
}

TEST_F(HazardTest, AFireBallRespectsTheWizardsHitCooldown) {
    // Three health leave room for two counted hits without a death: 3 to 2 on the first ball,
    // still 2 on the second about a third of a second later, then 1 on the third, over a second
    // after that.
    life->Health = 3;
    Make("FireBall", feet() + qm::Vec3{0, 0.5f, 0});
    h.Step(3);
    EXPECT_EQ(life->Health, 2);
    h.StepSeconds(0.3);
    Make("FireBall", feet() + qm::Vec3{0, 0.5f, 0});
    h.Step(3);
    EXPECT_EQ(life->Health, 2) << "within the cooldown";
    h.StepSeconds(1);
    Make("FireBall", feet() + qm::Vec3{0, 0.5f, 0});
    h.Step(3);
    EXPECT_EQ(life->Health, 1);
    EXPECT_FALSE(life->Dead);
}

// For a row with `dies` set, `left` is not looked at.
struct EnemyCase {
    const char* hazard;
    int health;
    bool dies;
    int left; // health left when it survives
};

class EnemyTouch : public HazardTest, public ::testing::WithParamInterface<EnemyCase> {};

TEST_P(EnemyTouch, DiesOrSurvivesWithAFlash) {
    const EnemyCase& c = GetParam();
    // The Ref turns false once the enemy is destroyed, which is how the test sees a death. A plain
    // pointer could not tell, and would dangle.
    qm::Ref<EnemyController> e = Enemy(15.5f, c.health);
    // A few frames let the enemy come to rest on the floor, so the hazard is placed at its final
    // position.
    h.Step(5);
    ASSERT_TRUE(e);
    // A plain pointer to a component of the enemy, so the loop reads it only after checking that
    // the enemy still exists.
    DamageShower* shower = e->gameObject()->GetComponent<DamageShower>();
    Make(c.hazard,
         e->transform().position() + qm::Vec3{0, std::string(c.hazard) == "Spikes" ? -0.5f : 0.f, 0});
    bool flashed = false;
    // Looks after each single frame, since a flash is short and could be over by the end. The loop
    // also stops as soon as the enemy is gone.
    for (int i = 0; i < 4 && e; ++i) {
        h.Step();
        if (e && shower->flashing()) flashed = true;
    }
    EXPECT_EQ(!e, c.dies) << c.hazard << " on " << c.health;
    if (!c.dies && e) {
        EXPECT_EQ(e->health, c.left);
        EXPECT_TRUE(flashed) << "a survivor flashes";
    }
}

// The two Spikes rows pin the damage of one hit to 1000: an enemy with 1000 health dies, one with
// 1001 is left with 1. The health is part of the test name because the hazard alone would give
// both rows the same one.
INSTANTIATE_TEST_SUITE_P(
    Hazards, EnemyTouch,
    ::testing::Values(EnemyCase{"Spikes", 1000, true, 0}, EnemyCase{"Spikes", 1001, false, 1},
                      EnemyCase{"Lava", 100000, true, 0}, EnemyCase{"SpikeBlock", 100000, true, 0},
                      EnemyCase{"FireBall", 100000, true, 0}),
    [](const auto& info) { return std::string(info.param.hazard) + std::to_string(info.param.health); });

struct CoinCase {
    const char* hazard;
    bool vanishes;
};

class CoinTouch : public HazardTest, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(CoinTouch, ACoinFallingInVanishesWithItsSparkleUncounted) {
    const CoinCase& c = GetParam();
    // The coin count is kept in static game data, so the test compares with the count at its start
    // and does not expect zero.
    int coins = GameDatamanager::GetCoins();
    qm::Vec3 at{15.5f, -10.5f, 0};
    qm::GameObject* hazard =
        Make(c.hazard, std::string(c.hazard) == "Spikes" ? at - qm::Vec3{0, 0.5f, 0} : at);
    // The lookup gives null for the other hazards, which are left as they are. Ten seconds outlast
    // the one second this test runs, so the block cannot slide away before the coin lands.
    if (auto* block = hazard->GetComponent<SpikeBlock>()) block->MoveStartTime = 10; // waits under the coin
    qm::Ref<qm::GameObject> coin = Make("DroppedCoin", at + qm::Vec3{0, 2, 0});
    bool sparkled = false;
    // Sixty frames are one second, enough for the fall of two units. The sparkle is looked for in
    // each frame because it may be gone by the end. Over plain spikes the loop runs its full
    // length, which shows that the coin stays.
    for (int i = 0; i < 60 && coin; ++i) {
        h.Step();
        if (h.world().Find("CoinSparkle")) sparkled = true;
    }
    EXPECT_EQ(!coin, c.vanishes) << c.hazard;
    EXPECT_EQ(sparkled, c.vanishes) << c.hazard;
    // A coin destroyed by a hazard must not pass for a collected one, so neither the count nor the
    // collecting sound may change.
    EXPECT_EQ(GameDatamanager::GetCoins(), coins);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::CollectCoin), 0);
}

INSTANTIATE_TEST_SUITE_P(Hazards, CoinTouch,
                         ::testing::Values(CoinCase{"Lava", true}, CoinCase{"SpikeBlock", true},
                                           CoinCase{"FireBall", true}, CoinCase{"Spikes", false}),
                         [](const auto& info) { return std::string(info.param.hazard); });

TEST_F(HazardTest, TheyGoByTagsAndLeaveOtherObjectsAlone) {
    // An enemy's behaviour on an object not tagged as an enemy.
    EnemyController* e = Enemy(15.5f, 1);
    // Apart from the tag this is the same object as in the enemy tests, and with one health the
    // slightest damage would kill it. Its survival therefore shows that the tag decides.
    e->gameObject()->SetTag("Untagged");
    // Without gravity it stays where the hazards are put and does not drop away from them.
    e->body()->SetGravityScale(0);
    qm::Ref<EnemyController> alive = e;
    for (const char* hazard : {"Lava", "SpikeBlock", "Spikes", "FireBall"})
        Make(hazard, e->transform().position());
    h.StepSeconds(0.5);
    EXPECT_TRUE(alive);
    EXPECT_EQ(e->health, 1);
    EXPECT_FALSE(life->Dead);
}

// ---------------------------------------------------------------- movements on their clocks

TEST_F(HazardTest, ASpikeBlockSlidesOutAndBackWithoutPause) {
    // MoveTime is the time for the whole trip out and back: with 2 s the block is at its target,
    // 10.5 + 3 = 13.5, after 1 s and home again after 2 s.
    qm::GameObject* go = Make("SpikeBlock", {10.5f, -4, 0});
    auto* block = go->GetComponent<SpikeBlock>();
    block->Target = {3, 0, 0};
    block->MoveTime = 2;
    // The fields are set before this first frame, in which the block starts, and the clock of the
    // test begins right after it.
    h.Step();
    double t0 = now();
    struct Mark {
        double t;
        float x; // expected
    };
    for (Mark m : {Mark{0.5, 12.f}, Mark{1.0, 13.5f}, Mark{1.5, 12.f}, Mark{2.0, 10.5f}, Mark{2.5, 12.f},
                   Mark{3.0, 13.5f}, Mark{4.0, 10.5f}}) {
        StepUntil(t0, m.t);
        // At 3 units a second a frame is worth 0.05 units, so the tolerance of 0.16 allows for
        // about three frames.
        EXPECT_NEAR(go->transform().position().x, m.x, 0.16f) << "at " << m.t << " s";
        EXPECT_FLOAT_EQ(go->transform().position().y, -4.f);
    }
    // The start position is fixed at the place of creation and does not follow the block as it
    // slides.
    EXPECT_EQ(block->startPosition(), (qm::Vec3{10.5f, -4, 0}));
}

TEST_F(HazardTest, ASpikeBlockWaitsForItsStartTimeAndGrindsAsLoudAsTheWizardIsNear) {
    // An offset of 4 across and 3 up is a distance of 5. The rating falls from 1 to 0 over 8
    // units, so 1 - 5/8 = 0.375 is expected below.
    qm::GameObject* go = Make("SpikeBlock", feet() + qm::Vec3{4, 3, 0});
    go->GetComponent<SpikeBlock>()->MoveStartTime = 1;
    h.Step();
    qm::Vec3 start = go->transform().position();
    h.StepSeconds(0.9);
    EXPECT_EQ(go->transform().position(), start) << "still waiting";
    // The rating of its distance checker (refreshed twice a second) is the loudness.
    auto* checker = go->GetComponent<EnemyDistanceChecker>();
    ASSERT_NE(checker, nullptr);
    EXPECT_NEAR(checker->DistanceRating, 1 - 5.f / 8, 0.01f);
    // The last grinding sound in the log wins. If there was none, -1 stays and cannot match a
    // rating. The sound is expected before the block has moved at all, since the log is read 0.9 s
    // into a wait of 1 s.
    float loudness = -1;
    for (const auto& p : SFXController::PlayedSounds())
        if (p.type == SFXType::MovingSpikeBlock) loudness = p.distanceVolume;
    EXPECT_FLOAT_EQ(loudness, checker->DistanceRating);
    // Now 1.2 s have passed, so the block has been sliding for about 0.2 s.
    h.StepSeconds(0.3);
    EXPECT_GT(go->transform().position().x, start.x);
}

TEST_F(HazardTest, AFireBallLeapsFastAndFallsBackFasterWithItsRoarOnForTheLeap) {
    qm::GameObject* go = Make("FireBall", {25.5f, -14, 0}); // over the drop past the ledge
    auto* ball = go->GetComponent<FireBall>();
    // The roar sits on an object that is switched on for a leap and off after it, so its active
    // flag tells whether the ball is roaring.
    qm::GameObject* roar = ball->AudioSource->gameObject();
    EXPECT_FALSE(roar->activeSelf());
    h.Step();
    double t0 = now();
    struct Mark {
        double t;
        float y;
        bool roaring;
    };
    // Up in 1 s easing out (three quarters of the way at half time), down in 1 s
    // easing in (a quarter of the way at half time), then still until the next leap.
    for (Mark m : {Mark{0.5, -11, true}, Mark{1.0, -10, true}, Mark{1.5, -11, true}, Mark{2.1, -14, false},
                   Mark{2.9, -14, false}, Mark{3.5, -11, true}, Mark{4.0, -10, true}}) {
        StepUntil(t0, m.t);
        EXPECT_NEAR(go->transform().position().y, m.y, 0.15f) << "at " << m.t << " s";
        EXPECT_EQ(roar->activeSelf(), m.roaring) << "at " << m.t << " s";
    }
    EXPECT_TRUE(ball->AudioSource->isPlaying());
    EXPECT_NE(ball->AudioSource->clip(), nullptr);
}

TEST_F(HazardTest, AFireBallThatLeapsAgainBeforeLandingStartsFromWhereItIs) {
    qm::GameObject* go = Make("FireBall", {25.5f, -14, 0});
    auto* ball = go->GetComponent<FireBall>();
    // With a leap every second the next one starts at the top, y = -10, in place of the fall.
    ball->RepeatRate = 1;
    h.Step();
    double t0 = now();
    StepUntil(t0, 1.0); // at the top, the next leap starts
    // Stops just short of 2 s, when a third leap would begin. By then the second has all but
    // reached -10 + 4 = -6.
    StepUntil(t0, 1.98);
    EXPECT_NEAR(go->transform().position().y, -6.f, 0.2f) << "a leap of 4 more from the top";
}

// Rising edges of a flasher over the next `seconds`, in seconds from `from`.
std::vector<double> FlashTimes(Harness& h, DamageShower* shower, double from, double seconds) {
    std::vector<double> out;
    // A flash already lit at the call is not counted as a new one. The window ends `seconds` after
    // `from`, not after the call, so a later call with the same start watches only what is left of
    // it.
    bool was = shower->flashing();
    while (h.world().time() - from < seconds) {
        h.Step();
        bool is = shower->flashing();
        if (is && !was) out.push_back(h.world().time() - from);
        was = is;
    }
    return out;
}

TEST_F(HazardTest, TimedSpikesWarnThreeTimesShootOutHoldAndSlideBack) {
    qm::GameObject* go = Make("TimedSpikes", {15.5f, -10.5f, 0});
    auto* timer = go->GetComponent<TimedSpikesController>();
    ASSERT_TRUE(timer->Spikes);
    qm::Transform& spikes = timer->Spikes->transform();
    DamageShower* shower = timer->DamageShower.get();
    ASSERT_NE(shower, nullptr);
    h.Step();
    double t0 = now(); // the frame it started in
    // Watching ends at 1.9 s, before the spikes leave the block at about 1.99 s, so the check that
    // they are still hidden holds afterwards.
    std::vector<double> flashes = FlashTimes(h, shower, t0, 1.9);
    ASSERT_EQ(flashes.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(flashes[i], 1.0 + 0.33 * static_cast<double>(i), 0.02) << "flash " << i;
    EXPECT_FLOAT_EQ(spikes.position().y, -10.5f) << "hidden in the block";
    // Out at about 1.99 s, in 0.15 s; held; back from about 2.34 s over one second.
    double out = -1, held = -1, back = -1, home = -1;
    // Goes on from 1.9 s and notes the first frame of each phase. The order matters: the spikes
    // are below -9.5 on their way out too, so `back` waits for `held`, and they start at -10.5, so
    // `home` waits for `back`.
    while (now() - t0 < 3.6) {
        h.Step();
        float y = spikes.position().y;
        double t = now() - t0;
        if (out < 0 && y > -10.5f) out = t;
        if (held < 0 && y >= -9.5f) held = t;
        if (held > 0 && back < 0 && y < -9.5f) back = t;
        if (back > 0 && home < 0 && y <= -10.5f) home = t;
    }
    EXPECT_NEAR(out, 1.99, 0.02);
    EXPECT_NEAR(held, 2.14, 0.02);
    EXPECT_NEAR(back, 2.34, 0.03);
    EXPECT_NEAR(home, 3.34, 0.04);
    ASSERT_EQ(SFXController::CountPlayed(SFXType::TimedSpikeBlock), 1) << "as they stand out";
    // The next cycle starts at 4 s.
    std::vector<double> next = FlashTimes(h, shower, t0, 4.1);
    // The first flash of the second cycle comes at 4 s, three seconds after the first flash at 1
    // s. The watch resumes at about 3.6 s, so nothing of the first cycle is left to be seen.
    ASSERT_FALSE(next.empty());
    EXPECT_NEAR(next.front(), 4.0, 0.02);
}

TEST_F(HazardTest, RandomTimedSpikesKeepTheOnePeriodTheyDrew) {
    qm::GameObject* go = Make("TimedSpikes", {15.5f, -10.5f, 0});
    auto* timer = go->GetComponent<TimedSpikesController>();
    // The range must be set before the first frame, since the timer starts in it.
    timer->IsRandom = true;
    timer->Min = 2.5f;
    timer->Max = 3.5f;
    h.Step();
    double t0 = now();
    // Long enough for three cycles even with the longest period: 3.5, 7 and 10.5 s.
    std::vector<double> flashes = FlashTimes(h, timer->DamageShower.get(), t0, 11.5);
    // The first flash of each cycle.
    std::vector<double> cycles;
    // The third flash of a cycle comes 0.66 s after its first, while the next cycle starts at
    // least 2.5 s after it. A gap of more than one second therefore marks a new cycle.
    for (double f : flashes)
        if (cycles.empty() || f - cycles.back() > 1) cycles.push_back(f);
    ASSERT_GE(cycles.size(), 3u);
    EXPECT_GE(cycles[0], 2.5 - 0.02);
    EXPECT_LE(cycles[0], 3.5 + 0.02);
    double period = cycles[1] - cycles[0];
    EXPECT_GE(period, 2.5 - 0.02);
    EXPECT_LE(period, 3.5 + 0.02);
    EXPECT_NEAR(cycles[2] - cycles[1], period, 0.02) << "drawn once";
    EXPECT_NEAR(timer->period(), period, 0.02);
}

// ---------------------------------------------------------------- the shooting block

float Angle(float deg) {
    // fmod keeps the sign of its argument, so a negative angle is lifted by a full turn: -90
    // becomes 270. The result lies between 0 and 360.
    float a = std::fmod(deg, 360.f);
    return a < 0 ? a + 360.f : a;
}

TEST_F(HazardTest, AShootingBlockTurnsOnceEveryFourSecondsAtNinetyDegreesASecond) {
    qm::GameObject* go = Make("ShootingBlock", {14.5f, -6, 0});
    go->GetComponent<ShootingBlock>()->SpinSpeed = 90;
    h.Step();
    float r0 = go->transform().rotation();
    double t0 = now();
    StepUntil(t0, 1);
    EXPECT_NEAR(Angle(go->transform().rotation() - r0), 90.f, 0.5f);
    StepUntil(t0, 4);
    float turned = Angle(go->transform().rotation() - r0);
    // After a whole turn the angle may read 359.9 as well as 0.1. Taking the shorter way round
    // treats both as a difference of 0.1.
    EXPECT_NEAR(std::min(turned, 360.f - turned), 0.f, 0.5f) << "a whole turn";
}

struct VolleyCase {
    float range;
    int volleys; // in 4.2 s, at a Frequency of 2
};

class Volleys : public HazardTest, public ::testing::WithParamInterface<VolleyCase> {};

TEST_P(Volleys, FourShotsAtRightAnglesEveryFrequencyWhileTheWizardIsNear) {
    qm::GameObject* go = Make("ShootingBlock", feet() + qm::Vec3{6, 3, 0}); // 6.7 units away
    auto* block = go->GetComponent<ShootingBlock>();
    block->SpinSpeed = 90;
    block->Frequency = 2;
    block->BulletSpeed = 6;
    // The wizard is the square root of 45, about 6.708 units, away. A range of 10 takes him in and
    // a range of 5 leaves him out.
    block->Range = GetParam().range;
    h.Step();
    double t0 = now();
    int volleys = 0;
    while (now() - t0 < 4.2) {
        h.Step();
        // A volley makes one shooting sound, so a count ahead of `volleys` marks the very frame in
        // which a new one was fired. Other frames have nothing to check.
        if (SFXController::CountPlayed(SFXType::EnemyShoot) == volleys) continue;
        ++volleys;
        EXPECT_NEAR(now() - t0, 2.0 * volleys, 0.02);
        std::vector<EnemyProjectile*> shots;
        // Only the shots just fired are still within half a unit of the block. Those of the volley
        // before have flown for two seconds at 6 units a second and are long out of this circle.
        for (EnemyProjectile* p : h.world().FindObjectsOfType<EnemyProjectile>())
            if (qm::Vec2::Distance(p->transform().position().xy(), go->transform().position().xy()) < 0.5f)
                shots.push_back(p);
        ASSERT_EQ(shots.size(), 4u) << "volley " << volleys;
        float rot = go->transform().rotation();
        // The block's own axes, worked out from its rotation in degrees. At 180 degrees right is
        // (-1, 0) and up is (0, -1).
        qm::Vec2 right{std::cos(rot * 3.14159265f / 180), std::sin(rot * 3.14159265f / 180)};
        qm::Vec2 up{-right.y, right.x};
        int along[4] = {0, 0, 0, 0}; // down, up, left, right
        for (EnemyProjectile* p : shots) {
            qm::Vec2 v = p->gameObject()->GetComponent<qm::Rigidbody2D>()->velocity();
            EXPECT_NEAR(v.Length(), 6.f, 0.01f);
            qm::Vec2 d = v / 6.f;
            // For unit vectors a dot product near 1 means the same direction and near -1 the
            // opposite one. The limit of 0.999 leaves about two and a half degrees.
            bool upright = std::fabs(qm::Vec2::Dot(d, up)) > 0.999f;
            if (qm::Vec2::Dot(d, up) < -0.999f) ++along[0];
            if (qm::Vec2::Dot(d, up) > 0.999f) ++along[1];
            if (qm::Vec2::Dot(d, right) < -0.999f) ++along[2];
            if (qm::Vec2::Dot(d, right) > 0.999f) ++along[3];
            // The shots along the block's up axis are turned a quarter back.
            float expected = upright ? rot - 90 : rot;
            float diff = Angle(p->transform().rotation() - expected);
            EXPECT_NEAR(std::min(diff, 360 - diff), 0.f, 0.01f);
        }
        // Four shots alone would not prove a cross, as two could share a direction. One along each
        // half axis does.
        for (int n : along)
            EXPECT_EQ(n, 1);
        // Reads the newest sound in the log, which must be that of this volley. The expected
        // loudness is 1 - 6.708/8, about 0.16.
        float loudness = SFXController::PlayedSounds().back().distanceVolume;
        EXPECT_NEAR(loudness, 1 - 6.708f / 8, 0.02f);
    }
    EXPECT_EQ(volleys, GetParam().volleys);
}

INSTANTIATE_TEST_SUITE_P(Hazards, Volleys, ::testing::Values(VolleyCase{10, 2}, VolleyCase{5, 0}),
                         [](const auto& info) {
                             return info.param.volleys ? std::string("WithinRange")
                                                       : std::string("OutOfRange");
                         });

// ---------------------------------------------------------------- explosive blocks

struct BlockLife {
    // An exploded block is switched off and not destroyed, so `go` can still be asked afterwards.
    // A `gone` of -1 means the block still stands.
    qm::Ref<BoomBlock> block;
    qm::GameObject* go = nullptr;
    DamageShower* shower = nullptr;
    std::vector<double> flashes;
    double gone = -1;
};

class BoomBlocks : public HazardTest {
  protected:
    // The reference points into a vector and is lost when a further block is added or the list is
    // cleared. Tests with several blocks go through the index for that reason.
    BlockLife& Block(qm::Vec2 at) {
        BlockLife b;
        b.go = Make("BoomBlock", {at.x, at.y, 0});
        b.block = b.go->GetComponent<BoomBlock>();
        blocks.push_back(b);
        return blocks.back();
    }
    // Watches every block for `seconds` from t0.
    void Watch(double t0, double seconds) {
        for (BlockLife& b : blocks)
            if (!b.shower) b.shower = b.go->GetComponent<DamageShower>();
        // Starting from false counts a flash that was lit just before the call, such as one set
        // off by ApplyDamage. It also means that a flash still lit from an earlier watch would
        // count twice, so a watch should be split where nothing is lit.
        std::vector<bool> was(blocks.size(), false);
        while (now() - t0 < seconds) {
            h.Step();
            for (size_t i = 0; i < blocks.size(); ++i) {
                BlockLife& b = blocks[i];
                bool is = b.go->activeSelf() && b.shower && b.shower->flashing();
                if (is && !was[i]) b.flashes.push_back(now() - t0);
                was[i] = is;
                // Keeps the time of the first frame in which the block is switched off.
                if (b.gone < 0 && !b.go->activeSelf()) b.gone = now() - t0;
            }
        }
    }
    std::vector<BlockLife> blocks;
};

TEST_F(BoomBlocks, OneShotLightsAFuseOfThreeFlashesAndTheChainRunsAlongTheRow) {
    // A row of three in the air, a fourth two units past its end (out of reach), and one
    // touching the first at its corner.
    for (float x : {12.5f, 13.5f, 14.5f, 16.5f})
        Block({x, -7.5f});
    // Becomes blocks[4]. It lies diagonally to the first block at (12.5, -7.5), so the corner they
    // share is about 0.71 from that one's centre, within reach of its explosion.
    Block({11.5f, -6.5f});
    h.Step();
    double t0 = now();
    blocks[0].block->ApplyDamage(1);
    // The watch is split at 0.3 s, between the second and third flash, to slip in another hit.
    // Health staying at 0, not -5, shows that a block on its fuse takes no more damage.
    Watch(t0, 0.3);
    blocks[0].block->ApplyDamage(5); // during the fuse: nothing more
    EXPECT_EQ(blocks[0].block->Health, 0);
    Watch(t0, 3.2);
    struct Expect {
        size_t block;
        double fuse; // when its fuse was lit
    };
    // A fuse burns for 0.6 s. Block 0 goes up at 0.6 and lights 1 and 4, block 1 goes up at 1.2
    // and lights 2, which goes up at 1.8. Watching until 3.2 s would also catch block 3, had it
    // been lit at 1.8.
    for (Expect e : {Expect{0, 0}, Expect{1, 0.6}, Expect{4, 0.6}, Expect{2, 1.2}}) {
        const BlockLife& b = blocks[e.block];
        ASSERT_EQ(b.flashes.size(), 3u) << "block " << e.block;
        for (size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(b.flashes[i], e.fuse + 0.2 * static_cast<double>(i), 0.02) << "block " << e.block;
        EXPECT_NEAR(b.gone, e.fuse + 0.6, 0.02) << "block " << e.block;
    }
    EXPECT_LT(blocks[3].gone, 0) << "two units off the last one";
    EXPECT_TRUE(blocks[3].go->activeSelf());
    EXPECT_EQ(SFXController::CountPlayed(SFXType::BoomBlock), 4);
}

TEST_F(BoomBlocks, EachExplosionLeavesItsEffectWhereTheBlockWas) {
    Block({13.5f, -7.5f});
    h.Step();
    // Explode only lights the fuse. The checks at 0.55 and 0.65 s lie on either side of its end at
    // 0.6 s.
    blocks[0].block->Explode();
    h.StepSeconds(0.55);
    EXPECT_EQ(h.world().Find("Explosion"), nullptr) << "still burning its fuse";
    h.StepSeconds(0.1);
    qm::GameObject* boom = h.world().Find("Explosion");
    ASSERT_NE(boom, nullptr);
    EXPECT_EQ(boom->transform().position(), (qm::Vec3{13.5f, -7.5f, 0}));
    EXPECT_FALSE(blocks[0].go->activeSelf());
    h.StepSeconds(1.5);
    EXPECT_EQ(h.world().Find("Explosion"), nullptr) << "the effect clears away";
}

TEST_F(BoomBlocks, HitsWearABlockDownWithAFlashUntilItsHealthIsSpent) {
    struct Case {
        int health, damage;
        bool fuse;
        int left;
    };
    float x = 10.5f;
    // Health is not held at zero: 2 hit by 5 leaves -3. At zero or below the block lights its fuse
    // with three flashes; above, it answers the hit with one.
    for (Case c : {Case{1, 1, true, 0}, Case{3, 1, false, 2}, Case{3, 3, true, 0}, Case{2, 5, true, -3}}) {
        BlockLife& b = Block({x, -6.5f});
        // The blocks stand three units apart because the survivor of the second row stays in the
        // world, and the next explosion must not reach it.
        x += 3;
        b.block->Health = c.health;
        h.Step();
        double t0 = now();
        b.block->ApplyDamage(c.damage);
        Watch(t0, 0.8);
        EXPECT_EQ(b.block->Health, c.left) << c.health << " hit by " << c.damage;
        EXPECT_EQ(b.block->dead(), c.fuse);
        EXPECT_EQ(b.flashes.size(), c.fuse ? 3u : 1u);
        EXPECT_EQ(b.gone >= 0, c.fuse);
        // Drops the records, not the objects, so the next watch follows its own block alone. The
        // reference `b` is no longer valid after this.
        blocks.clear();
    }
}

TEST_F(BoomBlocks, TheWizardsShotSetsOneOff) {
    h.Tap("<Keyboard>/space");
    qm::GameObject* shot = h.world().Find("WizardShot");
    ASSERT_NE(shot, nullptr);
    qm::Vec3 at = shot->transform().position();
    // The block goes three units ahead in the direction of flight and at the height of the shot,
    // so the test does not depend on which way the wizard faces.
    float ahead = shot->GetComponent<qm::Rigidbody2D>()->velocity().x > 0 ? 3.f : -3.f;
    BlockLife& b = Block({at.x + ahead, at.y});
    h.StepSeconds(0.5);
    // A block counts as dead from the lighting of its fuse, while it is still standing.
    EXPECT_TRUE(b.block->dead());
    EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyHurt), 1);
    // The shot treats the block as something it can hurt and not as a wall, so the sound of a hit
    // wall must stay out.
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 0);
    h.StepSeconds(0.6);
    EXPECT_FALSE(b.go->activeSelf());
}

// ---------------------------------------------------------------- the pause

TEST_F(HazardTest, HazardsKeepGoingWhileTheGameIsPaused) {
    qm::GameObject* slider = Make("SpikeBlock", {10.5f, -4, 0});
    qm::GameObject* spinner = Make("ShootingBlock", feet() + qm::Vec3{5, 3, 0});
    qm::GameObject* timed = Make("TimedSpikes", {15.5f, -10.5f, 0});
    qm::GameObject* crate = Make("BoomBlock", {18.5f, -7.5f, 0});
    // One frame lets the four hazards start before the game is paused.
    h.Step();
    PauseController::Pause();
    float x = slider->transform().position().x;
    float r = spinner->transform().rotation();
    crate->GetComponent<BoomBlock>()->ApplyDamage(1);
    // Besides collecting the flashes this call steps the world for 2.2 s. Its loop ends on the
    // world's time, which must therefore run on during the pause. The span holds the three
    // warnings and the crate's fuse of 0.6 s.
    std::vector<double> flashes =
        FlashTimes(h, timed->GetComponent<TimedSpikesController>()->DamageShower.get(), now(), 2.2);
    EXPECT_GT(slider->transform().position().x, x + 1);
    EXPECT_NE(spinner->transform().rotation(), r);
    EXPECT_EQ(flashes.size(), 3u);
    EXPECT_GE(SFXController::CountPlayed(SFXType::EnemyShoot), 1);
    EXPECT_FALSE(crate->activeSelf()) << "blown up while paused";
}

// ---------------------------------------------------------------- hazards placed in a map

int Exploded(Harness& h) {
    int gone = 0;
    // The argument takes in objects that are switched off. Without it the exploded blocks, the
    // ones to be counted, would be missed.
    for (BoomBlock* b : h.world().FindObjectsOfType<BoomBlock>(true))
        if (!b->gameObject()->activeSelf()) ++gone;
    return gone;
}

TEST(HazardMap, TheHazardsOfAMapTakeTheirFieldsFromItsProperties) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingHazards"));
    auto* block = h.world().FindObjectOfType<SpikeBlock>();
    auto* timer = h.world().FindObjectOfType<TimedSpikesController>();
    auto* ball = h.world().FindObjectOfType<FireBall>();
    auto* spinner = h.world().FindObjectOfType<ShootingBlock>();
    ASSERT_TRUE(block && timer && ball && spinner);
    // Read straight after loading, without a frame in between: the properties must already be in
    // place when the map is built. The ball's target of 5 also differs from the leap of 4 in the
    // tests above.
    EXPECT_EQ(block->Target, (qm::Vec3{3, 0, 0}));
    EXPECT_FLOAT_EQ(timer->StartTime, 0.5f);
    EXPECT_EQ(ball->Target, (qm::Vec3{0, 5, 0}));
    EXPECT_FLOAT_EQ(spinner->Range, 12.f);
    EXPECT_EQ(h.world().FindObjectsOfType<BoomBlock>().size(), 4u);
    EXPECT_EQ(h.world().FindObjectsOfType<Spikes>().size(), 3u);
}

TEST(HazardMap, AShotAtAPileOfExplosiveBlocksBringsDownThePileOneStepAtATime) {
    // Three in a row on the floor and one on top of the middle one; the wizard's shot
    // strikes the nearest of the row, which reaches the middle one and the one on top
    // (its corner is within 1.1 of the struck one's centre); the middle one reaches the last.
    Harness h;
    ASSERT_TRUE(h.Load("TestingHazards"));
    h.StepSeconds(1.2);
    h.Tap("<Keyboard>/space");
    // The waits are one fuse long after this first one, so each check catches one further step.
    // The shot's flight and the first fuse must together end between 0.8 and 1.4 s for the counts
    // 1, 3 and 4 to fall into their windows.
    h.StepSeconds(1.4);
    EXPECT_EQ(Exploded(h), 1) << "the one the shot struck";
    h.StepSeconds(0.6);
    EXPECT_EQ(Exploded(h), 3) << "the middle one and the one on top";
    h.StepSeconds(0.6);
    EXPECT_EQ(Exploded(h), 4) << "the far one";
}

} // namespace
