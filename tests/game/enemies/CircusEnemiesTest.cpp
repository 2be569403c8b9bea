// The circus enemies: the strong man's stance, crouch, guided leap and rest; the
// tiger's stare and pounce and its wall check; the bearded lady's volleys of hair
// balls; the monkey's throws; the hair ball's growth and bounces; and every circus
// template built and shot down.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "game/audio/SFXController.h"
#include "game/enemies/BeardWomanController.h"
#include "game/enemies/EnemyMechanics.h"
#include "game/enemies/MonkeyController.h"
#include "game/enemies/SpitBallController.h"
#include "game/enemies/StrongManController.h"
#include "game/enemies/TigerController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// Sets one circus enemy or projectile at a time beside the wizard, steps the world a sixtieth of a
// second at a time, and compares its flags, animator state, speed, sounds and the wizard's health
// with what its controller's constants promise. The suites are aliases of one fixture, Circus, so
// they share its room, its helpers and its reset. An event is timed by the step in which it is
// first seen, which is why many time checks allow one frame, kFrame, of error. Sound counts,
// health and the pause outlast a case, so cases clear or compare them and destroy what they
// spawned. A qm::Ref turns false once its object is gone, and several tests wait for just that.
constexpr double kFrame = 1.0 / 60;

// TestingCircusEnemies: a floor 50 tiles long between two walls (the inner faces at x = 2
// and x = 48). The wizard is moved to the middle of it, x = 25.
class Circus : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingCircusEnemies"));
        h.StepSeconds(1.2);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        // Read after the 1.2 s in which he lands: this is the height of his position at rest, and
        // PutWizard and Spawn measure from it. Read earlier, it would put everything in the air.
        floor = w->transform().position().y;
        PutWizard(25);
        h.Step(2);
        // The tests watch the enemies, not the wizard's death.
        WizardLife::Instance->Health = 99;
        // Drops what loading and landing have played and logged, so that a test counts its own
        // sounds and errors.
        SFXController::ClearPlayed();
        qm::Log::ClearCapture();
    }
    void TearDown() override {
        // The pause is static and would outlast the fixture, for instance when an ASSERT ends a
        // test before its own Resume.
        if (PauseController::Paused) PauseController::Resume();
    }
    void PutWizard(float x) {
        w->transform().SetPosition({x, floor, 0});
        // Without this he would carry the speed he had into his new place and slide or fall away
        // from it.
        if (w->WizardBody) w->WizardBody->SetVelocity({0, 0});
    }
    float WizardX() const { return w->transform().position().x; }
    // A template's copy standing on the floor at x (its place is half a unit above its feet).
    template <class T> T* Spawn(const char* name, float x, float above = 0) {
        // Half a unit for the feet and 0.02 more, so the copy starts just clear of the floor and
        // not inside it.
        qm::GameObject* go = h.world().Instantiate(qm::Prefab(name), {x, floor + 0.52f + above, 0});
        // EXPECT and not ASSERT, because a fatal check can stand only in a function returning
        // void. The caller may get null, for a missing template as for a missing component.
        EXPECT_NE(go, nullptr) << name;
        return go ? go->GetComponent<T>() : nullptr;
    }
    double Now() { return h.world().time(); }
    // Steps frame by frame until `done` holds (true) or `seconds` have passed (false).
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        // The count is cut down to whole frames: 0.5 s gives 30 steps. Since `done` is asked after
        // a step, at least one step passes even if it already held.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            h.Step();
            if (done()) return true;
        }
        return false;
    }
    // Needs an enemy with a body; the bearded lady has none, so this is not for her.
    static qm::Vec2 Velocity(EnemyController* e) { return e->body()->velocity(); }
    static const std::string& State(qm::Behaviour* b) {
        return b->gameObject()->GetComponent<qm::Animator>()->currentState();
    }

    Harness h;
    WizardController* w = nullptr;
    float floor = 0;
};

// ---------------------------------------------------------------- the strong man

using StrongMan = Circus;

// At 6 units on either side he is provoked and at 8 he is not, so both sides of the range's edge
// are covered. Twenty frames are a third of a second: time to be walking, but not to come near
// enough to crouch.
TEST_F(StrongMan, StandsUntilTheWizardIsInRangeThenTakesHisStanceAndWalksAtHim) {
    struct Case {
        float dx; // his place from the wizard's
        bool stance;
    };
    for (Case c : {Case{6, true}, Case{-6, true}, Case{8, false}, Case{-8, false}}) {
        SCOPED_TRACE("strong man " + std::to_string(c.dx) + " from the wizard");
        qm::Ref<StrongManController> s = Spawn<StrongManController>("StrongMan", WizardX() + c.dx);
        h.Step(20);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->attacking, c.stance);
        EXPECT_EQ(s->moveStrongMan, c.stance);
        EXPECT_FALSE(s->inJump);
        if (c.stance) {
            EXPECT_EQ(State(s.get()), "walk");
            // The stance lowers his gravity from the 3 he has while idle to 1.
            EXPECT_FLOAT_EQ(s->body()->gravityScale(), 1.f);
            // A positive dx puts him on the wizard's right, so at 6 he must walk left, -1, and at
            // -6 right, 1.
            float toward = c.dx > 0 ? -1.f : 1.f;
            EXPECT_NEAR(Velocity(s.get()).x, toward * s->maxSpeed, 0.1f);
            EXPECT_EQ(s->m_facingRight, toward > 0);
        } else {
            EXPECT_EQ(State(s.get()), "idle");
            EXPECT_NEAR(Velocity(s.get()).x, 0, 1e-3f);
            EXPECT_FLOAT_EQ(s->body()->gravityScale(), 3.f);
        }
        h.world().Destroy(s->gameObject());
        h.Step();
    }
}

// Follows one whole round by its flags. inJump rises with the crouch and stays up through leap and
// rest; guide is up only from the leap until the steering ends; when the rest is over inJump
// falls, and with the wizard still near the round begins anew.
TEST_F(StrongMan, CrouchesLeapsSteersTowardTheWizardRestsAndTakesHisStanceAgain) {
    StrongManController* s = Spawn<StrongManController>("StrongMan", WizardX() + 3);
    ASSERT_TRUE(StepUntil([&] { return s->inJump; }, 1));
    // Taken in the step where the flag is first seen, so the times measured from here can be a
    // frame off.
    double crouch = Now();
    EXPECT_TRUE(s->attacking);
    EXPECT_FALSE(s->moveStrongMan) << "from the crouch on his walk is not driven";
    h.Step(3);
    EXPECT_EQ(State(s), "crouch");
    EXPECT_NEAR(Velocity(s).x, 0, 1e-3f);

    // The leap: an impulse of (jumpWidth × h, jumpHight), h toward the wizard on his left.
    ASSERT_TRUE(StepUntil([&] { return s->guide; }, 1.5));
    EXPECT_NEAR(Now() - crouch, StrongManController::kCrouchTime, kFrame + 1e-6);
    // An impulse changes speed by impulse / mass, so speed times mass gives back the impulse that
    // was set, whatever the template weighs.
    float mass = s->body()->mass();
    EXPECT_NEAR(Velocity(s).x * mass, -s->jumpWidth, 0.05f);
    EXPECT_NEAR(Velocity(s).y * mass, s->jumpHight, 0.05f);
    double leap = Now();
    float vx0 = Velocity(s).x;
    // Thirty frames are half a second, the 0.5 in the check of his sideways speed below. Half of
    // guideAmmount / mass must have been added by then, to the left.
    h.Step(30);
    EXPECT_EQ(State(s), "jump");
    // Guided every physics step: in the air his sideways speed grows by guideAmmount / mass per second.
    EXPECT_NEAR(Velocity(s).x - vx0, -s->guideAmmount / mass * 0.5f, 0.03f);
    EXPECT_GT(s->transform().position().y, floor + 1.5f) << "still in the air";

    // Coming down (below the top of his leap), he passes over the wizard.
    float nearest = 100;
    ASSERT_TRUE(StepUntil(
        [&] {
            // The way up is left out, since he starts beside the wizard and only his coming down
            // counts. If he never came down this low, nearest would keep its 100 and fail the
            // check.
            if (Velocity(s).y < 0 && s->transform().position().y < floor + 2.5f)
                nearest = std::min(nearest, std::fabs(s->transform().position().x - WizardX()));
            return !s->guide;
        },
        2.5));
    EXPECT_NEAR(Now() - leap, StrongManController::kGuideTime, kFrame + 1e-6);
    EXPECT_LT(nearest, 0.75f) << "he came down on the wizard";
    h.Step(2);
    EXPECT_EQ(State(s), "idle");
    EXPECT_TRUE(s->attacking);
    EXPECT_TRUE(s->inJump);

    // Started two frames after the steering ended, so the measured rest comes out short by that
    // much; hence the two frames allowed below.
    double rest = Now();
    ASSERT_TRUE(StepUntil([&] { return !s->inJump; }, 1.5)) << "the rest ends";
    EXPECT_NEAR(Now() - rest, StrongManController::kRestTime, 2 * kFrame + 1e-6);
    // Beside the wizard still: on the next step he takes his stance and crouches again.
    ASSERT_TRUE(StepUntil([&] { return s->attacking && s->inJump; }, 2 * kFrame + 1e-6));
    h.Step(3);
    EXPECT_EQ(State(s), "crouch");
}

// His range matters for waking him, not for going on: once in his stance he follows a wizard 10
// units off, though he would have stood still at 8 had he not been provoked.
TEST_F(StrongMan, OnceInHisStanceHeWalksAtTheWizardOutOfRangeUntilHeIsNearEnoughToLeap) {
    StrongManController* s = Spawn<StrongManController>("StrongMan", WizardX() + 6);
    ASSERT_TRUE(StepUntil([&] { return s->attacking; }, 0.5));
    h.Step(5);
    // Set on his left, the side he already walks to, so his speed must stay negative all the way.
    PutWizard(s->transform().position().x - 10); // far beyond attackRange
    bool walked = true;
    float lastDistance = 0;
    ASSERT_TRUE(StepUntil(
        [&] {
            float d = std::fabs(s->transform().position().x - WizardX());
            // Asked before the walk is judged, because in the crouch he no longer walks.
            // lastDistance thus keeps the distance of the last frame before it.
            if (s->inJump) return true;
            walked = walked && s->moveStrongMan && Velocity(s).x < -0.9f * s->maxSpeed;
            lastDistance = d;
            return false;
        },
        5));
    EXPECT_TRUE(walked) << "he walked at the wizard all the way";
    EXPECT_LT(lastDistance, s->jumpRange + 0.1f);
    // The two bounds leave room for the ground he covers in a frame: crouching too early breaks
    // the first, walking on too long the second.
    EXPECT_GT(lastDistance, s->jumpRange - 0.2f) << "and crouched as soon as the wizard was within jumpRange";
}

// ---------------------------------------------------------------- the tiger

using Tiger = Circus;

// The tiger starts facing right, with the wizard in range behind it. A gap of 0.05 to the wall
// must hold the attack back until it has turned, while a gap of 1 lets it attack in its first
// step, still facing the wall.
TEST_F(Tiger, AWallJustAheadStopsThePounceAndItWalksAndTurnsAsOnPatrol) {
    struct Case {
        float gap; // between its box and the right wall, ahead of it
        bool pounces;
    };
    for (Case c : {Case{0.05f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE("a gap of " + std::to_string(c.gap));
        PutWizard(43);
        h.Step();
        // Half its box is 0.5 wide, so a gap of 0.05 puts its middle at 47.45 and a gap of 1 at
        // 46.5.
        qm::Ref<TigerController> t = Spawn<TigerController>("Tiger", 48 - 0.5f - c.gap);
        h.Step();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->attacking, c.pounces);
        if (c.pounces) {
            EXPECT_EQ(t->m_horizontal, 1.f) << "it pounces ahead, into the wall";
            EXPECT_TRUE(t->m_facingRight);
        } else {
            EXPECT_EQ(t->m_horizontal, -1.f) << "it turned at the wall";
            EXPECT_FALSE(t->m_facingRight);
            EXPECT_LT(t->transform().localScale().x, 0) << "and flipped";
            // With the way ahead clear now, the wizard in range: the next step it stares.
            h.Step();
            EXPECT_TRUE(t->attacking);
        }
        h.world().Destroy(t->gameObject());
        h.Step();
    }
}

// In all three cases the tiger faces right and must pounce right, even with the wizard behind it
// at 25 and itself at 30: it does not aim. The stare lasts kStareTime, and attacking stays true
// for another second after the pounce.
TEST_F(Tiger, StaresThenPouncesTheWayItWalksWithoutTurningOrFlippingInMidPounce) {
    struct Case {
        const char* what;
        float tigerX, wizardX;
    };
    for (Case c : {Case{"the wizard ahead", 20, 25}, Case{"the wizard behind", 30, 25},
                   Case{"a wall in the way of the pounce", 42, 38}}) {
        SCOPED_TRACE(c.what);
        PutWizard(c.wizardX);
        h.Step();
        qm::Ref<TigerController> t = Spawn<TigerController>("Tiger", c.tigerX);
        ASSERT_TRUE(StepUntil([&] { return t->attacking; }, 0.5));
        double stare = Now();
        h.Step(2);
        EXPECT_EQ(State(t.get()), "stare");
        float mass = t->body()->mass();
        bool steady = true, airborne = false, attackMatchesAir = true, pounceShown = false;
        // Holds where the tiger stood before the coming step. It has to be read here once, or the
        // first comparison would have nothing to go by.
        bool wasInTheAir = t->InTheAir();
        double pounce = 0;
        ASSERT_TRUE(StepUntil(
            [&] {
                steady =
                    steady && t->m_horizontal == 1.f && t->m_facingRight && t->transform().localScale().x > 0;
                // "Attack" is set in the physics step from where the tiger stood as the step began.
                auto* anim = t->gameObject()->GetComponent<qm::Animator>();
                // Compared before wasInTheAir is renewed on the next line. The other way round,
                // the step of take-off and that of landing would seem wrong, as the flag follows a
                // step behind.
                attackMatchesAir = attackMatchesAir && anim->GetBool("Attack") == wasInTheAir;
                wasInTheAir = t->InTheAir();
                airborne = airborne || wasInTheAir;
                pounceShown = pounceShown || State(t.get()) == "pounce";
                // pounce stays 0 until the leap is seen, so it is timed and measured once, in the
                // step of the impulse, before gravity has changed the speed much. If no leap came,
                // the 0 would fail the time checks below.
                if (pounce == 0 && Velocity(t.get()).x * mass > 10) {
                    pounce = Now();
                    EXPECT_NEAR(Velocity(t.get()).x * mass, TigerController::kPounceForward, 0.3f);
                    EXPECT_NEAR(Velocity(t.get()).y * mass, TigerController::kPounceUp, 0.3f);
                }
                return !t->attacking;
            },
            3));
        EXPECT_NEAR(pounce - stare, TigerController::kStareTime, kFrame + 1e-6);
        EXPECT_NEAR(Now() - pounce, 1, kFrame + 1e-6) << "attacking for a second after the pounce";
        EXPECT_TRUE(steady) << "no turn and no flip while attacking";
        EXPECT_TRUE(airborne);
        EXPECT_TRUE(attackMatchesAir) << "\"Attack\" is true exactly while it is off the ground";
        EXPECT_TRUE(pounceShown);
        // From 42 the pounce carries it to the right wall, which it ignored while attacking. Now
        // it must turn left within two frames.
        if (c.tigerX == 42) {
            // Its attack over, it minds the wall again.
            h.Step(2);
            EXPECT_EQ(t->m_horizontal, -1.f);
        }
        h.world().Destroy(t->gameObject());
        h.Step();
    }
}

// ---------------------------------------------------------------- the bearded lady

using BeardWoman = Circus;

struct Ball {
    double time;
    float speed;
    float x; // where it left her mouth
};

// Every hair ball spat from now on: when and where it appeared, and its signed speed.
class BallWatch {
  public:
    explicit BallWatch(qm::World& world) : world_(world) {}
    // Has to be called after each step: a ball is noted with the time and place of the call, so a
    // late look would give a later time and a place farther from her mouth.
    void Look(double now) {
        for (SpitBallController* b : world_.FindObjectsOfType<SpitBallController>()) {
            if (b->gameObject()->name() == "seen") continue;
            // The mark is put on the ball itself and not kept as a list of pointers, since a new
            // ball could get the address of one already destroyed.
            b->gameObject()->SetName("seen");
            balls.push_back({now, b->speed, b->transform().position().x});
        }
    }
    std::vector<Ball> balls;

  private:
    qm::World& world_;
};

// Range and hurt are two ways to the same state. She spits at 6 and not at 10, but at 10 a single
// hit is enough.
TEST_F(BeardWoman, SheSpitsOnceTheWizardComesWithinRangeOrSheIsHurt) {
    struct Case {
        float dx;
        bool hurt, spits;
    };
    for (Case c : {Case{6, false, true}, Case{10, false, false}, Case{10, true, true}}) {
        SCOPED_TRACE("at " + std::to_string(c.dx) + (c.hurt ? ", hurt" : ""));
        qm::Ref<BeardWomanController> b = Spawn<BeardWomanController>("BeardWoman", WizardX() + c.dx);
        h.Step();
        // With no body there is no speed to read, so the tests judge her by her balls.
        EXPECT_EQ(b->body(), nullptr) << "she never calls Init";
        EXPECT_FALSE(b->EnemyDistanceChecker);
        if (c.hurt) b->ApplyDamage(1, false);
        BallWatch watch(h.world());
        // Two seconds, enough for the first ball if one is to come.
        for (int i = 0; i < 120; ++i) {
            h.Step();
            watch.Look(Now());
        }
        EXPECT_EQ(!watch.balls.empty(), c.spits);
        // takenDamage is set by the wizard's coming near as well, without a hit: in the first case
        // she was not hurt and it must be true.
        EXPECT_EQ(b->takenDamage, c.spits) << "provoked";
        h.world().Destroy(b->gameObject());
        h.StepSeconds(2); // her balls roll out
    }
}

// The direction is fixed as the volley begins, but the mouth is where she has it at each ball. So
// when she turns after the first, the second and third leave from her right side and still fly
// left.
TEST_F(BeardWoman, AVolleyIsThreeBallsTheWaySheFacedAsItBeganHalfASecondApartThenAPause) {
    struct Case {
        const char* what;
        bool turn, pause;
    };
    for (Case c : {Case{"standing", false, false}, Case{"turning during the volley", true, false},
                   Case{"the game paused during the volley", false, true}}) {
        SCOPED_TRACE(c.what);
        PutWizard(25);
        h.Step();
        qm::Ref<BeardWomanController> b = Spawn<BeardWomanController>("BeardWoman", 30);
        BallWatch watch(h.world());
        // With balls due at 0, 0.5, 1 and 3 s after the first, 3.3 s take in the fourth and stop
        // before a fifth at 3.5.
        for (int i = 0; i < static_cast<int>(3.3 * 60); ++i) {
            h.Step();
            watch.Look(Now());
            // From 25 to 35 the wizard passes to her other side, as she stands at 30. The test of
            // WizardX() makes it happen once.
            if (watch.balls.size() == 1 && c.turn && WizardX() < 30) PutWizard(35);
            // Paused from the first ball to the third, about a second. The same times are expected
            // as without it, so the volley must go on through the pause.
            if (watch.balls.size() == 1 && c.pause && !PauseController::Paused) PauseController::Pause();
            if (watch.balls.size() == 3 && PauseController::Paused) PauseController::Resume();
        }
        ASSERT_EQ(watch.balls.size(), 4u) << "a volley of three and the first of the next";
        double t0 = watch.balls[0].time;
        const double at[] = {0, 0.5, 1.0, 3.0};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(watch.balls[i].time - t0, at[i], kFrame + 1e-6) << "ball " << i;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(watch.balls[i].speed, -6.f) << "ball " << i << " goes the way she faced, left";
            // It leaves her mouth, which turns with her.
            EXPECT_EQ(watch.balls[i].x > 30, c.turn && i > 0) << "ball " << i;
        }
        // Only a new volley takes up the new direction: after the turn the fourth ball goes right,
        // at 6.
        EXPECT_FLOAT_EQ(watch.balls[3].speed, c.turn ? 6.f : -6.f)
            << "the next volley goes the way she faces now";
        EXPECT_EQ(watch.balls[3].x > 30, c.turn);
        if (c.turn) {
            EXPECT_TRUE(b->m_facingRight);
        }
        h.world().Destroy(b->gameObject());
        h.StepSeconds(2);
    }
}

// ---------------------------------------------------------------- the monkey

using Monkey = Circus;

// The wizard begins 5 units away, in range; is then moved 18 or so away; and at last is set in the
// monkey's path. So throwing, walking on and stopping to throw again are seen in one life of the
// monkey.
TEST_F(Monkey, ThrowsAtMostOncePerFireRateWhileTheWizardIsInRangeAndWalksOtherwise) {
    MonkeyController* m = Spawn<MonkeyController>("Monkey", 30);
    auto* anim = m->gameObject()->GetComponent<qm::Animator>();
    std::vector<double> throws;
    bool attackWhileInRange = true;
    // Counts a banana once, by renaming it, and takes the time of the call; it has to run after
    // each step for the gaps between throws to be right.
    auto watch = [&] {
        for (BananaController* b : h.world().FindObjectsOfType<BananaController>())
            if (b->gameObject()->name() != "seen") {
                b->gameObject()->SetName("seen");
                throws.push_back(Now());
            }
    };
    for (int i = 0; i < 5 * 60; ++i) {
        h.Step();
        watch();
        attackWhileInRange = attackWhileInRange && anim->GetBool("Attack");
    }
    EXPECT_TRUE(attackWhileInRange) << "\"Attack\" stays true while the wizard is in range";
    ASSERT_GE(throws.size(), 3u);
    for (size_t i = 1; i < throws.size(); ++i) {
        EXPECT_GE(throws[i] - throws[i - 1], m->fireRate - 1e-6) << "throw " << i;
        // Throws happen on whole frames, so a gap may run up to a frame past fireRate, but not
        // fall short of it.
        EXPECT_LE(throws[i] - throws[i - 1], m->fireRate + kFrame + 1e-6) << "throw " << i;
    }
    EXPECT_FALSE(m->m_facingRight) << "each throw turns him to the wizard";
    EXPECT_NEAR(Velocity(m).x, 0, 0.05f) << "his walk is not driven while he throws";

    PutWizard(12); // out of range
    size_t thrown = throws.size();
    h.Step(2);
    EXPECT_FALSE(anim->GetBool("Attack"));
    for (int i = 0; i < 3 * 60; ++i) {
        h.Step();
        watch();
    }
    EXPECT_EQ(throws.size(), thrown);
    EXPECT_NEAR(std::fabs(Velocity(m).x), m->maxSpeed, 0.1f * m->maxSpeed) << "he walks on";
    EXPECT_EQ(State(m), "walk");

    // Walking into range again, he stops where he stands and throws.
    PutWizard(m->transform().position().x + (Velocity(m).x > 0 ? 5.f : -5.f));
    h.StepSeconds(0.3);
    watch();
    EXPECT_EQ(throws.size(), thrown + 1);
    EXPECT_NEAR(Velocity(m).x, 0, 0.05f);
    EXPECT_EQ(State(m), "ready") << "the throw played, he stands ready";
}

// The distances are uneven and on both sides, so the throw must be fitted to where the wizard
// stands: one fixed arc would not hit from both 2 and 6.5 units.
TEST_F(Monkey, HisBananaComesDownOnTheWizardAndHurtsHim) {
    for (float dx : {-6.5f, -3.f, 2.f, 5.f}) {
        SCOPED_TRACE("the monkey " + std::to_string(dx) + " from the wizard");
        PutWizard(25);
        h.StepSeconds(1.1); // past the wizard's hit cooldown
        int health = WizardLife::Instance->Health;
        qm::Ref<MonkeyController> m = Spawn<MonkeyController>("Monkey", 25 + dx);
        qm::Ref<BananaController> banana;
        ASSERT_TRUE(StepUntil(
            [&] {
                banana = h.world().FindObjectOfType<BananaController>();
                return static_cast<bool>(banana);
            },
            0.5));
        // Set after the first throw, since it is the wait for the next: at 100 s no second banana
        // can take health or make a sound in this case.
        m->fireRate = 100; // one banana
        // The banana ends on the wizard or on the floor, so its end alone proves little; the
        // health and the sound of a wall hit below tell the two apart.
        EXPECT_TRUE(StepUntil([&] { return !banana; }, 2));
        EXPECT_EQ(WizardLife::Instance->Health, health - 1);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::ProjectileHitWall), 0)
            << "it struck the wizard, not the floor";
        h.world().Destroy(m->gameObject());
        h.Step();
        SFXController::ClearPlayed();
    }
}

// ---------------------------------------------------------------- the hair ball

using SpitBall = Circus;

TEST_F(SpitBall, GrowsByAHundredthEachFrameToFullSize) {
    SpitBallController* b = Spawn<SpitBallController>("SpitBall", 20, 8);
    // With no speed of its own it falls straight down from 8 units up, away from wizard and walls.
    b->speed = 0;
    EXPECT_FLOAT_EQ(b->transform().localScale().x, 0.5f);
    // From 0.5 it takes fifty steps of 0.01 to reach 1: after frame 10 it is 0.6, after frame 50
    // it is 1.
    for (int n = 1; n <= 50; ++n) {
        h.Step();
        ASSERT_NEAR(b->transform().localScale().x, 0.5f + 0.01f * n, 1e-4f) << "frame " << n;
        ASSERT_FLOAT_EQ(b->transform().localScale().y, b->transform().localScale().x);
    }
    h.Step(20);
    EXPECT_GE(b->transform().localScale().x, 1.f - 1e-4f);
    // Fifty sums of 0.01 in floats can end a hair under 1, and then one more step is taken, to
    // 1.01. The bound allows that step and no second one.
    EXPECT_LE(b->transform().localScale().x, 1.0101f) << "it stops at full size";
}

// With a limit of 2 a bouncer lives through two contacts and ends on the third; with a limit of 0
// it ends on the first. A plain ball ends on its first whatever its limit says.
TEST_F(SpitBall, ABouncerSurvivesBounceLimitContactsAndEndsOnTheNextAnyOtherOnItsFirst) {
    struct Case {
        bool bouncer;
        int limit, survives;
    };
    for (Case c : {Case{true, 2, 2}, Case{true, 0, 0}, Case{false, 2, 0}}) {
        SCOPED_TRACE(std::string(c.bouncer ? "bouncer" : "plain") + ", limit " + std::to_string(c.limit));
        qm::Ref<SpitBallController> b = Spawn<SpitBallController>("SpitBall", 20, 3);
        b->speed = 0;
        b->bouncer = c.bouncer;
        b->bounceLimit = c.limit;
        // If the ball were gone before its first look, -1 would stay and fail the check, rather
        // than pass for 0 contacts.
        int seen = -1;
        EXPECT_TRUE(StepUntil(
            [&] {
                // The ball is gone after its last contact, so seen keeps the count from the frame
                // before: the contacts it survived.
                if (!b) return true;
                seen = b->bounces;
                return false;
            },
            6));
        EXPECT_EQ(seen, c.survives) << "contacts lived through";
    }
}

TEST_F(SpitBall, OnTheWizardItEndsAtOnceAndHurtsHim) {
    for (bool bouncer : {true, false}) {
        SCOPED_TRACE(bouncer ? "bouncer" : "plain");
        PutWizard(25);
        // Lets the wizard's hit cooldown from the round before run out, or this hit would take no
        // health.
        h.StepSeconds(1.1);
        int health = WizardLife::Instance->Health;
        qm::Ref<SpitBallController> b = Spawn<SpitBallController>("SpitBall", 26.5f, 0.4f);
        b->speed = -6;
        b->bouncer = bouncer;
        // Five bounces to spare, so a bouncer that ends here ends because of the wizard and not of
        // its limit.
        b->bounceLimit = 5;
        EXPECT_TRUE(StepUntil([&] { return !b; }, 1));
        EXPECT_EQ(WizardLife::Instance->Health, health - 1);
    }
}

// The two projectiles treat a pause differently, and both are watched through the same one. The
// ball must keep rolling right, while the banana must neither fly on nor fall.
TEST_F(SpitBall, RollsOnThroughAPauseWhileABananaStandsStillUntilTheGameResumes) {
    qm::Ref<SpitBallController> ball = Spawn<SpitBallController>("SpitBall", 30, 0.3f);
    qm::Ref<qm::GameObject> banana = h.world().Instantiate(qm::Prefab("MonkeyThrow"), {20, floor + 2, 0});
    h.Step(3);
    ASSERT_TRUE(ball && banana);
    PauseController::Pause();
    float ballX = ball->transform().position().x;
    qm::Vec3 bananaAt = banana->transform().position();
    // Twenty frames are a third of a second, so the ball has to roll faster than 3 units a second
    // to pass the check below.
    h.Step(20);
    // Asked again before either is used: a projectile that had struck something meanwhile would be
    // gone.
    ASSERT_TRUE(ball && banana);
    EXPECT_GT(ball->transform().position().x, ballX + 1) << "a hair ball has no pause";
    EXPECT_FLOAT_EQ(banana->transform().position().x, bananaAt.x);
    EXPECT_FLOAT_EQ(banana->transform().position().y, bananaAt.y);
    PauseController::Resume();
    h.Step(2);
    EXPECT_GT(banana->transform().position().x, bananaAt.x) << "on its way to the wizard again";
}

// ---------------------------------------------------------------- their sounds

using CircusSounds = Circus;

// Each kind's attack has its sound, played in the very step the attack is made (the tiger's roar
// as it begins to stare, the strong man's grunt as he leaps, the monkey's chatter with each
// throw, the bearded lady's spit with each hair ball), as loud as the wizard is near.
TEST_F(CircusSounds, EachKindSoundsItsAttackAsItMakesItFadingWithDistance) {
    struct Case {
        const char* name;
        float dx;
        SFXType sound;
        // How many attacks the enemy has made so far, looked at after each step.
        std::function<int(EnemyController&)> attacks;
    };
    // Shared by the two counters below through their references, so both are set back at the start
    // of each case.
    int made = 0;
    bool was = false;
    // Counts the moments a flag goes from false to true. The tiger's attacking stays up for many
    // frames and still counts as one attack.
    const auto rising = [&](bool now) {
        if (now && !was) ++made;
        was = now;
        return made;
    };
    // For attacks that leave an object behind: a banana or ball not yet marked is one new attack.
    const auto fresh = [&](auto things) {
        for (auto* t : things)
            if (t->gameObject()->name() != "seen") {
                t->gameObject()->SetName("seen");
                ++made;
            }
        return made;
    };
    const std::vector<Case> cases = {
        {"Tiger", 5, SFXType::TigerRoar,
         [&](EnemyController& e) { return rising(static_cast<TigerController&>(e).attacking); }},
        {"StrongMan", 3, SFXType::StrongManLeap,
         [&](EnemyController& e) { return rising(static_cast<StrongManController&>(e).guide); }},
        {"Monkey", -5, SFXType::MonkeyChatter,
         [&](EnemyController&) { return fresh(h.world().FindObjectsOfType<BananaController>()); }},
        {"BeardWoman", 5, SFXType::BeardWomanSpit,
         [&](EnemyController&) { return fresh(h.world().FindObjectsOfType<SpitBallController>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutWizard(25);
        h.Step();
        made = 0;
        was = false;
        SFXController::ClearPlayed();
        qm::Ref<EnemyController> e = Spawn<EnemyController>(c.name, 25 + c.dx);
        ASSERT_TRUE(e);
        bool inStep = true;
        // Two different values that no sound has set: without a sound, heard fails both being
        // above 0 and being near expected.
        float heard = -1, expected = -2;
        for (int i = 0; i < 4 * 60 && e; ++i) {
            h.Step();
            if (!e) break;
            // Asked once a step and no more, because asking changes the counters: rising remembers
            // the flag and fresh marks what it finds.
            const int attacks = c.attacks(*e);
            const int sounds = SFXController::CountPlayed(c.sound);
            // Both numbers are totals, compared after each step, so a sound one frame early or
            // late is caught even if the totals agree in the end.
            inStep = inStep && sounds == attacks;
            if (sounds == 1 && heard < 0) {
                for (const SFXController::Played& p : SFXController::PlayedSounds())
                    if (p.type == c.sound) heard = p.distanceVolume;
                // Worked out in the step of the first sound, as the enemy moves on afterwards. It
                // may have moved a little within that step too, hence the 0.02 allowed below.
                expected = WizDist::DistRating(e->transform(), EnemyMechanics::kAttackSoundRange);
            }
        }
        EXPECT_TRUE(inStep) << "one sound for each attack, in its step";
        EXPECT_GE(made, 1) << "it attacked";
        EXPECT_GT(heard, 0.f);
        EXPECT_NEAR(heard, expected, 0.02f) << "heard as near as the enemy is";
        if (e) h.world().Destroy(e->gameObject());
        h.StepSeconds(2);
        for (SpitBallController* b : h.world().FindObjectsOfType<SpitBallController>())
            h.world().Destroy(b->gameObject());
        h.Step();
    }
}

// A kind attacking farther off than its sound carries is not heard.
TEST_F(CircusSounds, AnAttackBeyondTheSoundsReachIsSilent) {
    PutWizard(12);
    h.Step();
    SFXController::ClearPlayed();
    // The bearded lady, once provoked, spits at any distance.
    BeardWomanController* b =
        Spawn<BeardWomanController>("BeardWoman", 12 + EnemyMechanics::kAttackSoundRange + 2);
    ASSERT_NE(b, nullptr);
    b->ApplyDamage(1, false);
    h.Step(3);
    // A sound too far away is still recorded as played, with a volume of 0 or less. So the count
    // shows that she did spit, and the volume that it is not heard.
    ASSERT_GE(SFXController::CountPlayed(SFXType::BeardWomanSpit), 1);
    for (const SFXController::Played& p : SFXController::PlayedSounds())
        if (p.type == SFXType::BeardWomanSpit) {
            EXPECT_LE(p.distanceVolume, 0.f);
        }
}

// ---------------------------------------------------------------- the templates

using CircusTemplates = Circus;

TEST_F(CircusTemplates, EveryTemplateBuildsAndPlaysWithoutAnError) {
    struct Case {
        const char* name;
        float dx;
    };
    for (Case c : {Case{"BeardWoman", 5}, Case{"StrongMan", -5}, Case{"Tiger", 4}, Case{"Monkey", -4},
                   Case{"SpitBall", 2}, Case{"MonkeyThrow", 3}}) {
        SCOPED_TRACE(c.name);
        PutWizard(25);
        h.Step();
        // Cleared for each template, so that an error is laid to the one that caused it.
        qm::Log::ClearCapture();
        // Held by a Ref, as a ball or a throw ends by itself within the five seconds and the
        // checks below must be able to tell.
        qm::Ref<qm::GameObject> go = h.world().Instantiate(qm::Prefab(c.name), {25 + c.dx, floor + 1.5f, 0});
        ASSERT_TRUE(go);
        auto* anim = go->GetComponent<qm::Animator>();
        ASSERT_NE(anim, nullptr);
        h.StepSeconds(5); // long enough for every kind to attack and drive its animator
        EXPECT_TRUE(!go || anim->valid()) << "the graph loaded"; // a spit ball or a throw may be gone by now
        EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, ""), 0)
            << (qm::Log::Captured().empty() ? "" : qm::Log::Captured().front().text);
        if (go) h.world().Destroy(go.get());
        h.StepSeconds(1.5);
    }
}

// The enemies stand 4 units to the right and the wizard is not turned, so the kill has to come
// from shots to the right. Sixty shots are the most he gets, which keeps the loop from running on
// if the enemy cannot be killed.
TEST_F(CircusTemplates, EveryCircusEnemyDiesToTheWizardsShots) {
    for (const char* name : {"BeardWoman", "StrongMan", "Tiger", "Monkey"}) {
        SCOPED_TRACE(name);
        PutWizard(20);
        h.Step();
        SFXController::ClearPlayed();
        qm::Ref<EnemyController> e = Spawn<EnemyController>(name, 24);
        ASSERT_TRUE(e);
        int shots = 0;
        while (e && shots < 60) {
            // Should he be facing left, his shots would go the wrong way; this ends the test with
            // the true cause instead of after sixty wasted shots.
            ASSERT_TRUE(w->FacingRight);
            h.Tap("<Keyboard>/space");
            ++shots;
            // Eleven frames between taps, nearly a fifth of a second, in which the shot flies and
            // the enemy acts.
            h.Step(11);
        }
        EXPECT_FALSE(e) << "dead after " << shots << " shots";
        // One death sound however many shots were still on their way when the enemy died.
        EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyDie), 1);
        // Time for what the enemy left to run its course; balls still rolling are then removed, so
        // none reaches the wizard in the next round.
        h.StepSeconds(2);
        for (SpitBallController* b : h.world().FindObjectsOfType<SpitBallController>())
            h.world().Destroy(b->gameObject());
        h.Step();
    }
}

} // namespace
