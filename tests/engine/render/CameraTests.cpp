// Cameras: how the reference view lands on screens of every shape, the mapping
// between screen pixels and world units, which camera is the main one, and
// OnBecameInvisible when a sprite leaves the view.
#include "tests/engine/render/RenderTestKit.h"

using namespace qmtest;

TEST(ViewGeometryTest, LargestWholeScaleThatFitsPlusZoomTheWorldCoversTheScreen) {
    struct Case {
        int w, h, zoom;
        int scale, viewW, viewH, offsetX, offsetY;
    };
    const Case cases[] = {
        {1920, 1080, 0, 4, 480, 270, 0, 0},
        {1280, 720, 0, 2, 640, 360, 0, 0},
        {2560, 1440, 0, 5, 512, 288, 0, 0},
        {2560, 1440, -1, 4, 640, 360, 0, 0}, // zoomed out: more of the world, not a smaller picture
        {2340, 1080, 0, 4, 585, 270, 0, 0},  // a wide phone: the world goes on at the sides
        {2340, 1080, -1, 3, 780, 360, 0, 0},
        {1366, 768, 0, 2, 683, 360, 0, 24}, // taller than the largest view: bars above and below
        {800, 600, 0, 1, 800, 360, 0, 120},
        {1080, 1920, 0, 2, 540, 360, 0, 600}, // a phone held upright
        {320, 200, 0, 1, 320, 200, 0, 0},     // smaller than the view: it shows less
        {1920, 1080, 1, 5, 384, 216, 0, 0},   // zoomed in: fewer pixels of world
        {1920, 1080, 3, 7, 275, 155, -2, -2}, // a view that overhangs by part of a pixel
        {1920, 1080, -1, 3, 640, 360, 0, 0},
        {1920, 1080, -10, 1, 960, 360, 480, 360}, // past the largest view: bars all round
        {0, 0, 0, 1, 1, 1, 0, 0},                 // a degenerate screen still gives a usable view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " zoom " << c.zoom);
        qm::ViewGeometry g = qm::ViewGeometry::Compute(c.w, c.h, c.zoom);
        EXPECT_EQ(g.scale, c.scale);
        EXPECT_EQ(g.viewW, c.viewW);
        EXPECT_EQ(g.viewH, c.viewH);
        EXPECT_EQ(g.offsetX, c.offsetX);
        EXPECT_EQ(g.offsetY, c.offsetY);
        EXPECT_EQ(g.viewWorldSize(), (qm::Vec2{c.viewW / 16.f, c.viewH / 16.f}));
    }
}

namespace {
class CameraTest : public RenderWorld {};
} // namespace

TEST_F(CameraTest, ScreenToWorldAndBackThroughScaleLetterboxAndYFlip) {
    struct Case {
        int w, h, zoom;
        qm::Vec2 camera;
        qm::Vec2 screen, world;
    };
    const Case cases[] = {
        {1920, 1080, 0, {10, 5}, {960, 540}, {10, 5}},
        {1920, 1080, 0, {10, 5}, {0, 0}, {-5, 5 + 135 / 16.f}},
        {1920, 1080, 0, {10, 5}, {1920, 1080}, {25, 5 - 135 / 16.f}},
        {1920, 1080, 0, {10, 5}, {964, 540}, {10 + 1 / 16.f, 5}}, // one reference pixel is 4 screen pixels
        {1920, 1080, 0, {10.02f, 4.99f}, {960, 540}, {10, 5}},    // the camera sits on a whole pixel
        {1280, 720, 0, {10, 5}, {160, 90}, {-5, 5 + 135 / 16.f}}, // the corner of the view, not of the screen
        {1280, 720, 0, {10, 5}, {640, 360}, {10, 5}},
        {1280, 720, 0, {10, 5}, {0, 0}, {-10, 5 + 180 / 16.f}}, // on the bar: beyond the view
        {1920, 1080, 1, {0, 0}, {0, 0}, {-12, 6.75f}},          // zoomed in: 24 x 13.5 units
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " zoom " << c.zoom << " screen " << c.screen.x
                                        << "," << c.screen.y);
        qm::World w;
        qm::RenderSystem* r = w.AdoptSystem(qm::RenderSystem::CreateHeadless(c.w, c.h));
        ASSERT_TRUE(r);
        r->SetZoomStep(c.zoom);
        qm::GameObject* go = w.CreateObject("Camera");
        go->transform().SetPosition(c.camera);
        auto* cam = go->AddComponent<qm::Camera>();
        qm::Vec2 world = cam->ScreenToWorld(c.screen);
        EXPECT_NEAR(world.x, c.world.x, 1e-4f);
        EXPECT_NEAR(world.y, c.world.y, 1e-4f);
        qm::Vec2 back = cam->WorldToScreen(c.world);
        EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
        EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
    }
}

TEST_F(CameraTest, RoundTripAtEveryScale) {
    for (auto [w, h, zoom] : {std::tuple{1920, 1080, 0}, {1280, 720, 0}, {1366, 768, 1}, {800, 600, 0}}) {
        qm::World wd;
        qm::RenderSystem* r = wd.AdoptSystem(qm::RenderSystem::CreateHeadless(w, h));
        r->SetZoomStep(zoom);
        qm::GameObject* go = wd.CreateObject("Camera");
        go->transform().SetPosition({-7.3f, 12.6f});
        auto* cam = go->AddComponent<qm::Camera>();
        for (qm::Vec2 p :
             {qm::Vec2{0, 0}, qm::Vec2{17.5f, -3.25f}, qm::Vec2{-100, 40}, qm::Vec2{1e-3f, 1e-3f}}) {
            qm::Vec2 s = cam->WorldToScreen(p), back = cam->ScreenToWorld(s);
            EXPECT_NEAR(back.x, p.x, 1e-3f) << w << "x" << h;
            EXPECT_NEAR(back.y, p.y, 1e-3f) << w << "x" << h;
        }
    }
}

TEST_F(CameraTest, WithoutARendererTheCameraAssumesA1080pScreen) {
    qm::GameObject* go = world.CreateObject("Camera");
    auto* cam = go->AddComponent<qm::Camera>();
    EXPECT_EQ(cam->viewWorldSize(), (qm::Vec2{30, 16.875f}));
    qm::Vec2 s = cam->WorldToScreen({1, 0});
    EXPECT_EQ(s, (qm::Vec2{1024, 540})); // 16 reference pixels right of the centre, x4
    qm::WorldBounds b = cam->viewBounds();
    EXPECT_EQ(b.min, (qm::Vec2{-15, -135 / 16.f}));
    EXPECT_EQ(b.max, (qm::Vec2{15, 135 / 16.f}));
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledOne) {
    EXPECT_EQ(qm::Camera::Main(), nullptr);
    qm::Camera* a = MakeCamera({}, SkyColor(), "A");
    qm::Camera* b = MakeCamera({}, SkyColor(), "B");
    EXPECT_EQ(qm::Camera::Main(), a);
    a->SetEnabled(false);
    EXPECT_EQ(qm::Camera::Main(), b);
    a->SetEnabled(true); // back in front: the order is by creation, not by enabling
    EXPECT_EQ(qm::Camera::Main(), a);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(qm::Camera::Main(), b);
    world.Destroy(b->gameObject());
    world.Frame(1.f / 60.f);
    EXPECT_EQ(qm::Camera::Main(), nullptr);
    // Another world's camera is not this one's.
    {
        qm::World other;
        qm::GameObject* go = other.CreateObject("Other");
        qm::Camera* c = go->AddComponent<qm::Camera>();
        EXPECT_EQ(qm::Camera::Main(), c); // the running world is the newest
        EXPECT_EQ(qm::Camera::MainOf(world), nullptr);
    }
    EXPECT_EQ(qm::Camera::Main(), nullptr);
}

TEST_F(CameraTest, MainCameraBackgroundClearsTheView) {
    MakeRender(480, 270);
    MakeCamera({}, {1, 0, 0, 1}, "Red");
    MakeCamera({}, {0, 0, 1, 1}, "Blue");
    EXPECT_EQ(Capture().At(10, 10), kRed);
}

namespace {

// Counts OnBecameInvisible.
class InvisibleProbe : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(InvisibleProbe)
    int count = 0;
    void OnBecameInvisible() override { ++count; }
};

} // namespace

TEST_F(CameraTest, OnBecameInvisibleFiresOnceWhenASpriteLeavesTheView) {
    MakeRender(1920, 1080); // headless and never captured: visibility still runs
    qm::Camera* cam = MakeCamera();
    qm::SpriteRenderer* r = MakeSprite(SolidSprite(16, 16, kRed, {8, 8}), {0, 0});
    auto* probe = r->gameObject()->AddComponent<InvisibleProbe>();
    auto* muted = r->gameObject()->AddComponent<InvisibleProbe>();
    muted->SetEnabled(false);
    auto step = [&] { world.Frame(1.f / 60.f); };

    step();
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(probe->count, 0);
    // Half out of the view is still seen: the view reaches x = 15.
    r->transform().SetPosition({15.4f, 0});
    step();
    EXPECT_TRUE(r->isVisible());
    r->transform().SetPosition({15.6f, 0});
    step();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(probe->count, 1);
    EXPECT_EQ(muted->count, 0); // disabled behaviours hear nothing
    step();
    step();
    EXPECT_EQ(probe->count, 1);
    // Back in, then the camera moves away from it.
    r->transform().SetPosition({0, 0});
    step();
    EXPECT_TRUE(r->isVisible());
    cam->transform().SetPosition({0, 30});
    step();
    EXPECT_EQ(probe->count, 2);
    EXPECT_EQ(render->stats().framesDrawn, 0u);
}

TEST_F(CameraTest, SpritesNeverSeenNeverBecomeInvisible) {
    MakeRender(480, 270);
    MakeCamera();
    qm::SpriteRenderer* far = MakeSprite(SolidSprite(4, 4, kRed), {100, 0});
    auto* probe = far->gameObject()->AddComponent<InvisibleProbe>();
    // No sprite at all: nothing to see.
    qm::SpriteRenderer* empty = MakeSprite(qm::Sprite{}, {0, 0});
    auto* probe2 = empty->gameObject()->AddComponent<InvisibleProbe>();
    for (int i = 0; i < 3; ++i)
        world.Frame(1.f / 60.f);
    EXPECT_FALSE(far->isVisible());
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(probe->count + probe2->count, 0);
}

TEST_F(CameraTest, BoundsFollowPivotScaleAndRotation) {
    qm::SpriteRenderer* r = MakeSprite(SolidSprite(16, 32, kRed, {8, 32}), {2, 3}); // pivot: bottom centre
    qm::WorldBounds b = r->bounds();
    EXPECT_EQ(b.min, (qm::Vec2{1.5f, 3}));
    EXPECT_EQ(b.max, (qm::Vec2{2.5f, 5}));
    r->transform().SetLocalScale({-2, 1, 1});
    b = r->bounds();
    EXPECT_EQ(b.min, (qm::Vec2{1, 3}));
    EXPECT_EQ(b.max, (qm::Vec2{3, 5}));
    r->transform().SetLocalScale({1, 1, 1});
    r->transform().SetRotation(90); // lies on its left side
    b = r->bounds();
    EXPECT_NEAR(b.min.x, 0, 1e-4f);
    EXPECT_NEAR(b.max.x, 2, 1e-4f);
    EXPECT_NEAR(b.min.y, 2.5f, 1e-4f);
    EXPECT_NEAR(b.max.y, 3.5f, 1e-4f);
}
