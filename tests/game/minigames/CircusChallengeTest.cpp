// The circus chase: the generator's courses (30-unit sections, the finish after them, no
// template twice in a row, also from one course to the next, and the course cleared), the
// challenge panel chosen by keys, pad and pointer, the wall's chase, the finish that stops
// and resets it, the failures (the wall's touch, any death, standing still), each course run
// by a bot at running speed, and the rewards paid once per course, also across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/UIGraphic.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/level/MapPiece.h"
#include "game/level/Trampoline.h"
#include "game/minigames/CircusLevelController.h"
#include "game/minigames/LevelGenerator.h"
#include "game/minigames/SpikeWall.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/GameDatamanager.h"
#include "tests/game/support/Harness.h"
#include "tests/game/support/RouteBot.h"

namespace {

// ------------------------------------------------------------------ the generator

// Three marked templates and a finish, each an empty object named after itself.
void RegisterMarkedSections() {
    // The builder adds nothing, so a section has no parts of its own and its name is the one thing
    // that tells the templates apart.
    for (const char* name : {"MarkA", "MarkB", "MarkC", "MarkEnd"})
        qm::Prefab::Register(name, [](qm::GameObject&) {});
}

// Gives the template an object came from by looking for the mark inside its name, so text added
// around the mark does no harm. A destroyed section gives "(gone)", and an unmarked object gives
// its own name, which then shows in the failure message.
std::string Mark(const qm::Ref<qm::GameObject>& go) {
    if (!go) return "(gone)";
    for (const char* m : {"MarkEnd", "MarkA", "MarkB", "MarkC"})
        if (go->name().find(m) != std::string::npos) return m;
    return go->name();
}

// Puts a generator with the marked templates into a loaded scene. The object belongs to the
// harness's world, so g is good for as long as h lives.
class Generator : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterMarkedSections();
        ASSERT_TRUE(h.Load("TestingGround"));
        qm::GameObject* go = h.world().CreateObject("TestGenerator");
        // Standing off the origin on both axes makes the tests notice a generator that lays its
        // sections from zero instead of from its own place.
        go->transform().SetPosition({5, -2, 0});
        g = go->AddComponent<LevelGenerator>();
        // Three templates leave a choice of two after the last one is barred; with two, the order
        // would be a forced alternation.
        g->levelSections = {qm::Prefab("MarkA"), qm::Prefab("MarkB"), qm::Prefab("MarkC")};
        g->endSection = qm::Prefab("MarkEnd");
    }
    Harness h;
    LevelGenerator* g = nullptr;
};

TEST_F(Generator, ThreeSectionsThirtyUnitsApartNoNeighboursAlikeAndTheFinishAtNinety) {
    EXPECT_EQ(g->lastSectionBuilt, LevelGenerator::NoSection);
    g->GenerateLevels(3);
    // Three sections and the finish. This has to hold before the loops below index up to 3.
    ASSERT_EQ(g->builtSections.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        qm::Vec3 p = g->builtSections[i]->transform().position();
        // From 5 in steps of 30 the sections stand at 5, 35 and 65, and the finish at 95.
        EXPECT_FLOAT_EQ(p.x, 5 + 30.f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(p.y, -2) << i;
    }
    EXPECT_EQ(Mark(g->builtSections[3]), "MarkEnd");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(Mark(g->builtSections[i]), "MarkEnd") << i;
    // The finish at index 3 is left out; the pairs compared are 0 with 1 and 1 with 2.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_NE(Mark(g->builtSections[i]), Mark(g->builtSections[i - 1])) << i;
    // FinishX takes a number of sections and gives a place in the world, not an offset: 5 + 3 * 30
    // = 95.
    EXPECT_FLOAT_EQ(g->FinishX(3), 95);
}

TEST_F(Generator, TheNextCourseNeverStartsWithTheTemplateTheLastOneEndedWith) {
    // Many courses one after the other, from the same seed: every join between two courses is a
    // join between two different templates, and every template gets its turn at a course's start.
    std::vector<std::string> starts;
    // Empty until a course has been built, which marks the first course as having no predecessor
    // to differ from.
    std::string lastEnd;
    for (int course = 0; course < 40; ++course) {
        g->DestroyOldLevel();
        // Courses of one and of three sections take turns. In a course of one the same section is
        // both first and last, so the bar must carry over from it on both sides.
        g->GenerateLevels(course % 2 == 0 ? 1 : 3);
        // One section and the finish at the least, which keeps the size() - 2 below in range.
        ASSERT_GE(g->builtSections.size(), 2u);
        const std::string first = Mark(g->builtSections.front());
        if (!lastEnd.empty()) {
            EXPECT_NE(first, lastEnd) << "course " << course;
        }
        // The finish is the last entry, so the template the course ended with is the one before
        // it: index 0 of two entries, index 2 of four.
        lastEnd = Mark(g->builtSections[g->builtSections.size() - 2]);
        starts.push_back(first);
    }
    // Guards against a generator that avoids repeats by always opening with the same one or two
    // templates.
    for (const char* m : {"MarkA", "MarkB", "MarkC"})
        EXPECT_NE(std::find(starts.begin(), starts.end(), m), starts.end()) << m;
}

TEST_F(Generator, ClearingTheCourseRemovesEverySectionAndEmptiesTheList) {
    g->GenerateLevels(3);
    // A copy, because DestroyOldLevel empties the generator's own list and the references are
    // still needed to see whether the objects went.
    std::vector<qm::Ref<qm::GameObject>> built = g->builtSections;
    g->DestroyOldLevel();
    EXPECT_TRUE(g->builtSections.empty());
    // The list is expected empty at once, the objects themselves after one more step.
    h.Step();
    for (const auto& s : built)
        EXPECT_FALSE(s) << "a section outlived the course";
}

TEST_F(Generator, OneTemplateBuildsNothingAndSaysWhy) {
    g->levelSections = {qm::Prefab("MarkA")};
    // Drops what loading the scene logged, so the count below covers this one call.
    qm::Log::ClearCapture();
    g->GenerateLevels(3);
    EXPECT_TRUE(g->builtSections.empty());
    int lines = 0;
    // The comparison adds 1 for a line with the phrase and 0 for another.
    for (const qm::LogLine& l : qm::Log::Captured())
        lines += l.text.find("needs two section templates") != std::string::npos;
    // Three sections were asked for, yet the complaint comes once, not once a section.
    EXPECT_EQ(lines, 1);
}

// ------------------------------------------------------------------ the sections

// Every section of the game's circus is a map 30 tiles wide whose floor meets the next one's:
// solid at the floor's height across both of its ends, open above it.
TEST(CircusSections, EachIsThirtyWideAndEntersAndLeavesOnTheFloor) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingCircus"));
    // The static reference is read after the load, since it is the loaded scene that supplies the
    // generator.
    LevelGenerator* g = CircusLevelController::levelGenerator.get();
    ASSERT_NE(g, nullptr);
    ASSERT_GE(g->levelSections.size(), 6u);
    // The wizard's position is at his feet, so his height at the start serves as the floor's: half
    // a unit below it must be solid, a unit above it open.
    const float floorY = h.wizard()->transform().position().y;
    for (const qm::Prefab& p : g->levelSections) {
        SCOPED_TRACE(p.name());
        qm::Log::ClearCapture();
        // Far from the scene's own ground, so that a probe that hits something has hit this
        // section.
        qm::GameObject* s = h.world().Instantiate(p, {1000, 0, 0});
        ASSERT_NE(s, nullptr);
        auto* piece = s->GetComponent<MapPiece>();
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(piece->built());
        h.Step();
        // The section covers x 1000 to 1030; these are the middles of its first two and last two
        // tiles.
        for (float x : {1000.5f, 1001.5f, 1028.5f, 1029.5f}) {
            EXPECT_TRUE(qm::Physics2D::OverlapPoint({x, floorY - 0.5f}, qm::Layers::Mask({"Ground"})))
                << "no floor at x " << x;
            EXPECT_FALSE(qm::Physics2D::OverlapPoint({x, floorY + 1.f}, qm::Layers::Mask({"Ground"})))
                << "a wall at x " << x;
        }
        // The next section is put in the same place, so this one must be gone before then or its
        // floor would answer for the other's.
        h.world().Destroy(s);
        h.Step();
    }
}

// ------------------------------------------------------------------ the props

class Props : public ::testing::Test {
  protected:
    // The scene starts with the wizard in the booth and the panel holding him. Leaving the panel
    // frees him to move, and the steps after it come before his height is taken as the floor's.
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingCircus"));
        h.Step(10);
        CircusLevelController::Instance->Leave();
        h.Step(2);
        floor = h.wizard()->transform().position().y;
    }
    // Sets the wizard down at a point at rest. Without clearing the velocity, the speed of an
    // earlier throw or walk would carry into the next case.
    void Drop(float x, float y) {
        h.wizard()->transform().SetPosition({x, y, 0});
        h.wizard()->WizardBody->SetVelocity({0, 0});
    }
    Harness h;
    float floor = 0;
};

TEST_F(Props, ATrampolineThrowsTheWizardHigherThanHisJumpAndAJumpFromItAsHigh) {
    h.world().Instantiate(qm::Prefab("Trampoline"), {15, floor, 0});
    Drop(15, floor + 1.5f);
    // Lower than any height he can have here, so the first step's height replaces it.
    float top = -1000;
    SFXController::ClearPlayed();
    // Sixty steps are one second of play, long enough for the fall and the rise but not for a
    // second throw.
    for (int i = 0; i < 60; ++i) {
        h.Step();
        top = std::max(top, h.wizard()->transform().position().y);
    }
    // Heights are counted from half a unit above the floor, so he must pass floor + 5; a jump of
    // 3.3 from there would end at floor + 3.8.
    EXPECT_GT(top - (floor + 0.5f), 4.5f) << "his own jump reaches 3.3 units";
    EXPECT_EQ(SFXController::CountPlayed(SFXType::TrampolineBoing), 1)
        << "the mat sings once as it throws him";
    EXPECT_EQ(SFXController::CountPlayed(SFXType::WizardJump), 0) << "the throw is no jump of his";
    // Jumping as he lands on it does not cut the throw short.
    Drop(15, floor + 1.5f);
    // Started afresh, or the first throw's height would pass for the second's.
    top = -1000;
    for (int i = 0; i < 60; ++i) {
        // Pressed in each of the steps, so that the key is down in the step he lands in, whichever
        // that is.
        h.Press("<Keyboard>/upArrow");
        h.Step();
        top = std::max(top, h.wizard()->transform().position().y);
    }
    h.Release("<Keyboard>/upArrow");
    EXPECT_GT(top - (floor + 0.5f), 4.5f);
}

// Walking into the trampoline from either side he is not stopped by it: he steps up over its
// rim onto the mat, which throws him on over it, and he walks on beyond.
TEST_F(Props, AWalkingWizardStepsUpOntoATrampolineAndIsThrownOnOverIt) {
    // Ahead of the wall's start, over the booth (shut for this).
    CircusLevelController::Instance->gameObject()->GetComponent<qm::BoxCollider2D>()->SetEnabled(false);
    // Both cases start 3.5 units to one side of the mat and must end more than 2.5 units beyond
    // it: from 3.5 past 9.5, and from 10.5 back past 4.5.
    h.world().Instantiate(qm::Prefab("Trampoline"), {7, floor, 0});
    struct Case {
        float from, to;
        const char* key;
    };
    for (Case k : {Case{3.5f, 9.5f, "<Keyboard>/rightArrow"}, Case{10.5f, 4.5f, "<Keyboard>/leftArrow"}}) {
        SCOPED_TRACE(k.key);
        Drop(k.from, floor + 0.05f);
        // He settles on the floor first, so the sounds and heights recorded afterwards belong to
        // the walk.
        h.StepSeconds(0.5f);
        SFXController::ClearPlayed();
        float top = -1000;
        // A little over two seconds, which must cover the approach, the throw, the landing and the
        // walk beyond.
        for (int i = 0; i < 130; ++i) {
            h.Press(k.key);
            h.Step();
            top = std::max(top, h.wizard()->transform().position().y);
        }
        h.Release(k.key);
        const float x = h.wizard()->transform().position().x;
        // The direction follows from the case: walking right he must be past the goal's right,
        // walking left past its left.
        EXPECT_TRUE(k.to > k.from ? x > k.to : x < k.to) << "stopped at x " << x;
        EXPECT_GT(top - (floor + 0.5f), 4.5f) << "the mat throws him as high as a landing does";
        EXPECT_EQ(SFXController::CountPlayed(SFXType::TrampolineBoing), 1);
        EXPECT_NEAR(h.wizard()->transform().position().y, floor, 0.05f) << "he walks on on the floor";
    }
}

TEST_F(Props, ATightropeCarriesTheWizardAlongItsLengthAndNoFurther) {
    // Ahead of the wall's start, over the booth (shut for this).
    CircusLevelController::Instance->gameObject()->GetComponent<qm::BoxCollider2D>()->SetEnabled(false);
    qm::GameObject* rope = h.world().Instantiate(qm::Prefab("Tightrope"), {3.6f, floor + 2, 0});
    ASSERT_NE(rope, nullptr);
    // The drop points below are chosen for this length: from 3.6 the rope reaches to 9.6.
    ASSERT_FLOAT_EQ(rope->GetComponent<Tightrope>()->Length, 6);
    struct Case {
        float x;
        bool onRope;
    };
    // The first two drops are half a unit inside the rope's ends, the third is 0.7 past the far
    // end.
    for (Case k : {Case{4.1f, true}, Case{9.1f, true}, Case{10.3f, false}}) {
        SCOPED_TRACE(k.x);
        // One unit above the rope. Where there is no rope he falls the whole three units to the
        // floor.
        Drop(k.x, floor + 3);
        SFXController::ClearPlayed();
        h.StepSeconds(1);
        EXPECT_NEAR(h.wizard()->transform().position().y, k.onRope ? floor + 2 : floor, 0.05f);
        EXPECT_EQ(SFXController::CountPlayed(SFXType::TightropeTwang), k.onRope ? 1 : 0)
            << "the rope twangs once as it takes his weight";
    }
}

// The circus cannon fires its volleys with a cannon's thump, not the zap of a shooting block,
// as loud as the wizard is near.
TEST_F(Props, ACannonThumpsWithEachVolley) {
    // With the booth's box off, the panel cannot come up while he stands there listening.
    CircusLevelController::Instance->gameObject()->GetComponent<qm::BoxCollider2D>()->SetEnabled(false);
    const qm::Vec2 wizard = h.wizard()->transform().position().xy();
    // Four units across and four up put it about 5.7 units from him.
    qm::GameObject* cannon =
        h.world().Instantiate(qm::Prefab("CircusCannon"), {wizard.x + 4, wizard.y + 4, 0});
    ASSERT_NE(cannon, nullptr);
    SFXController::ClearPlayed();
    // Two spans of two seconds and 0.2 to spare; a third volley would need six.
    h.StepSeconds(4.2);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::CannonFire), 2) << "a volley every two seconds";
    EXPECT_EQ(SFXController::CountPlayed(SFXType::EnemyShoot), 0);
    // The count above has already shown that two such sounds are in the list, so these checks do
    // run.
    for (const SFXController::Played& p : SFXController::PlayedSounds())
        if (p.type == SFXType::CannonFire) {
            EXPECT_GT(p.distanceVolume, 0.f);
            EXPECT_LT(p.distanceVolume, 0.5f) << "heard from a little over five units off";
        }
}

// ------------------------------------------------------------------ the challenge

class Challenge : public ::testing::Test {
  protected:
    // Each test begins with an empty store, where no course has been paid yet. Tests that need a
    // restart call Start again themselves.
    void SetUp() override { Start(std::make_unique<qm::MemoryStore>()); }
    // Starts the game on the given store and fetches the controller, the wall and the generator
    // anew. Pointers kept from before a call belong to the world it tore down.
    void Start(std::unique_ptr<qm::KeyValueStore> store) {
        // The old game goes before the new one is made, because the controllers are reached
        // through statics that both would share.
        h.reset();
        HarnessOptions o;
        o.store = std::move(store);
        h = std::make_unique<Harness>(std::move(o));
        ASSERT_TRUE(h->Load("TestingCircus"));
        h->Step(10);
        c = CircusLevelController::Instance.get();
        ASSERT_NE(c, nullptr);
        wall = CircusLevelController::spikeWall.get();
        gen = CircusLevelController::levelGenerator.get();
        ASSERT_NE(wall, nullptr);
        ASSERT_NE(gen, nullptr);
        // The booth's place, where a failed run is expected to bring the wizard back.
        start = c->transform().position();
    }
    // A reference that is empty or whose panel is destroyed counts as not shown.
    bool Shown(const qm::Ref<qm::GameObject>& p) const { return p && p->activeInHierarchy(); }
    // The step after the tap gives the panel each press by itself, so three taps move the choice
    // three times.
    void Key(const char* k) {
        h->Tap(std::string("<Keyboard>/") + k);
        h->Step();
    }
    // Chooses a course on the panel with the keys: down to it, Enter.
    void ChooseWithKeys(int course) {
        // The first course is already chosen when the panel opens, so course 0 needs no press and
        // course 2 needs two. Three presses reach the entry that leaves the panel.
        for (int i = 0; i < course; ++i)
            Key("downArrow");
        Key("enter");
    }
    qm::Vec3 WizardAt() const { return h->wizard()->transform().position(); }
    // Runs the course as a player holding right would, jumping where the way needs it and
    // shooting what stands ahead, until the run ends or `seconds` pass.
    void RunTheCourse(double seconds) {
        // The route is a single "go" to a point 12 units past the start of the finish section.
        // That lies beyond the flag, so the bot is still running when it crosses it.
        std::string error;
        auto route = ParseRoute("go " +
                                    std::to_string(gen->FinishX(c->course() == 0   ? 3
                                                                : c->course() == 1 ? 6
                                                                                   : 10) +
                                                   12) +
                                    " " + std::to_string(start.y) + "\n",
                                &error);
        ASSERT_TRUE(route) << error;
        RouteBot bot(*h, *route);
        // Measured on the world's clock, so the limit does not depend on how fast the machine runs
        // the test.
        const double end = h->world().time() + seconds;
        // Success and failure both end the loop; the callers tell them apart by the panel shown.
        while (c->running() && h->world().time() < end)
            bot.Step();
        EXPECT_FALSE(c->running()) << bot.Where();
    }

    // Owns the world that c, wall and gen point into.
    std::unique_ptr<Harness> h;
    CircusLevelController* c = nullptr;
    SpikeWall* wall = nullptr;
    LevelGenerator* gen = nullptr;
    qm::Vec3 start;
};

TEST_F(Challenge, TheBoothOpensThePanelWithNoCourseAndTheWallStanding) {
    EXPECT_TRUE(Shown(CircusLevelController::circusUIPanel));
    EXPECT_FALSE(Shown(CircusLevelController::circusFailedPanel));
    EXPECT_FALSE(Shown(CircusLevelController::circusSuccessPanel));
    EXPECT_TRUE(gen->builtSections.empty());
    EXPECT_FLOAT_EQ(wall->spikeMoveSpeed, 0);
    EXPECT_TRUE(h->wizard()->BlockWizard) << "the wizard stands while the panel is up";
    // Leaving lets him walk; walking back into the booth opens it again.
    for (int i = 0; i < 3; ++i)
        Key("downArrow");
    Key("enter");
    EXPECT_FALSE(Shown(CircusLevelController::circusUIPanel));
    // He must be out of the booth before walking in can open the panel, hence first left for 0.8
    // seconds and then right for 0.6.
    h->Press("<Keyboard>/leftArrow");
    h->StepSeconds(0.8);
    h->Release("<Keyboard>/leftArrow");
    h->Press("<Keyboard>/rightArrow");
    h->StepSeconds(0.6);
    h->Release("<Keyboard>/rightArrow");
    h->Step(3);
    EXPECT_TRUE(Shown(CircusLevelController::circusUIPanel));
}

TEST_F(Challenge, EachCourseIsChosenByKeysPadOrPointerAndBuildsItsLength) {
    struct Way {
        const char* name;
        int course;
    };
    // Each device picks a different course, so the lengths expected below differ too: 7, 11 and 4
    // objects with the finish.
    for (Way way : {Way{"keys", 1}, Way{"pad", 2}, Way{"pointer", 0}}) {
        SCOPED_TRACE(way.name);
        // Choosing a course closes the panel and builds, so every way begins with a fresh game.
        Start(std::make_unique<qm::MemoryStore>());
        const std::string item = std::string("Course") + CircusLevelController::Courses()[way.course].name;
        if (std::string(way.name) == "keys") {
            ChooseWithKeys(way.course);
        } else if (std::string(way.name) == "pad") {
            // The pad is made present before its first tap.
            h->input().SetDevicePresent(qm::DeviceKind::Gamepad, true);
            for (int i = 0; i < way.course; ++i) {
                h->Tap("<Gamepad>/dpad/down");
                h->Step();
            }
            h->Tap("<Gamepad>/buttonSouth");
            h->Step();
        } else {
            // The pointer goes to where the item is drawn, so the click depends on the panel's
            // real layout.
            qm::Vec2 at = h->ScreenCentreOf(item);
            h->Set("<Mouse>/position/x", at.x);
            h->Set("<Mouse>/position/y", at.y);
            h->Tap("<Mouse>/leftButton");
            h->Step(2);
        }
        ASSERT_TRUE(c->running());
        EXPECT_EQ(CircusLevelController::currentChallenge, CircusLevelController::Courses()[way.course].name);
        EXPECT_EQ(static_cast<int>(gen->builtSections.size()),
                  CircusLevelController::Courses()[way.course].sections + 1);
        EXPECT_FALSE(Shown(CircusLevelController::circusUIPanel));
        EXPECT_GT(wall->spikeMoveSpeed, 0);
        EXPECT_FALSE(h->wizard()->BlockWizard);
    }
}

TEST_F(Challenge, TheViewFollowsTheWizardToTheFinish) {
    ChooseWithKeys(2);
    ASSERT_TRUE(c->running());
    CameraController* cam = CameraController::Instance.get();
    ASSERT_NE(cam, nullptr);
    // Ten sections put the finish 300 units from the generator; a view held at the start would
    // miss by far more than the tolerance of eight.
    const float x = gen->FinishX(10) + 8;
    h->wizard()->transform().SetPosition({x, start.y, 0});
    h->StepSeconds(2);
    EXPECT_NEAR(cam->transform().position().x, x, 8)
        << "the view stays with him at the far end of the course";
}

TEST_F(Challenge, TheWallRollsFastWhileTheWizardIsFarAndAtItsSpeedWhenClose) {
    ChooseWithKeys(0);
    ASSERT_TRUE(c->running());
    h->Step(2);
    // The wall's reach, as a table: how near counts as close, and the speed that gives.
    struct Case {
        float distanceToPlayer;
        float speed;
    };
    // Half a unit leaves him out of reach, so the wall rolls at its speed times FarFactor; with a
    // reach of 100 he is close and it rolls at its plain speed.
    for (Case k : {Case{0.5f, wall->chaseSpeed * SpikeWall::FarFactor}, Case{100, wall->chaseSpeed}}) {
        SCOPED_TRACE(k.distanceToPlayer);
        // Both cases measure from the same starting place, so the first one's roll does not bring
        // the wall nearer for the second.
        wall->ResetToStart();
        wall->StartChase();
        wall->distanceToPlayer = k.distanceToPlayer;
        // The new reach gets two steps to show in the speed before the measuring begins.
        h->Step(2);
        const float x0 = wall->transform().position().x;
        h->Step(12);
        // Twelve steps at sixty a second are 0.2 seconds; the speed may be off by a twentieth.
        EXPECT_NEAR((wall->transform().position().x - x0) / (12.f / 60), k.speed, 0.05f * k.speed);
        EXPECT_FLOAT_EQ(wall->transform().position().y, wall->startPoint.y);
        EXPECT_FLOAT_EQ(wall->transform().position().z, 0);
    }
    // A caught wizard would have ended the run and put the wall back, spoiling the measurements.
    ASSERT_TRUE(c->running()) << "the wall never reached him";
}

// Where the chase starts in a room the way to the booth passes the waiting wall: at rest its
// spikes hurt no one, rolling they do.
TEST_F(Challenge, TheWaitingWallHurtsNoOneAndTheRollingWallDoes) {
    for (int i = 0; i < 3; ++i)
        Key("downArrow");
    Key("enter"); // leave the panel
    WizardLife* life = WizardLife::Instance.get();
    ASSERT_NE(life, nullptr);
    const int health = life->Health;
    // Puts him among the spikes themselves, not merely beside the wall.
    h->wizard()->transform().SetPosition(wall->transform().position() + qm::Vec3{0.3f, 0.5f, 0});
    h->StepSeconds(1.5);
    // Had he been pushed out, his unhurt health would say nothing about the spikes.
    ASSERT_NEAR(WizardAt().x, wall->transform().position().x + 0.3f, 0.5f) << "he stands in the wall";
    EXPECT_EQ(life->Health, health) << "the waiting wall";
    // Started directly, with no course running: the harm hangs on the wall's rolling, not on the
    // challenge.
    wall->StartChase();
    h->Step(6);
    EXPECT_LT(life->Health, health) << "the rolling wall";
}

TEST_F(Challenge, StandingStillTheWallCatchesHimAndTheRunFails) {
    ChooseWithKeys(0);
    ASSERT_TRUE(c->running());
    const int coins = GameDatamanager::GetCoins();
    // Copied before the failure empties the list, to check later that the objects are gone too.
    std::vector<qm::Ref<qm::GameObject>> course = gen->builtSections;
    h->StepSeconds(4);
    EXPECT_FALSE(c->running());
    EXPECT_TRUE(Shown(CircusLevelController::circusUIPanel));
    EXPECT_TRUE(Shown(CircusLevelController::circusFailedPanel));
    EXPECT_FALSE(Shown(CircusLevelController::circusSuccessPanel));
    EXPECT_TRUE(gen->builtSections.empty());
    for (const auto& s : course)
        EXPECT_FALSE(s) << "the course is cleared";
    EXPECT_FLOAT_EQ(wall->spikeMoveSpeed, 0);
    EXPECT_FLOAT_EQ(wall->transform().position().x, wall->startPoint.x);
    // The panels and the wall are settled as soon as the run fails, while his own return is given
    // more time.
    h->StepSeconds(1.5);
    EXPECT_NEAR(WizardAt().x, start.x, 0.3f) << "he is back at the start";
    EXPECT_EQ(GameDatamanager::GetCoins(), coins);
    EXPECT_FALSE(CircusLevelController::CourseFinished(0));
}

TEST_F(Challenge, AnyDeathOnTheCourseFailsItAndHeComesBackAtTheStart) {
    ChooseWithKeys(1);
    ASSERT_TRUE(c->running());
    h->Press("<Keyboard>/rightArrow");
    // He runs out onto the course first, so that standing at the start afterwards shows he was
    // brought back.
    h->StepSeconds(1);
    h->Release("<Keyboard>/rightArrow");
    // The wall has no part in this death; the challenge must notice it through the wizard's life.
    WizardLife::Instance->ApplyDamage(true);
    h->Step(2);
    EXPECT_FALSE(c->running());
    EXPECT_TRUE(Shown(CircusLevelController::circusFailedPanel));
    EXPECT_TRUE(gen->builtSections.empty());
    EXPECT_FLOAT_EQ(wall->spikeMoveSpeed, 0);
    h->StepSeconds(2.5);
    EXPECT_FALSE(WizardLife::Instance->Dead);
    EXPECT_NEAR(WizardAt().x, start.x, 0.3f);
    EXPECT_TRUE(h->wizard()->BlockWizard) << "he comes back to the panel, standing";
}

TEST_F(Challenge, TheFinishStopsTheWallPutsItBackAndPaysTheRewardOnce) {
    ChooseWithKeys(0);
    ASSERT_TRUE(c->running());
    h->StepSeconds(1);
    // Without this the checks that the wall is back at its start could pass on a wall that had
    // never moved.
    ASSERT_GT(wall->transform().position().x, wall->startPoint.x + 1) << "the wall rolls";
    const int coins = GameDatamanager::GetCoins();
    // To the flag at the end of the course.
    h->wizard()->transform().SetPosition({gen->FinishX(3) + 6.5f, start.y, 0});
    h->Step(3);
    EXPECT_FALSE(c->running());
    EXPECT_FLOAT_EQ(wall->spikeMoveSpeed, 0);
    EXPECT_FLOAT_EQ(wall->transform().position().x, wall->startPoint.x);
    EXPECT_FLOAT_EQ(wall->transform().position().y, wall->startPoint.y);
    EXPECT_TRUE(Shown(CircusLevelController::circusUIPanel));
    EXPECT_TRUE(Shown(CircusLevelController::circusSuccessPanel));
    EXPECT_FALSE(Shown(CircusLevelController::circusFailedPanel));
    // The wizard's coins and the controller's own record of the payment must agree.
    EXPECT_EQ(GameDatamanager::GetCoins(), coins + CircusLevelController::bronzeReward);
    EXPECT_EQ(c->lastPaid(), CircusLevelController::bronzeReward);
    EXPECT_TRUE(CircusLevelController::CourseFinished(0));
    // Unlike a failed run, which clears its sections at once.
    EXPECT_FALSE(gen->builtSections.empty()) << "the finished course stands";
    h->StepSeconds(1);
    EXPECT_FLOAT_EQ(wall->transform().position().x, wall->startPoint.x) << "and the wall stays put";

    // The same course again pays nothing more.
    ChooseWithKeys(0);
    ASSERT_TRUE(c->running());
    h->wizard()->transform().SetPosition({gen->FinishX(3) + 6.5f, start.y, 0});
    h->Step(3);
    EXPECT_TRUE(Shown(CircusLevelController::circusSuccessPanel));
    // The run still counts as a success; it is the payment that is nought. The coins are compared
    // with those before the first run, so the sum holds exactly one reward.
    EXPECT_EQ(c->lastPaid(), 0);
    EXPECT_EQ(GameDatamanager::GetCoins(), coins + CircusLevelController::bronzeReward);
}

TEST_F(Challenge, EachCourseIsRunByABotAtRunningSpeedForItsReward) {
    for (int course = 0; course < 3; ++course) {
        SCOPED_TRACE(CircusLevelController::Courses()[course].name);
        // A new store for each course, so none has been paid before its run.
        Start(std::make_unique<qm::MemoryStore>());
        const int coins = GameDatamanager::GetCoins();
        ChooseWithKeys(course);
        ASSERT_TRUE(c->running());
        // The course's length over running speed, and a little more for the climbs.
        const double sections = CircusLevelController::Courses()[course].sections;
        // Three sections give 90 / 5.5 * 1.3 + 5, about 26 seconds; ten give about 76.
        RunTheCourse(sections * 30 / 5.5 * 1.3 + 5);
        EXPECT_TRUE(Shown(CircusLevelController::circusSuccessPanel));
        EXPECT_FALSE(Shown(CircusLevelController::circusFailedPanel));
        EXPECT_EQ(GameDatamanager::GetCoins(), coins + *CircusLevelController::Courses()[course].reward);
    }
}

TEST_F(Challenge, EverySectionIsRunByTheBotEnteredFromAnother) {
    // Each section with the next one after it, alternating, so that every section is run
    // entered from another and leads into another.
    const std::vector<qm::Prefab> all = gen->levelSections;
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].name() + " and " + all[(i + 1) % all.size()].name());
        Start(std::make_unique<qm::MemoryStore>());
        // The index wraps round, so the last section is paired with the first. The pair must be in
        // place before a course is chosen, since choosing builds it.
        gen->levelSections = {all[i], all[(i + 1) % all.size()]};
        // Marking index 1 as the last one built bars it from the start. With two templates the
        // rest is forced: first, second, first, then the finish.
        gen->lastSectionBuilt = 1; // the first section is all[i]
        ChooseWithKeys(0);
        ASSERT_TRUE(c->running());
        ASSERT_EQ(gen->builtSections.size(), 4u);
        RunTheCourse(3 * 30 / 5.5 * 1.3 + 5);
        EXPECT_TRUE(Shown(CircusLevelController::circusSuccessPanel));
    }
}

TEST_F(Challenge, ARewardPaidStaysPaidAfterARestart) {
    ChooseWithKeys(1);
    h->wizard()->transform().SetPosition({gen->FinishX(6) + 6.5f, start.y, 0});
    h->Step(3);
    ASSERT_TRUE(CircusLevelController::CourseFinished(1));
    const int coins = GameDatamanager::GetCoins();

    // Carries the saved data over by hand. The old store is still the current one here and goes
    // with the old game, so the copying must come before Start.
    auto store = std::make_unique<qm::MemoryStore>();
    store->SetString(GameDatamanager::GameDataPrefsKey,
                     qm::Store().GetString(GameDatamanager::GameDataPrefsKey));
    // A flag that was never written is left out of the new store too, so an unpaid course comes
    // back with no key at all, not with a zero.
    for (const CircusCourse& course : CircusLevelController::Courses())
        if (qm::Store().HasKey(course.key)) store->SetInt(course.key, qm::Store().GetInt(course.key, 0));
    Start(std::move(store));
    EXPECT_EQ(GameDatamanager::GetCoins(), coins);
    EXPECT_TRUE(CircusLevelController::CourseFinished(1));
    // The restart must not mark courses that were not run.
    EXPECT_FALSE(CircusLevelController::CourseFinished(0));
    ChooseWithKeys(1);
    h->wizard()->transform().SetPosition({gen->FinishX(6) + 6.5f, start.y, 0});
    h->Step(3);
    EXPECT_EQ(c->lastPaid(), 0);
    EXPECT_EQ(GameDatamanager::GetCoins(), coins);
    // Each course has its own flag: the paid one gives nothing again, while this one still pays in
    // full.
    ChooseWithKeys(0);
    h->wizard()->transform().SetPosition({gen->FinishX(3) + 6.5f, start.y, 0});
    h->Step(3);
    EXPECT_EQ(GameDatamanager::GetCoins(), coins + CircusLevelController::bronzeReward);
}

TEST_F(Challenge, AStoredFlagThatIsNeitherZeroNorOneCountsAsUnpaidWithOneLine) {
    // Written behind the controller's back, as a damaged save would hold it.
    qm::Store().SetInt("CircusGold2.0.3", 7);
    qm::Log::ClearCapture();
    EXPECT_FALSE(CircusLevelController::CourseFinished(2));
    int lines = 0;
    for (const qm::LogLine& l : qm::Log::Captured())
        lines += l.text.find("CircusGold2.0.3") != std::string::npos;
    // The one line comes from the reading above, so asking whether a course is finished also
    // checks its flag.
    EXPECT_EQ(lines, 1);
    // Asking has put the flag right in the store. The default of -1 tells a stored zero from a key
    // that was removed.
    EXPECT_EQ(qm::Store().GetInt("CircusGold2.0.3", -1), 0);
}

} // namespace
