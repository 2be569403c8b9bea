// Overlays at screen resolution (sprites, rectangles, pixel-font text), screenshots as
// PNG, and a full picture that must come out byte for byte the same on every run.
#include <fstream>
#include <iterator>
#include <set>

#include "engine/render/Draw2D.h"
#include "engine/render/Resources.h"
#include "engine/render/TileLayerRenderer.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace qmtest;
namespace fs = std::filesystem;

namespace {
class OverlayTest : public RenderWorld {};

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST_F(OverlayTest, OverlaysDrawAtScreenResolutionInOrder) {
    // Wider than the largest view at x2: a black bar 540 pixels wide on each side.
    MakeRender(3000, 720);
    MakeCamera();
    // Added out of order: order 1 draws over order 0.
    render->AddOverlay(1, [](qm::Draw2D& d) { d.FillRect({100, 100, 10, 10}, {1, 0, 0, 1}); });
    uint64_t blue = render->AddOverlay(0, [](qm::Draw2D& d) { d.FillRect({105, 100, 10, 3}, {0, 0, 1, 1}); });
    render->AddOverlay(2, [](qm::Draw2D& d) {
        EXPECT_EQ(d.screenSize(), (qm::Vec2{3000, 720}));
        // Two pixels, nearest-scaled to 8x4 screen pixels: no blend at the seam.
        d.DrawSprite(PixelSprite(2, 1, {kGreen, kYellow}), {0, 200, 8, 4});
        d.DrawSprite(PixelSprite(2, 1, {kGreen, kYellow}), {0, 210, 8, 4}, {1, 1, 1, 1}, true);
        d.FillRect({50, 50, 4, 4}, {1, 1, 1, 0.5f}); // on the black bar
        d.FillRect({60, 50, 4, 4}, {1, 1, 1, 0});
    });
    Frame f = Capture();
    EXPECT_EQ(f.At(100, 100), kRed);
    EXPECT_EQ(f.At(109, 109), kRed);
    EXPECT_EQ(f.At(112, 100), kBlue);  // the part of blue red does not cover
    EXPECT_EQ(f.At(110, 105), kBlack); // the bar: the view starts at (540, 0)
    EXPECT_EQ(f.At(0, 200), kGreen);
    EXPECT_EQ(f.At(3, 203), kGreen);
    EXPECT_EQ(f.At(4, 200), kYellow);
    EXPECT_EQ(f.At(7, 203), kYellow);
    EXPECT_EQ(f.At(8, 200), kBlack);
    EXPECT_EQ(f.At(0, 210), kYellow); // mirrored
    EXPECT_EQ(f.At(4, 210), kGreen);
    RGB half = f.At(51, 51);
    EXPECT_NEAR(half.r, 128, 1);
    EXPECT_EQ(f.At(61, 51), kBlack);

    render->RemoveOverlay(blue);
    f = Capture();
    EXPECT_EQ(f.At(112, 100), kBlack);
}

TEST_F(OverlayTest, TextIsCrispTwoColourPixelFont) {
    MakeRender(480, 270);
    MakeCamera({}, {0, 0, 0, 1});
    const std::string text = "Quillmoor 123";
    qm::Vec2 size = qm::Draw2D::Measure(text, 16);
    render->AddOverlay(0, [&](qm::Draw2D& d) {
        EXPECT_EQ(d.MeasureText(text, 16), size);
        d.DrawText(text, 10.4f, 20, 16, {1, 1, 1, 1});
    });
    Frame f = Capture();
    ASSERT_GT(size.x, 16 * 4);
    ASSERT_GE(size.y, 16);
    int white = 0;
    std::set<std::tuple<int, int, int>> colours;
    int minX = 1 << 20, maxX = -1;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            RGB c = f.At(x, y);
            colours.insert({c.r, c.g, c.b});
            if (c == kWhite) {
                ++white;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                EXPECT_GE(y, 20);
                EXPECT_LT(y, 20 + size.y);
            }
        }
    EXPECT_GT(white, 50);
    // No anti-aliasing: black and white only.
    EXPECT_EQ(colours.size(), 2u);
    EXPECT_GE(minX, 10);
    EXPECT_LE(maxX, 10 + size.x);

    // Wider for more text and for a larger size; a second line adds height.
    EXPECT_GT(qm::Draw2D::Measure(text + text, 16).x, size.x * 1.9f);
    EXPECT_NEAR(qm::Draw2D::Measure(text, 32).x, size.x * 2, 4);
    qm::Vec2 two = qm::Draw2D::Measure(text + "\n" + text, 16);
    EXPECT_EQ(two.x, size.x);
    EXPECT_GT(two.y, size.y * 1.5f);
    EXPECT_EQ(qm::Draw2D::Measure("", 16), (qm::Vec2{0, 0}));
    EXPECT_TRUE(qm::Log::Captured().empty());
}

TEST_F(OverlayTest, RenderedStringsAreCachedWithABound) {
    MakeRender(480, 270);
    int calls = 0;
    render->AddOverlay(0, [&](qm::Draw2D& d) {
        ++calls;
        for (int i = 0; i < 300; ++i)
            d.DrawText("n" + std::to_string(i), 0, 0, 16, {1, 1, 1, 1});
        d.DrawText("n299", 0, 0, 16, {1, 1, 1, 1}); // already there
        d.DrawText("n299", 0, 0, 16, {1, 0, 0, 1}); // another colour is another entry
    });
    Capture();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(render->draw2D().cachedTextCount(), qm::Draw2D::kTextCacheLimit);
}

TEST_F(OverlayTest, MissingFontIsOneErrorAndTextDrawsNothing) {
    MakeRender(480, 270);
    qm::Draw2D::SetFontPath("/nonexistent/font.ttf");
    render->AddOverlay(0, [](qm::Draw2D& d) {
        d.DrawText("hello", 0, 0, 16, {1, 1, 1, 1});
        d.DrawText("again", 0, 0, 16, {1, 1, 1, 1});
    });
    Frame f = Capture();
    qm::Draw2D::SetFontPath("");
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Could not open the font /nonexistent/font.ttf"), 1);
    EXPECT_EQ(f.At(2, 8), kBlack);
}

TEST_F(OverlayTest, ScreenshotToAnUnwritablePathFailsWithOneError) {
    MakeRender(480, 270);
    MakeCamera();
    Capture();
    fs::path dir = TempDir("unwritable");
    std::ofstream(dir / "file") << "a file, not a folder";
    const std::string bad = (dir / "file" / "shot.png").string();
    EXPECT_FALSE(render->SavePNG(bad));
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Could not write the screenshot"), 1);
    int errors = 0;
    for (const qm::LogLine& l : qm::Log::Captured())
        errors += l.level == qm::LogLevel::Error;
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(render->SavePNG(""));
    // The capture is still there for a path that works.
    EXPECT_TRUE(render->SavePNG((dir / "shot.png").string()));
    EXPECT_EQ(ReadBytes(dir / "shot.png").substr(1, 3), "PNG");
}

TEST_F(OverlayTest, SavePngWithoutACaptureDrawsTheFrameNow) {
    MakeRender(480, 270);
    MakeCamera({}, {1, 0, 0, 1});
    world.Frame(1.f / 60.f);
    fs::path dir = TempDir("no_capture");
    ASSERT_TRUE(render->SavePNG((dir / "now.png").string()));
    int w, h;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(render->CaptureRGB(w, h, rgb));
    EXPECT_EQ(w, 480);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 0);
}

namespace {

// A small scene: a tiled ground, the fixture sheet's sprites, a flashing one, a text
// banner. Writes its 1920x1080 screenshot to `png`.
void RenderScene(const fs::path& png) {
    qm::Resources::SetRoots({std::string(QM_TEST_FIXTURES) + "/render"});
    qm::World world;
    qm::RenderSystem* render = world.AdoptSystem(qm::RenderSystem::CreateHeadless(1920, 1080));
    ASSERT_TRUE(render);
    qm::GameObject* camGo = world.CreateObject("Camera");
    camGo->transform().SetPosition({3.3f, 2.1f});
    camGo->AddComponent<qm::Camera>()->backgroundColor = SkyColor();

    const qm::SpriteSheet& sheet = qm::Resources::LoadSpriteSheet("Test/tiny");
    // Ground: the sheet's picture as a tileset of 2x2 "tiles" scaled by the grid.
    std::vector<RGB> px(32 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            px[y * 32 + x] = x < 16 ? ((x + y) % 4 ? RGB{75, 105, 47} : RGB{55, 148, 110}) : RGB{143, 86, 59};
    qm::Sprite tiles = PixelSprite(32, 16, px);
    std::vector<int> ids;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 40; ++c)
            ids.push_back(r == 0 ? 0 : ((c + r) % 5 ? 1 : -1));
    qm::GameObject* ground = world.CreateObject("Ground");
    auto* layer = ground->AddComponent<qm::TileLayerRenderer>();
    layer->SetTiles(40, 6, ids, tiles, 2, 16, {-10, -2});
    layer->sortingLayer = "Back";

    int i = 0;
    for (const char* frame : {"idle", "walk", "tall", "idle"}) {
        qm::GameObject* go = world.CreateObject(frame);
        go->transform().SetPosition({0.5f + 1.5f * i, 0});
        go->transform().SetLocalScale({4, 4, 1});
        auto* r = go->AddComponent<qm::SpriteRenderer>();
        r->SetSprite(sheet.Find(frame));
        r->flipX = i == 1;
        if (i == 3) r->material = qm::SpriteMaterial::Flash;
        ++i;
    }
    render->AddOverlay(0, [](qm::Draw2D& d) {
        d.FillRect({40, 40, 700, 120}, {0, 0, 0, 0.6f});
        d.DrawText("Quillmoor", 64, 56, 48, {251 / 255.f, 242 / 255.f, 54 / 255.f, 1});
        d.DrawText("The moor is wet tonight.", 64, 112, 32, {1, 1, 1, 1});
    });
    render->RequestCapture();
    world.Frame(1.f / 60.f);
    ASSERT_TRUE(render->SavePNG(png.string()));
}

} // namespace

TEST_F(OverlayTest, TwoIdenticalRunsGiveIdenticalPngBytes) {
    fs::path dir = TempDir("determinism");
    RenderScene(dir / "a.png");
    RenderScene(dir / "b.png");
    std::string a = ReadBytes(dir / "a.png"), b = ReadBytes(dir / "b.png");
    ASSERT_GT(a.size(), 1000u);
    EXPECT_TRUE(a == b) << "the two screenshots differ";
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, ""), 0);
    qm::Resources::Clear();
}
