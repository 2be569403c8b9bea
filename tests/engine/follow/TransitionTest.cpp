// Screen transitions: their ends are told once after the duration on real time, a new one
// replaces a running one, an exit holds the cover, and the cover is pixel art (whole
// reference pixels, two colours, above every other overlay).
#include <filesystem>
#include <map>
#include <set>

#include "engine/render/Draw2D.h"
#include "tests/engine/follow/FollowTestKit.h"

using namespace followtest;
using Style = qm::TransitionManager::Style;
using Kind = qm::TransitionManager::Kind;

namespace {
class TransitionTest : public FollowWorld {
  protected:
    // Steps until the transition ends (or a limit) and returns the frames it took.
    int FramesUntilIdle(int limit = 600) {
        int frames = 0;
        while (transitions->IsTransitioning() && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }

    std::filesystem::path OutDir() {
        auto p = std::filesystem::path(QM_TEST_BINARY_DIR) / "follow_tmp";
        std::filesystem::create_directories(p);
        return p;
    }
};

// Every scale x scale block of the view (from its top-left corner) is one colour.
void ExpectWholeReferencePixels(const Frame& f, int offsetX, int offsetY, int scale, int viewW, int viewH) {
    int broken = 0;
    for (int by = 0; by < viewH; ++by)
        for (int bx = 0; bx < viewW; ++bx) {
            int x0 = offsetX + bx * scale, y0 = offsetY + by * scale;
            RGB c = f.At(x0, y0);
            for (int y = 0; y < scale; ++y)
                for (int x = 0; x < scale; ++x)
                    if (!(f.At(x0 + x, y0 + y) == c)) ++broken;
        }
    EXPECT_EQ(broken, 0) << "screen pixels that break a reference pixel";
}

std::map<RGB, int> Histogram(const Frame& f) {
    std::map<RGB, int> h;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x)
            ++h[f.At(x, y)];
    return h;
}
} // namespace

TEST_F(TransitionTest, EndsAreToldOnceAfterTheDurationOnRealTime) {
    struct Case {
        Style style;
        Kind kind;
        float timeScale;
        float duration;
        int frames;
    };
    const Case cases[] = {
        {Style::Iris, Kind::Enter, 1.f, 0.6f, 36},           {Style::Iris, Kind::Exit, 1.f, 0.6f, 36},
        {Style::Iris, Kind::Enter, 0.5f, 0.6f, 36},          {Style::Iris, Kind::Exit, 0.5f, 0.6f, 36},
        {Style::DiagonalWipe, Kind::Exit, 0.f, 0.6f, 36},    {Style::DiagonalWipe, Kind::Enter, 1.f, 1.f, 60},
        {Style::DiagonalWipe, Kind::Exit, 0.25f, 0.25f, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << static_cast<int>(c.style) << " kind "
                                        << static_cast<int>(c.kind) << " time scale " << c.timeScale);
        Reset();
        Make();
        world->clock().timeScale = c.timeScale;
        transitions->style = c.style;
        transitions->duration = c.duration;
        int calls = 0, enterEvents = 0, exitEvents = 0;
        transitions->enterEnded.Add([&] { ++enterEvents; });
        transitions->exitEnded.Add([&] { ++exitEvents; });
        Step();
        if (c.kind == Kind::Enter)
            transitions->PlayEnter([&] { ++calls; });
        else
            transitions->PlayExit([&] { ++calls; });
        EXPECT_TRUE(transitions->IsTransitioning());
        EXPECT_EQ(transitions->current(), c.kind);
        for (int i = 1; i < c.frames; ++i) {
            Step();
            ASSERT_EQ(calls, 0) << "told at frame " << i;
        }
        Step();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(transitions->IsTransitioning());
        Step(60);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(enterEvents, c.kind == Kind::Enter ? 1 : 0);
        EXPECT_EQ(exitEvents, c.kind == Kind::Exit ? 1 : 0);
        // A covered screen after an exit, an open one after an enter.
        EXPECT_FLOAT_EQ(transitions->coverage(), c.kind == Kind::Exit ? 1.f : 0.f);
    }
}

TEST_F(TransitionTest, ANewTransitionReplacesARunningOneFromItsPresentCover) {
    Make();
    int enterCalls = 0, exitCalls = 0, enterEvents = 0;
    transitions->enterEnded.Add([&] { ++enterEvents; });
    transitions->PlayEnter([&] { ++enterCalls; });
    Step(12); // started between frames: 12 of 36 frames advanced, a third open
    EXPECT_NEAR(transitions->coverage(), 2.f / 3.f, 0.01f);
    transitions->PlayExit([&] { ++exitCalls; });
    EXPECT_NEAR(transitions->coverage(), 2.f / 3.f, 0.01f); // no jump
    EXPECT_EQ(transitions->current(), Kind::Exit);
    // The remaining third of the exit: 12 frames.
    EXPECT_EQ(FramesUntilIdle(), 12);
    EXPECT_EQ(exitCalls, 1);
    Step(60);
    EXPECT_EQ(enterCalls, 0); // the replaced enter is never told
    EXPECT_EQ(enterEvents, 0);
    EXPECT_EQ(exitCalls, 1);
}

TEST_F(TransitionTest, AnEndCallbackMayStartTheNextTransition) {
    Make();
    int enterCalls = 0;
    transitions->PlayExit([&] { transitions->PlayEnter([&] { ++enterCalls; }); });
    EXPECT_EQ(FramesUntilIdle(), 36 + 36);
    EXPECT_EQ(enterCalls, 1);
    EXPECT_FLOAT_EQ(transitions->coverage(), 0.f);
}

TEST_F(TransitionTest, TheCoverIsHeldAfterAnExitAndBeforeTheFirstEnterWhenAsked) {
    Make();
    transitions->startCovered = true;
    EXPECT_FLOAT_EQ(transitions->coverage(), 1.f);
    Frame f = Capture();
    EXPECT_EQ(f.At(960, 540), ToRGB(kCover));
    EXPECT_EQ(Histogram(f).size(), 1u);

    transitions->PlayEnter();
    FramesUntilIdle();
    f = Capture();
    EXPECT_EQ(Histogram(f), (std::map<RGB, int>{{ToRGB(kSky), 1920 * 1080}}));

    transitions->PlayExit();
    FramesUntilIdle();
    Step(30);
    f = Capture();
    EXPECT_EQ(Histogram(f), (std::map<RGB, int>{{ToRGB(kCover), 1920 * 1080}}));
}

TEST_F(TransitionTest, AMidIrisIsACircleOfWholeReferencePixelsOverEverything) {
    Make();
    // A full-screen UI overlay below the transition's order: the cover must hide it too.
    render->AddOverlay(10, [](qm::Draw2D& d) { d.FillRect({0, 0, 1920, 40}, {1, 0, 0, 1}); });
    transitions->PlayExit();
    Step(19); // 18 of 36 frames: half closed
    Frame f = Capture();
    ASSERT_EQ(f.w, 1920);
    EXPECT_TRUE(render->SavePNG((OutDir() / "iris_half.png").string()));
    const RGB sky = ToRGB(kSky), cover = ToRGB(kCover);
    EXPECT_EQ(f.At(960, 540), sky); // the centre is open
    EXPECT_EQ(f.At(0, 0), cover);   // the corners are covered (the red UI bar too)
    EXPECT_EQ(f.At(1919, 1079), cover);
    EXPECT_EQ(f.At(1919, 0), cover);
    // Two colours only: no blend, no fade.
    std::map<RGB, int> h = Histogram(f);
    EXPECT_EQ(h.size(), 2u);
    EXPECT_GT(h[sky], 1920 * 1080 / 10);
    EXPECT_GT(h[cover], 1920 * 1080 / 4);
    ExpectWholeReferencePixels(f, 0, 0, 4, 480, 270);
    // A circle: as wide as it is high, and symmetric about the centre.
    auto openRun = [&](int x, int y, int dx, int dy) {
        int n = 0;
        while (f.At(x + dx * n, y + dy * n) == sky)
            ++n;
        return n;
    };
    int right = openRun(960, 540, 1, 0), left = openRun(959, 540, -1, 0);
    int down = openRun(960, 540, 0, 1), up = openRun(960, 539, 0, -1);
    EXPECT_EQ(left, right);
    EXPECT_EQ(up, down);
    EXPECT_NEAR(right, down, 8);
    for (int y = 0; y < 1080; y += 4)
        for (int x = 0; x < 960; x += 4)
            ASSERT_EQ(f.At(x, y), f.At(1919 - x, y)) << x << "," << y; // mirrored left to right

    // Later, a smaller circle.
    Step(8);
    Frame later = Capture();
    EXPECT_LT(Histogram(later)[sky], h[sky]);
}

TEST_F(TransitionTest, AMidWipeIsSquareBlocksAlongTheDiagonal) {
    Make(2000, 720); // scale 2: the largest view, 960 x 360, between bars 40 pixels wide
    transitions->style = Style::DiagonalWipe;
    transitions->PlayExit();
    Step(15);
    Frame f = Capture();
    EXPECT_TRUE(render->SavePNG((OutDir() / "wipe_exit.png").string()));
    const RGB sky = ToRGB(kSky), cover = ToRGB(kCover);
    qm::ViewGeometry g = render->geometry();
    ASSERT_EQ(g.scale, 2);
    ASSERT_GT(g.offsetX, 0);
    const int vw = g.viewW, vh = g.viewH;
    // Top left covered first, bottom right still open.
    EXPECT_EQ(f.At(g.offsetX + 2, g.offsetY + 2), cover);
    EXPECT_EQ(f.At(g.offsetX + 2 * (vw - 1), g.offsetY + 2 * (vh - 1)), sky);
    std::map<RGB, int> h = Histogram(f);
    EXPECT_EQ(h.size(), 3u); // the sky, the cover and the black bars
    EXPECT_TRUE(h.count({0, 0, 0}));
    ExpectWholeReferencePixels(f, g.offsetX, g.offsetY, 2, vw, vh);
    // Along a row the cells fill less and less: the covered share of each 16-pixel cell falls.
    int lastCovered = 1 << 30, firstCovered = -1;
    int row = g.offsetY + 2 * 8; // through the middle of the first row of cells
    for (int cell = 0; cell < vw / 16; ++cell) {
        int covered = 0;
        for (int x = 0; x < 16; ++x)
            covered += f.At(g.offsetX + 2 * (cell * 16 + x), row) == cover;
        EXPECT_LE(covered, lastCovered) << "cell " << cell;
        if (cell == 0) firstCovered = covered;
        lastCovered = covered;
    }
    EXPECT_EQ(firstCovered, 16); // filled
    EXPECT_LE(lastCovered, 2);   // the front has only just reached the far end

    transitions->PlayEnter();
    FramesUntilIdle();
    transitions->PlayEnter();
    Step(15);
    f = Capture();
    EXPECT_TRUE(render->SavePNG((OutDir() / "wipe_enter.png").string()));
    // The enter opens from the same corner.
    EXPECT_EQ(f.At(g.offsetX + 2, g.offsetY + 2), sky);
    EXPECT_EQ(f.At(g.offsetX + 2 * (vw - 1), g.offsetY + 2 * (vh - 1)), cover);
    ExpectWholeReferencePixels(f, g.offsetX, g.offsetY, 2, vw, vh);
}

TEST_F(TransitionTest, TheIrisFollowsTheZoomedView) {
    Make();
    follow->SetZoomStep(1); // scale 5: 384 x 216 reference pixels fill the screen
    transitions->PlayEnter();
    Step(13);
    Frame f = Capture();
    qm::ViewGeometry g = render->geometry();
    ASSERT_EQ(g.scale, 5);
    EXPECT_EQ(f.At(960, 540), ToRGB(kSky));
    EXPECT_EQ(f.At(0, 0), ToRGB(kCover));
    ExpectWholeReferencePixels(f, g.offsetX, g.offsetY, 5, g.viewW, g.viewH);
}

TEST_F(TransitionTest, WithoutARendererTheClockStillRuns) {
    // No render system: the transition still ends (tests, servers).
    qm::GameObject* go = world->CreateObject("Camera");
    auto* t = go->AddComponent<qm::TransitionManager>();
    int calls = 0;
    t->PlayExit([&] { ++calls; });
    for (int i = 0; i < 36; ++i)
        world->Frame(kFrame);
    EXPECT_EQ(calls, 1);
}

TEST_F(TransitionTest, AGoneOrDisabledTransitionDrawsNothing) {
    Make();
    transitions->PlayExit();
    Step(10);
    transitions->SetEnabled(false);
    Frame f = Capture();
    EXPECT_EQ(Histogram(f).count(ToRGB(kCover)), 0u);
    transitions->SetEnabled(true);
    f = Capture();
    EXPECT_EQ(f.At(0, 0), ToRGB(kCover));

    int calls = 0;
    transitions->exitEnded.Add([&] { ++calls; });
    world->Destroy(camObject);
    Step();
    f = Capture(); // no camera, no cover: a black screen, and no call into the gone component
    EXPECT_EQ(Histogram(f), (std::map<RGB, int>{{RGB{0, 0, 0}, 1920 * 1080}}));
    Step(60);
    EXPECT_EQ(calls, 0);
}
