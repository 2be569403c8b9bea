// Moving platforms: the loop and where the platforms start on it, their steps
// round the corners, the world's picture, carrying the wizard by real physics
// steps and letting go; the tutorial's hints and the ground-piece aid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Controls.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/GroundSpriteSwapper.h"
#include "game/level/MovingPlatform.h"
#include "game/level/MovingPlatformController.h"
#include "game/level/TutorialPlatformSwitcher.h"
#include "game/player/ControlBindings.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/ui/WorldLabel.h"
#include "tests/game/support/Harness.h"

namespace {

// Frame-exact positions below are multiples of this, 2/60 = 0.0333 units, so they hold only for
// controllers left at the default speed of Controller().
constexpr float kStep = 2.f / 60; // speed 2, one frame
// Side 4, run counterclockwise. The side from {0, 4} back to {0, 0} is not written out: the loop
// closes by itself.
const std::vector<qm::Vec2> kSquare = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};

class Platforms : public ::testing::Test {
  protected:
    void SetUp() override { Load("TestingPlatforms"); }
    // A failed ASSERT here leaves only Load. From SetUp that also keeps the test body from
    // running, but a test that calls Load itself goes on after it. The log is cleared before the
    // scene loads, so errors from the loading and the first 30 frames count in a test's own log
    // checks.
    void Load(const char* scene) {
        qm::Log::ClearCapture();
        ASSERT_TRUE(h.Load(scene));
        h.Step(30);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
    }
    // A controller at `at` (not yet started: its platforms come with the next frame).
    MovingPlatformController* Controller(qm::Vec3 at, std::vector<qm::Vec2> waypoints, int count,
                                         float speed = 2) {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab("MovingPlatforms"), at);
        auto* c = go->GetComponent<MovingPlatformController>();
        // The fields have to be set before the next frame, since the controller builds its
        // platforms from them then. Speed can still be changed afterwards, which FastRiding relies
        // on.
        c->Waypoints = std::move(waypoints);
        c->NumberOfPlatforms = count;
        c->Speed = speed;
        return c;
    }
    // The world position of a platform, which includes the controller's own position. It needs at
    // least one frame after Controller(), because Platforms is still empty before that.
    static qm::Vec2 At(const MovingPlatformController* c, size_t i) {
        return c->Platforms[i]._platformObject->transform().position().xy();
    }
    Harness h;
    WizardController* w = nullptr;
};

// The tolerance of 0.0001 lies far below one frame's step of 0.0333, so a platform that is a frame
// early or late fails.
void ExpectNear(qm::Vec2 got, qm::Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

TEST_F(Platforms, TheLoopIsClosedAndFollowsTheController) {
    // With no platforms asked for, only the geometry of the loop is tested.
    MovingPlatformController* c = Controller({10, -5, 0}, kSquare, 0);
    EXPECT_FLOAT_EQ(c->GetDistanceOfAllWaypoints(), 16);
    // Segment 3 is the closing one, from the last waypoint back to waypoint 0; it counts towards
    // the 16 like the others.
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(c->GetDistanceFromStartPointToEnd(i), 4) << "segment " << i;
    // Waypoints are stored relative to the controller: {4, 4} + {10, -5} = {14, -1}.
    ExpectNear(c->GetWaypoint(2), {14, -1}, "waypoint 2 in the world");
    c->transform().SetPosition({0, 0, 0});
    ExpectNear(c->GetWaypoint(2), {4, 4}, "moved with the controller");
    // Two waypoints still make a closed loop: 5 out (a 3-4-5 triangle) and 5 back give 10.
    c->Waypoints = {{0, 0}, {3, 4}};
    EXPECT_FLOAT_EQ(c->GetDistanceOfAllWaypoints(), 10) << "there and back";
}

TEST_F(Platforms, PlatformsStartEvenlySpreadAlongTheLoop) {
    struct Placement {
        // Relative to the controller; the check adds the controller's {2, 3}.
        qm::Vec2 at;
        int segment;
    };
    struct Case {
        const char* name;
        std::vector<qm::Vec2> waypoints;
        int count;
        std::vector<Placement> want;
    };
    // The spacing is the loop's length divided by the count. Three on the square are 16/3 = 5.33
    // apart: the second goes 4 along side 0 and 1.33 up side 1, the third is at 10.67, so 2.67
    // along the top from x = 4, at x = 1.33. A platform exactly on a corner belongs to the side
    // that ends there: of four, the second is at {4, 0} with segment 0, not 1.
    const Case cases[] = {
        {"four on the corners of the square",
         kSquare,
         4,
         {{{0, 0}, 0}, {{4, 0}, 0}, {{4, 4}, 1}, {{0, 4}, 2}}},
        {"three: the second a third into the second side",
         kSquare,
         3,
         {{{0, 0}, 0}, {{4, 4.f / 3}, 1}, {{4.f / 3, 4}, 2}}},
        {"one at waypoint 0", kSquare, 1, {{{0, 0}, 0}}},
        {"none", kSquare, 0, {}},
        {"fewer than none", kSquare, -2, {}},
        {"there and back: the second at the far end, still on the first segment",
         {{0, 0}, {6, 0}},
         2,
         {{{0, 0}, 0}, {{6, 0}, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MovingPlatformController* c = Controller({2, 3, 0}, k.waypoints, k.count);
        // Asked directly, without a frame in between, so this tests the computed places and not
        // platforms that have already moved.
        std::vector<PlatformLocation> got = c->GetPlatformLocations();
        ASSERT_EQ(got.size(), k.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            ExpectNear(got[i].position.xy(), k.want[i].at + qm::Vec2{2, 3}, "platform " + std::to_string(i));
            EXPECT_EQ(got[i].position.z, 0);
            EXPECT_EQ(got[i].segment, k.want[i].segment) << "platform " << i;
        }
        h.world().Destroy(c->gameObject());
    }
    // Counts of 0 and -2 are valid settings that give no platforms, not errors.
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, ""), 0);
}

TEST_F(Platforms, PlatformsThatWouldShareAPlaceAreASetupError) {
    MovingPlatformController* c = Controller({0, 0, 0}, {{1, 1}}, 3);
    // A single waypoint makes a loop of length 0, so all three places fall on {1, 1}. One is kept
    // and the rest are reported.
    EXPECT_EQ(c->GetPlatformLocations().size(), 1u);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "MovingPlatformController"));
    qm::Log::ClearCapture();
    MovingPlatformController* empty = Controller({0, 0, 0}, {}, 2);
    h.Step();
    EXPECT_TRUE(empty->Platforms.empty());
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "MovingPlatformController")) << "no waypoints";
}

TEST_F(Platforms, OnTheSquareTheCornerPlatformsTakeTheirNextSideInTheirFirstFrame) {
    MovingPlatformController* c = Controller({0, 0, 0}, kSquare, 4);
    h.Step();
    ASSERT_EQ(c->Platforms.size(), 4u);
    for (const Platform& p : c->Platforms) {
        EXPECT_TRUE(p._platformObject->activeSelf());
        EXPECT_EQ(p._platformObject->transform().parent(), &c->transform()) << "a child of the controller";
    }
    // Frame one: the first sets off along side 0; the others were at the end of their
    // side already, so they stand still and turn.
    ExpectNear(At(c, 0), {kStep, 0}, "first, frame 1");
    ExpectNear(At(c, 1), {4, 0}, "second, frame 1");
    ExpectNear(At(c, 2), {4, 4}, "third, frame 1");
    ExpectNear(At(c, 3), {0, 4}, "fourth, frame 1");
    // The starting segments were 0, 0, 1 and 2, so each of the last three has moved on by one
    // without covering any distance. The first is still on its way along side 0.
    EXPECT_EQ(c->Platforms[0]._currentIndex, 0);
    EXPECT_EQ(c->Platforms[1]._currentIndex, 1);
    EXPECT_EQ(c->Platforms[2]._currentIndex, 2);
    EXPECT_EQ(c->Platforms[3]._currentIndex, 3);
    h.Step();
    ExpectNear(At(c, 0), {2 * kStep, 0}, "first, frame 2");
    ExpectNear(At(c, 1), {4, kStep}, "second, frame 2");
    // Side 2 runs along the top from {4, 4} to {0, 4}, so x shrinks.
    ExpectNear(At(c, 2), {4 - kStep, 4}, "third, frame 2");
    ExpectNear(At(c, 3), {0, 4 - kStep}, "fourth, frame 2: home along the last side");
}

TEST_F(Platforms, APlatformStopsExactlyOnACornerAndTurnsOnTheNextFrame) {
    // The first side is 1.5 frames long.
    MovingPlatformController* c = Controller({0, 0, 0}, {{0, 0}, {1.5f * kStep, 0}, {1.5f * kStep, 1}}, 1);
    h.Step();
    ExpectNear(At(c, 0), {kStep, 0}, "frame 1");
    h.Step();
    ExpectNear(At(c, 0), {1.5f * kStep, 0}, "frame 2: on the corner, the rest of the step dropped");
    // The index moves on in the frame of arrival, though the first movement along the new side
    // comes a frame later.
    EXPECT_EQ(c->Platforms[0]._currentIndex, 1);
    h.Step();
    ExpectNear(At(c, 0), {1.5f * kStep, kStep}, "frame 3: up the next side by a whole step");
}

TEST_F(Platforms, ASinglePlatformGoesFromWaypointZeroTowardsWaypointOne) {
    MovingPlatformController* c = Controller({5, -8, 0}, {{0, 0}, {0, 3}}, 1);
    h.Step(30);
    // 30 frames at 2 units a second make 1 unit: -8 + 1 = -7.
    ExpectNear(At(c, 0), {5, -7}, "half a second at 2 units a second");
    // It arrives on waypoint 1 a second later (within a frame: the float sum of the
    // steps may leave a sliver for one more frame), then turns back down.
    h.Step(60);
    // Waypoint 1 lies at -8 + 3 = -5, and 90 frames at 2 units a second make exactly those 3
    // units. The tolerance is one step and a little for rounding.
    EXPECT_NEAR(At(c, 0).y, -5, kStep * 1.01f) << "at waypoint 1";
    float top = At(c, 0).y;
    h.Step(30);
    EXPECT_LT(At(c, 0).y, top);
    EXPECT_NEAR(At(c, 0).y, -6, kStep * 1.01f) << "and back down from it";
    // Compared exactly, as neither waypoint has an offset in x and so nothing may be added to it.
    EXPECT_EQ(At(c, 0).x, 5);
}

TEST_F(Platforms, TheMapSetsTheLoopAndItsWaypointsText) {
    // This controller comes with the scene and has been running since Load, so its platforms exist
    // already.
    auto* c = h.world().Find("LoopFromMap")->GetComponent<MovingPlatformController>();
    ASSERT_EQ(c->Waypoints.size(), 4u);
    EXPECT_EQ(c->Waypoints[2], (qm::Vec2{6, 3}));
    EXPECT_EQ(c->Platforms.size(), 2u);
    struct Case {
        const char* text;
        bool ok;
        size_t points;
    };
    // Points may be parted by a semicolon or by a space alone, and an empty text is a valid list
    // of no points. A point without its second number, as the 3 in "1,2;3", makes the whole text
    // invalid.
    for (Case k : {Case{"0,0; 4,0; 4,4", true, 3}, Case{"0,0 4,0", true, 2}, Case{"-1.5,2.25", true, 1},
                   Case{"", true, 0}, Case{"1,2;3", false, 0}, Case{"a,b", false, 0}}) {
        std::vector<qm::Vec2> out;
        EXPECT_EQ(MovingPlatformController::ParseWaypoints(k.text, out), k.ok) << k.text;
        // After a failed parse the contents of the output are not checked, so callers should not
        // count on them.
        if (k.ok) {
            EXPECT_EQ(out.size(), k.points) << k.text;
        }
    }
    std::vector<qm::Vec2> back;
    // What WaypointsText writes must be read back by ParseWaypoints to the same points, exactly.
    ASSERT_TRUE(
        MovingPlatformController::ParseWaypoints(MovingPlatformController::WaypointsText(kSquare), back));
    EXPECT_EQ(back, kSquare);
}

TEST_F(Platforms, EachWorldHasItsPictureAndOtherScenesKeepTheTemplates) {
    struct Case {
        const char* scene;
        int world;
    };
    // The world is the number after a w in either case, anywhere in the name. Where there are two
    // the last one counts: W01toW04 gives 4. Town has a w without digits and gives 0.
    for (Case k : {Case{"W03L05", 3}, Case{"w01l02", 1}, Case{"LevelSelectW02", 2}, Case{"W04L10", 4},
                   Case{"Town", 0}, Case{"Intro", 0}, Case{"W01toW04", 4}})
        EXPECT_EQ(MovingPlatform::WorldOfScene(k.scene), k.world) << k.scene;

    // The world is asked for anew on each call, so this keeps working after Load has changed the
    // scene. A platform without a picture shows up as an empty name instead of being left out.
    auto shown = [&] {
        std::vector<std::string> names;
        for (MovingPlatform* p : h.world().FindObjectsOfType<MovingPlatform>())
            names.push_back(p->SpriteRenderer->sprite() ? p->SpriteRenderer->sprite()->name : "");
        return names;
    };
    Load("TestingPlatformsW03L05");
    EXPECT_EQ(shown(), (std::vector<std::string>{"w03", "w03"}));
    Load("Town");
    // Town belongs to no world, so the platform keeps the picture of its prefab. The list below
    // has one name, so the scene must have no moving platform of its own.
    h.world().Instantiate(qm::Prefab("MovingPlatform"), {3, 3, 0});
    h.Step();
    EXPECT_EQ(shown(), (std::vector<std::string>{"hub"}));
}

// The wizard on a platform of a shuttle loop 2 units above the floor.
class Riding : public Platforms {
  protected:
    // The platform is created in the first frame, so the wizard can be placed only after it. He
    // starts 0.05 above the top and has 20 frames to land and be taken on. The platform moves
    // meanwhile: after 21 frames it is 0.7 units along its loop.
    MovingPlatform* Board(std::vector<qm::Vec2> loop) {
        c = Controller({10, -11, 0}, std::move(loop), 1);
        h.Step();
        w->transform().SetPosition(c->Platforms[0]._platformObject->transform().position() +
                                   qm::Vec3{0, 0.05f, 0});
        h.Step(20);
        return c->Platforms[0]._platformObject->GetComponent<MovingPlatform>();
    }
    // The wizard's place measured from the platform's. While he is carried it stays constant, with
    // y near 0 when he stands on the top.
    qm::Vec2 Offset() const {
        return w->transform().position().xy() - c->Platforms[0]._platformObject->transform().position().xy();
    }
    // Set by Board or by the test itself; Offset needs it, with a frame run since.
    MovingPlatformController* c = nullptr;
};

TEST_F(Riding, TheWizardStandingOnAPlatformIsCarriedAlongItsLoop) {
    struct Case {
        const char* name;
        std::vector<qm::Vec2> loop;
    };
    for (const Case& k : {Case{"sideways", {{0, 0}, {6, 0}}}, Case{"up and down", {{0, 0}, {0, 3}}},
                          Case{"round a square", {{0, 0}, {3, 0}, {3, 3}, {0, 3}}}}) {
        SCOPED_TRACE(k.name);
        MovingPlatform* p = Board(k.loop);
        ASSERT_EQ(w->transform().parent(), &p->transform()) << "the wizard rides as the platform's child";
        qm::Vec2 start = Offset();
        EXPECT_NEAR(start.y, 0, 0.03f) << "standing on the top";
        qm::Vec2 platformStart = p->transform().position().xy();
        float travelled = 0;
        // 240 frames cover 8 units: more than the whole loop of 6 for up and down, and past two
        // corners of the square, so the turns are tested too.
        for (int i = 0; i < 240; ++i) {
            qm::Vec2 before = p->transform().position().xy();
            h.Step();
            // Summed frame by frame, because the distance between start and end would lose the way
            // back on a closed loop.
            travelled += qm::Vec2::Distance(before, p->transform().position().xy());
            ASSERT_NEAR(Offset().x, start.x, 0.03f) << "frame " << i;
            ASSERT_NEAR(Offset().y, start.y, 0.03f) << "frame " << i;
            ASSERT_TRUE(w->groundedNow()) << "frame " << i;
        }
        // 240 steps of 0.0333 make 8. The tolerance leaves room for the part of a step that is
        // dropped at each corner.
        EXPECT_NEAR(travelled, 8, 0.1f) << "four seconds at 2 units a second";
        EXPECT_GT(qm::Vec2::Distance(platformStart, p->transform().position().xy()), 0.5f);
        // The wizard is a child of the platform, and the platform of the controller, so he has to
        // be detached before the controller is destroyed. He then gets half a second to settle on
        // the floor before the next case.
        w->transform().SetParent(nullptr, true);
        h.world().Destroy(c->gameObject());
        w->transform().SetPosition({4.5f, -13, 0});
        h.Step(30);
    }
}

TEST_F(Riding, JumpingOffLetsGoAndTheWizardNoLongerMovesWithIt) {
    MovingPlatform* p = Board({{0, 0}, {6, 0}});
    ASSERT_EQ(w->transform().parent(), &p->transform());
    h.Tap("<Keyboard>/w");
    h.Step(15);
    EXPECT_EQ(w->transform().parent(), nullptr) << "out of the ride area";
    float x = w->transform().position().x;
    // The platform covers 0.33 units in these ten frames, so a wizard still tied to it would miss
    // the tolerance of 0.01 by far.
    h.Step(10);
    EXPECT_NEAR(w->transform().position().x, x, 0.01f) << "the platform moves on without it";
    // Off the back of the platform (it goes right) and down to the floor.
    h.Press("<Keyboard>/a");
    h.StepSeconds(1);
    h.Release("<Keyboard>/a");
    h.StepSeconds(1);
    EXPECT_NEAR(w->transform().position().y, -13, 0.05f) << "down on the floor";
    EXPECT_TRUE(w->groundedNow());
    EXPECT_EQ(w->transform().parent(), nullptr);
}

TEST_F(Riding, AWizardJumpingOntoAPlatformBoardsItAndRides) {
    // A platform 2.5 units up going right; the wizard runs after it and jumps on.
    c = Controller({9.5f, -10.5f, 0}, {{0, 0}, {8, 0}, {8, 3}}, 1);
    w->transform().SetPosition({6.5f, -13, 0});
    h.Step(20);
    h.Press("<Keyboard>/d");
    h.Step(6);
    h.Tap("<Keyboard>/w");
    h.Step(37);
    h.Release("<Keyboard>/d");
    h.Step(10);
    qm::Transform* board = &c->Platforms[0]._platformObject->transform();
    ASSERT_EQ(w->transform().parent(), board) << "landed in the ride area";
    EXPECT_TRUE(w->groundedNow());
    float offset = Offset().x;
    float x = w->transform().position().x;
    h.Step(30);
    EXPECT_NEAR(Offset().x, offset, 0.01f);
    // The platform is still on its first side, which is 8 long, so the whole ride goes to the
    // right: 30 frames make 1 unit.
    EXPECT_NEAR(w->transform().position().x - x, 1, 0.05f) << "half a second of the ride";
}

TEST_F(Riding, WalkingOnAPlatformAddsToTheRide) {
    MovingPlatform* p = Board({{0, 0}, {6, 0}});
    float start = Offset().x;
    h.Press("<Keyboard>/d");
    h.Step(6);
    h.Release("<Keyboard>/d");
    h.Step();
    // Being carried does not change the offset, so what is left is the walk alone: six frames at
    // 5.5 units a second, 0.55 units.
    EXPECT_NEAR(Offset().x - start, 5.5f * 6 / 60, 0.05f) << "the walk, measured on the platform";
    EXPECT_EQ(w->transform().parent(), &p->transform());
}

TEST_F(Riding, ARespawnOrASwitchedOffPlatformLeavesTheWizardFree) {
    MovingPlatform* p = Board({{0, 0}, {6, 0}});
    p->gameObject()->SetActive(false);
    // Checked without a frame in between: the platform has to let go within SetActive itself, as a
    // child of an inactive object would be inactive too.
    EXPECT_EQ(w->transform().parent(), nullptr);
    EXPECT_TRUE(w->gameObject()->activeInHierarchy()) << "the wizard is not switched off with it";
    p->gameObject()->SetActive(true);
    // Switching the platform on again does not bring its rider back; he has to land on it once
    // more.
    w->transform().SetPosition(p->transform().position() + qm::Vec3{0, 0.05f, 0});
    h.Step(10);
    ASSERT_EQ(w->transform().parent(), &p->transform());
    WizardLife::Instance->ApplyDamage(true);
    // Long enough for the death and the respawn to be over. He was riding when he died, and must
    // not come back as the platform's child.
    h.StepSeconds(3);
    EXPECT_FALSE(WizardLife::Instance->Dead);
    EXPECT_EQ(w->transform().parent(), nullptr);
    EXPECT_NEAR(w->transform().position().x, 4.5f, 0.1f) << "back at the spawner";
}

// A lift carries only a wizard standing on its top. One beside it, with a boot over
// its corner, stays where he stands while it passes; one who gets on its top from
// above, from below or from the side rides once he stands there.
TEST_F(Riding, ALiftCarriesOnlyAWizardStandingOnItsTop) {
    constexpr float kHalf = 0.28f;     // the wizard's half width
    constexpr float kBoardHalf = 1.5f; // the board's half width
    constexpr float kLedgeTop = -11.f; // two units over the floor
    constexpr float kLiftX = 14.f;     // the lift's middle
    const float lipEdge = kLiftX - kBoardHalf;
    // A ledge whose lip is flush with the lift's left side.
    qm::GameObject* ledge = h.world().CreateObject("Ledge");
    ledge->SetLayer(qm::Layers::NameToLayer("Ground"));
    // The box is 4 by 2 about this point, so it reaches from x = 8.5 to 12.5 and from the floor at
    // -13 up to -11.
    ledge->transform().SetPosition({lipEdge - 2, kLedgeTop - 1, 0});
    ledge->AddComponent<qm::BoxCollider2D>()->SetSize({4, 2});
    // Being the platform's child is what counts as riding. The lift must have had its first frame.
    auto rider = [&](const MovingPlatformController* lift) {
        return w->transform().parent() == &lift->Platforms[0]._platformObject->transform();
    };
    auto clear = [&](MovingPlatformController* lift) {
        w->transform().SetParent(nullptr, true);
        h.world().Destroy(lift->gameObject());
        w->transform().SetPosition({4.5f, -13, 0});
        h.Step(30);
    };

    // On the lip, a boot over the lift's corner, while the lift rises past from under the
    // ledge's top to three units over it, and comes down again.
    for (float overlap : {0.02f, 0.05f, 0.08f, 0.12f, 0.2f}) {
        SCOPED_TRACE("standing on the lip with " + std::to_string(overlap) + " over the lift");
        // The top goes from -12 up to -8 and back, 8 units in all, which is the 240 frames of the
        // loop below.
        MovingPlatformController* lift = Controller({kLiftX, kLedgeTop - 1, 0}, {{0, 0}, {0, 4}}, 1);
        qm::Vec3 stand{lipEdge - kHalf + overlap, kLedgeTop, 0};
        w->transform().SetPosition(stand);
        h.Step(2);
        bool wasRider = false;
        // The extremes over all frames are kept, since a shove that is undone before the end would
        // not show in the last position. The starting values lie outside the scene's range, so the
        // first frame replaces them.
        float highest = -100, lowest = 100, left = 100, right = -100;
        for (int i = 0; i < 240; ++i) { // up and down again
            h.Step();
            qm::Vec3 p = w->transform().position();
            highest = std::max(highest, p.y);
            lowest = std::min(lowest, p.y);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            wasRider = wasRider || rider(lift);
        }
        EXPECT_FALSE(wasRider);
        EXPECT_NEAR(highest, kLedgeTop, 0.03f) << "not lifted";
        EXPECT_NEAR(lowest, kLedgeTop, 0.03f) << "not pulled down";
        EXPECT_NEAR(left, stand.x, 0.01f) << "not pushed";
        EXPECT_NEAR(right, stand.x, 0.01f) << "not dragged";
        EXPECT_TRUE(w->groundedNow());
        clear(lift);
    }

    struct Case {
        const char* name;
        qm::Vec3 start;   // where the wizard starts
        const char* walk; // a key held from the start ("" for none)
        bool jump;        // jumps at the start
        bool ledge;       // the ledge stands beside the lift
    };
    // A lift going to and fro a unit at its height, its top at the ledge's.
    const Case gettingOn[] = {
        {"dropped onto its middle", {kLiftX, kLedgeTop + 1.5f, 0}, "", false, true},
        {"dropped onto its edge, a boot over it",
         {lipEdge - kHalf + 0.2f, kLedgeTop + 0.5f, 0},
         "",
         false,
         false},
        {"jumping up through it from under it", {kLiftX, -13, 0}, "", true, true},
        {"jumping on from beside it, through its side",
         {lipEdge - 1.2f, -13, 0},
         "<Keyboard>/d",
         true,
         false},
        {"walking on from the ledge", {lipEdge - 1, kLedgeTop, 0}, "<Keyboard>/d", false, true},
    };
    for (const Case& k : gettingOn) {
        SCOPED_TRACE(k.name);
        ledge->SetActive(k.ledge);
        // Slow and short, half a unit each way in a second, so the lift stays close to the places
        // the starts were chosen for.
        MovingPlatformController* lift = Controller({kLiftX, kLedgeTop, 0}, {{0, 0}, {0.5f, 0}}, 1, 0.5f);
        w->transform().SetPosition(k.start);
        h.Step();
        if (*k.walk) h.Press(k.walk);
        if (k.jump) h.Tap("<Keyboard>/w");
        bool stood = false;
        for (int i = 0; i < 120 && !stood; ++i) {
            h.Step();
            // The key is let go once his middle is within 1.1 of the lift's, or he would walk off
            // the far side. Release is repeated on the following frames and once more after the
            // loop, for a wizard who never got that far.
            if (std::fabs(w->transform().position().x - At(lift, 0).x) < kBoardHalf - 0.4f) {
                if (*k.walk) h.Release(k.walk);
            }
            // Both are needed: a wizard jumping up through the board can be in its ride area
            // before he stands on it.
            stood = rider(lift) && w->groundedNow();
        }
        if (*k.walk) h.Release(k.walk);
        ASSERT_TRUE(stood) << "stands on the lift, at " << w->transform().position().x << ", "
                           << w->transform().position().y;
        // Ten frames for the landing and the last of the walk to settle before the offset is taken
        // as the measure.
        h.Step(10);
        qm::Vec2 offset = w->transform().position().xy() - At(lift, 0);
        EXPECT_NEAR(offset.y, 0, 0.03f) << "on its top";
        for (int i = 0; i < 60; ++i) {
            h.Step();
            ASSERT_TRUE(rider(lift)) << "frame " << i;
            qm::Vec2 now = w->transform().position().xy() - At(lift, 0);
            ASSERT_NEAR(now.x, offset.x, 0.03f) << "carried, frame " << i;
            ASSERT_NEAR(now.y, offset.y, 0.03f) << "carried, frame " << i;
        }
        clear(lift);
        ledge->SetActive(true);
    }
}

// Lifts and swings at every speed a level uses and faster, for a wizard standing on the
// top: going down he keeps his footing (he is carried, not left to fall after it), going
// up he is neither pushed into the board nor bounced off it, and he stays on round every
// corner where it turns.
class FastRiding : public Riding {
  protected:
    // A platform of `loop` from `at`, the wizard standing on it before it sets off at `speed`.
    qm::Transform* Board(qm::Vec3 at, std::vector<qm::Vec2> loop, float speed) {
        // Speed 0 holds the board still while he lands, so the ride starts from the same footing
        // at each speed. This Board hides the one in Riding, which has the platform moving from
        // the start.
        c = Controller(at, std::move(loop), 1, 0);
        h.Step();
        qm::Transform* board = &c->Platforms[0]._platformObject->transform();
        w->transform().SetPosition(board->position() + qm::Vec3{0, 0.05f, 0});
        h.Step(20);
        c->Speed = speed;
        return board;
    }
    void Clear() {
        w->transform().SetParent(nullptr, true);
        h.world().Destroy(c->gameObject());
        w->transform().SetPosition({4.5f, -13, 0});
        h.Step(30);
    }
    static constexpr float kFloor = -13;
};

TEST_F(FastRiding, TheWizardKeepsHisFootingGoingDownUpAndRoundTheCorners) {
    struct Path {
        const char* name;
        qm::Vec3 at;
        std::vector<qm::Vec2> loop;
    };
    // The swing is written out there and back because the loop closes straight from the last
    // waypoint to the first. Without the way back it would return along a level line and never dip
    // again.
    const Path paths[] = {
        {"a lift going down first", {8, -4, 0}, {{0, 0}, {0, -5}}},
        {"a lift going up first", {8, -9, 0}, {{0, 0}, {0, 5}}},
        {"a swing that dips",
         {8, -4, 0},
         {{0, 0},
          {1, 0},
          {3, -1},
          {4.5f, -1.5f},
          {6, -1},
          {8, 0},
          {9, 0},
          {8, 0},
          {6, -1},
          {4.5f, -1.5f},
          {3, -1},
          {1, 0}}},
    };
    // 3.5 is the fastest swing of the circus.
    for (float speed : {2.f, 3.f, 3.5f, 4.f, 6.f})
        for (const Path& k : paths) {
            SCOPED_TRACE(std::string(k.name) + " at " + std::to_string(speed) + " units a second");
            qm::Transform* board = Board(k.at, k.loop, speed);
            ASSERT_EQ(w->transform().parent(), board);
            // Once round the whole loop and on a little.
            int frames = static_cast<int>(c->GetDistanceOfAllWaypoints() / speed * 60) + 30;
            float low = 0, high = 0;
            for (int i = 0; i < frames; ++i) {
                h.Step();
                ASSERT_EQ(w->transform().parent(), board)
                    << "frame " << i << ", the board at " << board->position().y;
                ASSERT_TRUE(w->groundedNow()) << "frame " << i;
                // Measured against the board, so its own movement drops out and only sinking in or
                // lifting off is left.
                low = std::min(low, Offset().y);
                high = std::max(high, Offset().y);
            }
            EXPECT_GT(low, -0.03f) << "not pushed into the board";
            EXPECT_LT(high, 0.03f) << "not bounced off nor left behind";
            Clear();
        }
}

TEST_F(FastRiding, JumpingOffALiftGoingDownAndLandingOnItAgain) {
    for (float speed : {2.f, 3.5f, 6.f}) {
        SCOPED_TRACE(std::to_string(speed) + " units a second");
        qm::Transform* board = Board({8, -4, 0}, {{0, 0}, {0, -5}}, speed);
        h.Step(10);
        h.Tap("<Keyboard>/w");
        bool off = false, back = false;
        float rose = 0;
        for (int i = 0; i < 240 && !back; ++i) {
            h.Step();
            // The height over the board, not over the place he jumped from: a lift going down adds
            // its own way to the jump.
            rose = std::max(rose, Offset().y);
            off = off || w->transform().parent() == nullptr;
            // Riding counts as a return only once he has been off, since he is still the lift's
            // child and grounded in the frames before the jump takes effect.
            back = off && w->transform().parent() == board && w->groundedNow();
        }
        EXPECT_TRUE(off) << "the jump lets go: he is not glued to it";
        EXPECT_GT(rose, 1.f) << "he leaves it by a jump's height";
        ASSERT_TRUE(back) << "lands on it again and rides";
        h.Step(10);
        EXPECT_NEAR(Offset().y, 0, 0.03f);
        Clear();
    }
}

TEST_F(FastRiding, WalkingOffTheEdgeOfALiftGoingDownLetsGo) {
    for (float speed : {2.f, 3.5f, 6.f}) {
        SCOPED_TRACE(std::to_string(speed) + " units a second");
        Board({8, -4, 0}, {{0, 0}, {0, -5}}, speed);
        h.Press("<Keyboard>/d");
        // Half a second of walking is 2.75 units, more than the board's half width of 1.5 and his
        // own of 0.28 together.
        h.Step(30);
        h.Release("<Keyboard>/d");
        EXPECT_EQ(w->transform().parent(), nullptr) << "off its side";
        h.StepSeconds(1.5);
        EXPECT_NEAR(w->transform().position().y, kFloor, 0.05f) << "down on the floor";
        EXPECT_TRUE(w->groundedNow());
        EXPECT_EQ(w->transform().parent(), nullptr);
        Clear();
    }
}

// Which of the tutorial's hint sets shows: the keyboard's, then each device as it is taken up.
TEST(TutorialHints, TheHintsOfTheDeviceInUseShowAndFollowAChangeOfDevice) {
    // The touch screen is chosen when the harness is made, so each case builds its own and does
    // not use the fixture.
    for (bool touchscreen : {false, true}) {
        SCOPED_TRACE(touchscreen ? "on a touch screen" : "without one");
        Harness h{HarnessOptions{1280, 720, 7, touchscreen, nullptr}};
        ASSERT_TRUE(h.Load("TestingPlatforms"));
        h.Step(5);
        qm::GameObject* hints = h.world().Instantiate(qm::Prefab("TutorialHints"), {6, -10, 0});
        auto* s = hints->GetComponent<TutorialPlatformSwitcher>();
        // Lists each set that is active, so comparing the whole text also proves that the others
        // are hidden.
        auto shown = [&] {
            std::string out;
            if (s->MobileElements->activeSelf()) out += "touch ";
            if (s->KeyboardElements->activeSelf()) out += "keyboard ";
            if (s->GamepadElements->activeSelf()) out += "pad ";
            return out;
        };
        h.Step();
        EXPECT_EQ(shown(), touchscreen ? "touch " : "keyboard ") << "before any input";
        // Neither this trigger nor the x key below is among the controls the hints name: using the
        // device is enough to bring up its set.
        h.Tap("<Gamepad>/leftTrigger");
        h.Step();
        EXPECT_EQ(shown(), "pad ");
        h.Tap("<Keyboard>/x");
        h.Step();
        EXPECT_EQ(shown(), "keyboard ");
        if (touchscreen) {
            h.input().TouchBegan(0, 640, 200);
            h.Step(2);
            EXPECT_EQ(shown(), "touch ");
            h.input().TouchEnded(0);
            h.Step();
        }
    }
}

// The keyboard's and the pad's hints name the player's keys and buttons, as the pad in
// use prints them, and follow a change of binding.
TEST(TutorialHints, TheHintsNameTheControlsThePlayerHas) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingPlatforms"));
    h.Step(5);
    qm::GameObject* hints = h.world().Instantiate(qm::Prefab("TutorialHints"), {6, -10, 0});
    auto* s = hints->GetComponent<TutorialPlatformSwitcher>();
    // Takes the texts in the order of the children, which is the order the expected lists are
    // written in. Each child must carry a WorldLabel.
    auto lines = [](qm::GameObject* set) {
        std::vector<std::string> out;
        for (qm::Transform* line : set->transform().children())
            out.push_back(line->gameObject()->GetComponent<WorldLabel>()->text);
        return out;
    };
    h.Step();
    EXPECT_EQ(lines(s->KeyboardElements.get()),
              (std::vector<std::string>{"A / ← and D / → to walk", "W / ↑ to jump, Space to shoot",
                                        "E opens doors"}));
    struct Case {
        SDL_GameControllerType pad;
        std::vector<std::string> want;
    };
    // The same three buttons each time under the names printed on the pad: the lower one jumps (A,
    // Cross, B), the left one shoots (X, Square, Y) and the upper one opens doors (Y, Triangle,
    // X).
    const Case pads[] = {
        {SDL_CONTROLLER_TYPE_XBOXONE,
         {"The stick or the D-pad to walk", "A to jump, X to shoot", "Y opens doors"}},
        {SDL_CONTROLLER_TYPE_PS4,
         {"The stick or the D-pad to walk", "Cross to jump, Square to shoot", "Triangle opens doors"}},
        {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO,
         {"The stick or the D-pad to walk", "B to jump, Y to shoot", "X opens doors"}},
    };
    for (const Case& k : pads) {
        // The type changes while the hints are already showing, so they have to be written again
        // and not just once at the start.
        h.input().SetGamepadType(k.pad);
        h.Step();
        EXPECT_EQ(lines(s->GamepadElements.get()), k.want) << k.pad;
    }
    ControlBindings::Rebind("Use", qm::DeviceKind::Keyboard, *qm::FindControl("<Keyboard>/f"));
    // The loop above ended on the Nintendo pad, so the east button is printed as A here; on an
    // Xbox pad it would be B.
    ControlBindings::Rebind("Jump", qm::DeviceKind::Gamepad, *qm::FindControl("<Gamepad>/buttonEast"));
    h.Step();
    EXPECT_EQ(lines(s->KeyboardElements.get()).back(), "F opens doors");
    EXPECT_EQ(lines(s->GamepadElements.get())[1], "A to jump, Y to shoot")
        << "the Nintendo pad's east button";
    // The band under each set is as wide as its widest line.
    auto* first =
        s->KeyboardElements->transform().children().front()->gameObject()->GetComponent<WorldLabel>();
    // The first line is shorter than the second, so finding the second's width on the first label
    // shows that the width is shared by the set.
    EXPECT_FLOAT_EQ(first->plateWidth,
                    qm::Draw2D::Measure("W / ↑ to jump, Space to shoot", first->pixelSize).x);
    // The bindings are changed through static calls and not on this harness, so without the reset
    // they could carry over into later tests.
    ControlBindings::ResetToDefaults();
}

TEST_F(Platforms, TheGroundPieceAidDoesNothingInPlayAndStepsThroughItsPicturesWhenEdited) {
    const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet("Platforms/platform");
    ASSERT_GE(sheet.size(), 3u);
    qm::GameObject* piece = h.world().CreateObject("Piece");
    auto* sprite = piece->AddComponent<qm::SpriteRenderer>();
    auto* s = piece->AddComponent<GroundSpriteSwapper>();
    s->groundSprites = {*sheet.At(0), *sheet.At(1), *sheet.At(2)};
    // Both requests are made before play starts, so the frames below would change the picture and
    // the parent if the aid acted on them.
    s->switchSprite = true;
    s->group = true;
    h.Step(3);
    EXPECT_FALSE(s->enabled()) << "switched itself off";
    EXPECT_EQ(s->spriteSelected, 0);
    EXPECT_EQ(piece->transform().parent(), nullptr);
    // It finds its references even though it then switches itself off, and the editing step below
    // works with them.
    ASSERT_TRUE(s->parent) << "the Ground object";
    EXPECT_EQ(s->spriteRenderer, sprite);

    // The editing step, as the level editor would run it.
    std::vector<int> shown;
    for (int i = 0; i < 3; ++i) {
        s->switchSprite = true;
        // Called by hand, because the component is disabled after its frames in play.
        s->Update();
        EXPECT_FALSE(s->switchSprite);
        shown.push_back(s->spriteSelected);
        EXPECT_EQ(sprite->sprite()->name, sheet.At(static_cast<size_t>(s->spriteSelected))->name);
    }
    // One step for each request, starting from picture 0 and wrapping round after the third.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0}));
    // The request to group was still pending from the frames in play; the editing step carries it
    // out and clears it.
    EXPECT_EQ(piece->transform().parent(), &s->parent->transform());
    EXPECT_FALSE(s->group);
}

} // namespace
