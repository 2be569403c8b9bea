// The way through the first scenes of the game, by their doors: the intro, the
// town, the first world's room, its first level and back, and on to the second;
// and the intro's lesson of the late jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/devtools/WizardTestHelper.h"
#include "game/level/Door.h"
#include "game/minigames/CircusLevelController.h"
#include "game/minigames/LevelGenerator.h"
#include "game/npc/Villagers.h"
#include "game/player/WizardController.h"
#include "game/scenery/OcclussionSprite.h"
#include "game/state/LevelManager.h"
#include "game/ui/LevelTally.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"
#include "tests/game/support/RouteBot.h"

namespace {

class Hubs : public ::testing::Test {
  protected:
    Hubs() : h(GameContent()) {}
    // Finds the door leading to `to`, stands the wizard in it and uses it.
    void UseDoorTo(Levels to) {
        SCOPED_TRACE("to " + NameOfLevel(to) + " from " + h.world().activeSceneName());
        Door* door = nullptr;
        for (Door* d : h.world().FindObjectsOfType<Door>())
            if (!door && d->LeadsTo == to) door = d;
        ASSERT_NE(door, nullptr) << "a door to " << NameOfLevel(to) << " in " << h.world().activeSceneName();
        ASSERT_FALSE(door->Locked()) << NameOfLevel(to);
        // Step off whatever door it stands at first, as a walk there would.
        h.wizard()->transform().SetPosition(door->transform().position() + qm::Vec3{-2.5f, 0.5f, 0});
        h.Step(3);
        std::string name = NameOfLevel(to);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        WizardTestHelper::On(*h.wizard()->gameObject()).GoToDoorThatLeadsTo(name);
        h.Step(3);
        ASSERT_EQ(h.wizard()->m_closestDoor.get(), door);
        h.Tap("<Keyboard>/e");
        // The exit transition, and out of a level its tally.
        const std::string from = h.world().activeSceneName();
        h.StepSeconds(0.8);
        if (LevelTally::Tallies(LevelFromName(from).value_or(Levels::None)))
            h.StepSeconds(LevelTally::HoldSeconds);
        ASSERT_EQ(h.world().activeSceneName(), NameOfLevel(to));
        h.StepSeconds(0.5);
        ASSERT_NE(h.wizard(), nullptr);
    }
    Harness h;
};

TEST_F(Hubs, ANewGameWalksFromTheIntroIntoTheSecondLevel) {
    ASSERT_EQ(h.world().sceneList().front(), "SplashScreen") << "the game opens on its splash screen";
    ASSERT_TRUE(h.Load("Intro"));
    h.StepSeconds(1);
    UseDoorTo(Levels::Town);
    UseDoorTo(Levels::LevelSelectW01);
    Door* second = nullptr;
    for (Door* d : h.world().FindObjectsOfType<Door>())
        if (d->LeadsTo == Levels::W01L02) second = d;
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->Locked()) << "the second level waits for the first";
    EXPECT_TRUE(second->lockSign()->activeSelf());
    UseDoorTo(Levels::W01L01);
    UseDoorTo(Levels::LevelSelectW01);
    EXPECT_TRUE(LevelManager::Instance->IsLevelUnlocked(Levels::W01L02));
    UseDoorTo(Levels::W01L02);
}

// The town's circus house stays shut until the knight's door has opened the circus's first
// level; then it leads into the circus's midway, and the midway's door leads back.
TEST_F(Hubs, TheTownsCircusDoorOpensWithTheCircusesFirstLevel) {
    ASSERT_TRUE(h.Load("Town"));
    h.StepSeconds(0.5);
    auto circusDoor = [&] {
        Door* door = nullptr;
        for (Door* d : h.world().FindObjectsOfType<Door>())
            if (d->LeadsTo == Levels::LevelSelectW02) door = d;
        return door;
    };
    // The villager waiting for the circus stands there until it opens; then another tells
    // that it has.
    auto circusPeople = [&] {
        int waiting = 0, told = 0;
        for (ConditionalNpc* c : h.world().FindObjectsOfType<ConditionalNpc>(true)) {
            if (c->Until == Levels::W02L01) waiting += c->gameObject()->activeSelf();
            if (c->When == Levels::W02L01) told += c->gameObject()->activeSelf();
        }
        return std::pair{waiting, told};
    };
    ASSERT_NE(circusDoor(), nullptr);
    EXPECT_TRUE(circusDoor()->Locked()) << "a new game has not reached the circus";
    EXPECT_TRUE(circusDoor()->lockSign()->activeSelf());
    EXPECT_EQ(circusPeople(), (std::pair{1, 0}));
    LevelManager::Instance->UnlockLevel(Levels::W02L01);
    ASSERT_TRUE(h.Load("Town"));
    h.StepSeconds(0.5);
    EXPECT_FALSE(circusDoor()->lockSign()->activeSelf());
    EXPECT_EQ(circusPeople(), (std::pair{0, 1}));
    UseDoorTo(Levels::LevelSelectW02);
    UseDoorTo(Levels::Town);
    EXPECT_LT(std::fabs(h.wizard()->transform().position().x - circusDoor()->transform().position().x), 1.5f)
        << "back in the town at the circus house";
}

// The circus's midway: its ten level doors, each open once its level is, the hollow under
// the stage, the booth of the circus chase, whose course runs east out of the ring and is run there to its
// finish, and the door back to the town.
TEST_F(Hubs, TheMidwayHasTheSecondWorldsDoorsTheChaseAndTheWayBack) {
    ASSERT_TRUE(h.Load("LevelSelectW02"));
    for (Levels l : {Levels::W02L01, Levels::W02L02, Levels::W02L03})
        LevelManager::Instance->UnlockLevel(l);
    ASSERT_TRUE(h.Load("LevelSelectW02"));
    h.StepSeconds(1);
    for (int n = 1; n <= 10; ++n) {
        const auto level = static_cast<Levels>(static_cast<int>(Levels::W02L01) + n - 1);
        SCOPED_TRACE(NameOfLevel(level));
        Door* door = nullptr;
        for (Door* d : h.world().FindObjectsOfType<Door>())
            if (d->LeadsTo == level) door = d;
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->Unlocks, Levels::None);
        EXPECT_EQ(door->Locked(), n > 3);
        EXPECT_EQ(door->lockSign()->activeSelf(), n > 3);
    }

    // The hollow under the stage at the west end, behind its false front.
    std::vector<OcclussionSprite*> covers = h.world().FindObjectsOfType<OcclussionSprite>();
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_LT(covers.front()->transform().position().x, h.wizard()->transform().position().x);
    EXPECT_FALSE(LevelManager::Instance->IsSecretFoundForLevel(Levels::LevelSelectW02));
    {
        const qm::Vec3 at = covers.front()->transform().position();
        RouteBot in(h, {RouteStep{RouteStep::Go, {at.x, -15}, 0, 1}});
        in.Run(20);
        EXPECT_TRUE(in.done()) << in.Where();
        EXPECT_TRUE(LevelManager::Instance->IsSecretFoundForLevel(Levels::LevelSelectW02))
            << "walking into the hollow finds the room's secret";
    }

    CircusLevelController* chase = CircusLevelController::Instance.get();
    ASSERT_NE(chase, nullptr);
    const qm::Vec3 start = chase->transform().position();
    RouteBot walk(h, {RouteStep{RouteStep::Go, {start.x, start.y}, 0, 1}});
    for (int i = 0; i < 30 * 60 && !chase->panelShown(); ++i)
        walk.Step();
    ASSERT_TRUE(chase->panelShown()) << "walking into the booth opens the chase's panel, " << walk.Where();
    h.Tap("<Keyboard>/enter"); // the first course
    h.Step();
    ASSERT_TRUE(chase->running());
    LevelGenerator* course = CircusLevelController::levelGenerator.get();
    ASSERT_NE(course, nullptr);
    std::string error;
    auto run = ParseRoute(
        "go " + std::to_string(course->FinishX(3) + 12) + " " + std::to_string(start.y) + "\n", &error);
    ASSERT_TRUE(run) << error;
    RouteBot runner(h, *run);
    for (int i = 0; i < 60 * 60 && chase->running(); ++i)
        runner.Step();
    EXPECT_FALSE(chase->running()) << runner.Where();
    ASSERT_TRUE(CircusLevelController::circusSuccessPanel &&
                CircusLevelController::circusSuccessPanel->activeInHierarchy())
        << "the course laid east of the ring is run to its finish, " << runner.Where();
    chase->Leave();
    UseDoorTo(Levels::Town);
}

// The intro's tunnel runs under a low roof to its mouth at x 55, over a drop; five tiles
// on, the shelf (its top at y -11, from x 60) is reached only by a jump made as the
// wizard walks off the mouth or a moment after: a jump under the roof knocks his hat
// and falls short, and after the grace time there is no jump at all.
struct LateJump {
    const char* when;
    int framesAfterTheEdge; // after the last frame on the ground; negative: still in the tunnel
    bool reachesTheShelf;
};

class IntroLateJump : public ::testing::TestWithParam<LateJump> {};

TEST_P(IntroLateJump, OnlyAJumpJustAfterTheTunnelsMouthReachesTheShelf) {
    Harness h(GameContent());
    ASSERT_TRUE(h.Load("Intro"));
    h.StepSeconds(1);
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    w->transform().SetPosition({49.5f, -11, 0});
    h.StepSeconds(0.3);
    ASSERT_TRUE(w->groundedNow()) << "standing in the tunnel";
    const int after = GetParam().framesAfterTheEdge;
    h.Press("<Keyboard>/d");
    int frames = 0;
    for (; w->groundedNow() && frames < 120; ++frames) {
        // Half a tile before the mouth: under the roof.
        if (after < 0 && w->transform().position().x >= 54.5f) {
            h.Tap("<Keyboard>/w");
            break;
        }
        h.Step();
    }
    ASSERT_LT(frames, 120) << "the wizard walked to the tunnel's mouth";
    if (after >= 0) {
        h.Step(after);
        h.Tap("<Keyboard>/w");
    }
    bool onShelf = false;
    for (int i = 0; i < 150 && !onShelf; ++i) {
        h.Step();
        qm::Vec3 p = w->transform().position();
        onShelf = w->groundedNow() && std::fabs(p.y + 11) < 0.1f && p.x > 59.5f;
        if (p.y < -13.5f) break; // fell to the floor
    }
    h.Release("<Keyboard>/d");
    EXPECT_EQ(onShelf, GetParam().reachesTheShelf)
        << GetParam().when << ": the wizard ended at (" << w->transform().position().x << ", "
        << w->transform().position().y << ")";
}

INSTANTIATE_TEST_SUITE_P(Timings, IntroLateJump,
                         ::testing::Values(LateJump{"under the roof", -1, false},
                                           LateJump{"as it leaves the edge", 0, true},
                                           LateJump{"a moment late", 5, true}, LateJump{"late", 9, true},
                                           LateJump{"after the grace time", 14, false}),
                         [](const ::testing::TestParamInfo<LateJump>& info) {
                             std::string name = info.param.when;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

} // namespace
