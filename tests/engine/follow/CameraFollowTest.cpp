// Following: convergence with an offset, influence weights, the blend-in of new targets,
// the jump to the targets' centre, bounds, forward focus, the zoom step and shakes.
#include <set>

#include "tests/engine/follow/FollowTestKit.h"

using namespace followtest;

namespace {
class CameraFollowTest : public FollowWorld {};
} // namespace

TEST_F(CameraFollowTest, ConvergesOnTheTargetWithItsOffsetOnWholePixels) {
    Make();
    qm::GameObject* wizard = MakeTarget({10, 3});
    follow->AddTarget(wizard, {1, 1}, {0, 0.2f}, 0);
    Step();
    // Eased, not jumped: the first frame closes only part of the gap.
    EXPECT_GT(CameraAt().x, 0.f);
    EXPECT_LT(CameraAt().x, 5.f);
    float lastGap = 1e9f;
    for (int i = 0; i < 120; ++i) {
        Step();
        float gap = qm::Vec2::Distance(follow->smoothedPosition(), {10, 3.2f});
        EXPECT_LE(gap, lastGap + 1e-5f) << "frame " << i;
        lastGap = gap;
        ASSERT_TRUE(OnWholePixel(CameraAt().x) && OnWholePixel(CameraAt().y))
            << CameraAt().x << "," << CameraAt().y;
    }
    EXPECT_NEAR(CameraAt().x, 10.f, kPixel / 2);
    EXPECT_NEAR(CameraAt().y, 3.2f, kPixel / 2);
    EXPECT_FLOAT_EQ(camObject->transform().position().z, -10.f); // the camera's z is its own

    // The offset is read and changed later (the game's camera-offset setting).
    EXPECT_TRUE(follow->SetTargetOffset(0, {0, -1}));
    EXPECT_EQ(follow->TargetOffset(0), (qm::Vec2{0, -1}));
    Step(120);
    EXPECT_NEAR(CameraAt().y, 2.f, kPixel / 2);
    EXPECT_FALSE(follow->SetTargetOffset(3, {}));
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "CameraFollow on Main Camera has no follow target 3"));
}

TEST_F(CameraFollowTest, TheTargetsCentreIsWeightedByInfluencePerAxis) {
    struct Case {
        const char* name;
        qm::Vec2 influenceA, influenceB;
        qm::Vec2 expected;
    };
    // A at (0, 0), B at (8, 4); the camera starts at (-5, -5).
    const Case cases[] = {
        {"equal", {1, 1}, {1, 1}, {4, 2}},
        {"B ignored", {1, 1}, {0, 0}, {0, 0}},
        {"A only horizontal", {1, 0}, {1, 1}, {4, 4}},
        {"A three times B", {3, 3}, {1, 1}, {2, 1}},
        {"B only vertical", {1, 1}, {0, 1}, {0, 2}},
        {"neither weighs: the camera stays", {0, 0}, {0, 0}, {-5, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Make(1920, 1080, {-5, -5});
        follow->AddTarget(MakeTarget({0, 0}, "A"), c.influenceA, {}, 0);
        follow->AddTarget(MakeTarget({8, 4}, "B"), c.influenceB, {}, 0);
        Step();
        follow->CenterOnTargets();
        EXPECT_NEAR(CameraAt().x, c.expected.x, kPixel / 2);
        EXPECT_NEAR(CameraAt().y, c.expected.y, kPixel / 2);
        Step(5); // and it stays there
        EXPECT_NEAR(CameraAt().x, c.expected.x, kPixel / 2);
        EXPECT_NEAR(CameraAt().y, c.expected.y, kPixel / 2);
    }
}

TEST_F(CameraFollowTest, ANewTargetBlendsInOverItsBlendDuration) {
    Make();
    follow->dampingTime = 0; // the camera sits on its goal, so the goal is what is measured
    follow->blendDuration = 1.f;
    follow->AddTarget(MakeTarget({0, 0}, "A"), {1, 1}, {}, 0);
    Step();
    follow->AddTarget(MakeTarget({12, 0}, "B")); // takes the component's blend duration
    ASSERT_EQ(follow->targets().size(), 2u);
    EXPECT_FLOAT_EQ(follow->targets()[1].blendDuration, 1.f);
    EXPECT_NEAR(follow->Goal().x, 0.f, 1e-4f);
    // Linear in time: weight w of B puts the centre at 12 w / (1 + w).
    Step(30);
    EXPECT_NEAR(follow->targets()[1].blendWeight(), 0.5f, 0.02f);
    EXPECT_NEAR(CameraAt().x, 12 * 0.5f / 1.5f, 0.25f);
    Step(30);
    EXPECT_FLOAT_EQ(follow->targets()[1].blendWeight(), 1.f);
    EXPECT_NEAR(CameraAt().x, 6.f, kPixel / 2);
    Step(30); // done: it stays at full weight
    EXPECT_NEAR(CameraAt().x, 6.f, kPixel / 2);

    // Removing it takes it out at once; adding an existing target again changes only its settings.
    EXPECT_TRUE(follow->RemoveTarget(world->Find("B")));
    EXPECT_FALSE(follow->RemoveTarget(world->Find("B")));
    EXPECT_EQ(follow->AddTarget(world->Find("A"), {1, 1}, {0, 2}), 0u);
    EXPECT_EQ(follow->targets().size(), 1u);
    Step();
    EXPECT_NEAR(CameraAt().x, 0.f, kPixel / 2);
    EXPECT_NEAR(CameraAt().y, 2.f, kPixel / 2);
}

TEST_F(CameraFollowTest, CenterOnTargetsJumpsAtOnceAndFinishesBlendIns) {
    Make(1920, 1080, {-40, 7});
    follow->dampingTime = 2.f; // slow: any easing would show
    follow->AddTarget(MakeTarget({20, -3}), {1, 1}, {0, 1}, 3.f);
    follow->CenterOnTargets();
    EXPECT_NEAR(CameraAt().x, 20.f, kPixel / 2);
    EXPECT_NEAR(CameraAt().y, -2.f, kPixel / 2);
    EXPECT_FLOAT_EQ(follow->targets()[0].blendWeight(), 1.f);
    Step(3);
    EXPECT_NEAR(CameraAt().x, 20.f, kPixel / 2);
    follow->ClearTargets();
    Step(10);
    EXPECT_NEAR(CameraAt().x, 20.f, kPixel / 2);
}

TEST_F(CameraFollowTest, AMovedCameraEasesOnFromWhereItWasPut) {
    Make();
    follow->dampingTime = 0.5f;
    follow->AddTarget(MakeTarget({0, 0}), {1, 1}, {}, 0);
    Step(10);
    camObject->transform().SetPosition({30, 0, -10}); // a teleport by someone else
    Step();
    EXPECT_GT(CameraAt().x, 25.f);
    EXPECT_LT(CameraAt().x, 30.f);
}

TEST_F(CameraFollowTest, ADestroyedTargetIsDropped) {
    Make();
    qm::GameObject* a = MakeTarget({4, 0}, "A");
    follow->AddTarget(a, {1, 1}, {}, 0);
    follow->AddTarget(MakeTarget({-4, 0}, "B"), {1, 1}, {}, 0);
    Step();
    world->Destroy(a);
    Step(2);
    ASSERT_EQ(follow->targets().size(), 1u);
    follow->CenterOnTargets();
    EXPECT_NEAR(CameraAt().x, -4.f, kPixel / 2);
}

TEST_F(CameraFollowTest, BoundsKeepTheViewInsideTheRoom) {
    Make(); // 30 x 16.875 units shown
    follow->useBounds = true;
    follow->boundsMin = {0, 0};
    follow->boundsMax = {100, 40};
    qm::GameObject* wizard = MakeTarget({2, 1});
    follow->AddTarget(wizard, {1, 1}, {}, 0);
    follow->CenterOnTargets();
    EXPECT_NEAR(CameraAt().x, 15.f, kPixel / 2);
    EXPECT_NEAR(CameraAt().y, 16.875f / 2, kPixel / 2 + 1e-3f);
    wizard->transform().SetPosition({99, 39});
    follow->CenterOnTargets();
    EXPECT_NEAR(CameraAt().x, 85.f, kPixel / 2);
    EXPECT_NEAR(CameraAt().y, 40 - 16.875f / 2, kPixel / 2 + 1e-3f);
    // A room lower than the view: centred on it vertically.
    follow->boundsMax = {100, 10};
    follow->CenterOnTargets();
    EXPECT_NEAR(CameraAt().y, 5.f, kPixel / 2);
    // Eased following never leaves the bounds either.
    wizard->transform().SetPosition({-50, -50});
    for (int i = 0; i < 30; ++i) {
        Step();
        ASSERT_GE(CameraAt().x, 15.f - kPixel / 2);
    }
}

TEST_F(CameraFollowTest, ForwardFocusLeadsTheWayTheTargetMovesAndSettlesWhenOff) {
    Make();
    follow->dampingTime = 0;
    follow->forwardFocusDistance = 3.f;
    follow->forwardFocusTime = 0.2f;
    qm::GameObject* wizard = MakeTarget({0, 0});
    follow->AddTarget(wizard, {1, 1}, {}, 0);
    follow->SetForwardFocus(true);
    EXPECT_TRUE(follow->forwardFocusEnabled());
    Step();
    EXPECT_FLOAT_EQ(follow->forwardLead(), 0.f); // standing: no direction yet

    auto walk = [&](float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            wizard->transform().Translate({speed * kFrame, 0, 0});
            Step();
        }
    };
    walk(5.f, 90);
    EXPECT_NEAR(follow->forwardLead(), 3.f, 0.01f);
    EXPECT_NEAR(CameraAt().x - wizard->transform().position().x, 3.f, 0.1f);
    // Standing still keeps the lead where it was; walking left swings it round.
    walk(0.f, 30);
    EXPECT_NEAR(follow->forwardLead(), 3.f, 0.01f);
    walk(-5.f, 5);
    EXPECT_LT(follow->forwardLead(), 3.f);
    EXPECT_GT(follow->forwardLead(), -3.f); // smoothed, not flipped
    walk(-5.f, 90);
    EXPECT_NEAR(follow->forwardLead(), -3.f, 0.01f);
    EXPECT_NEAR(CameraAt().x - wizard->transform().position().x, -3.f, 0.1f);
    // Slow creeping (below the threshold) does not turn it.
    walk(0.5f, 30);
    EXPECT_NEAR(follow->forwardLead(), -3.f, 0.01f);

    follow->SetForwardFocus(false);
    walk(5.f, 90);
    EXPECT_NEAR(follow->forwardLead(), 0.f, 0.01f);
    EXPECT_NEAR(CameraAt().x, wizard->transform().position().x, kPixel);
}

TEST_F(CameraFollowTest, TheZoomStepGoesToTheRenderSystem) {
    Make();
    follow->SetZoomStep(1);
    EXPECT_EQ(render->zoomStep(), 1);
    EXPECT_EQ(render->pixelScale(), 5);
    EXPECT_LT(camera->viewWorldSize().x, 30.f);
    // The camera owns the zoom: changed elsewhere, it is set back at the next late step.
    render->SetZoomStep(-2);
    Step();
    EXPECT_EQ(render->zoomStep(), 1);
    follow->SetZoomStep(-1);
    EXPECT_EQ(follow->zoomStep(), -1);
    EXPECT_EQ(render->pixelScale(), 3);
    // Beyond what the screen allows, the render system clamps (scale at least 1).
    follow->SetZoomStep(-9);
    EXPECT_EQ(render->pixelScale(), 1);
}

TEST_F(CameraFollowTest, ShakesStayWithinTheirAmplitudeAndReturnToRest) {
    struct Case {
        int preset;
        float timeScale;
    };
    for (Case c : {Case{qm::CameraFollow::kTiny, 1.f}, Case{qm::CameraFollow::kSmall, 1.f},
                   Case{qm::CameraFollow::kMedium, 1.f}, Case{qm::CameraFollow::kMedium, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << "preset " << c.preset << " time scale " << c.timeScale);
        Reset();
        Make(1920, 1080, {5, 5});
        world->clock().timeScale = c.timeScale;
        const qm::ShakePreset preset = follow->shakePresets[static_cast<size_t>(c.preset)];
        Step();
        const qm::Vec2 rest = CameraAt();
        ASSERT_TRUE(follow->Shake(c.preset));
        std::set<std::pair<int, int>> seen;
        int frames = 0;
        while (follow->isShaking() && frames < 600) {
            Step();
            ++frames;
            qm::Vec2 d = (CameraAt() - rest) * 16.f;
            int dx = static_cast<int>(std::lround(d.x)), dy = static_cast<int>(std::lround(d.y));
            ASSERT_NEAR(d.x, dx, 1e-3f); // whole pixels only
            ASSERT_NEAR(d.y, dy, 1e-3f);
            ASSERT_LE(std::abs(dx), preset.amplitude);
            ASSERT_LE(std::abs(dy), preset.amplitude);
            seen.insert({dx, dy});
        }
        // On real time: the same length whatever the game clock does.
        EXPECT_NEAR(frames, preset.duration * 60, 1.01);
        EXPECT_GE(seen.size(), 2u); // it moved
        EXPECT_EQ(follow->shakeOffset(), (qm::PixelOffset{0, 0}));
        EXPECT_EQ(CameraAt(), rest);
        Step(5);
        EXPECT_EQ(CameraAt(), rest);
    }
}

TEST_F(CameraFollowTest, AnUnknownShakePresetIsRefused) {
    Make();
    EXPECT_FALSE(follow->Shake(7));
    EXPECT_FALSE(follow->Shake(-1));
    EXPECT_FALSE(follow->isShaking());
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "CameraFollow on Main Camera has no shake preset 7"));
}
