// Canvases drawn by the real renderer, headless: a captured frame with images and a text.
#include <cstdlib>

#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "tests/engine/ui/UITestKit.h"
#include "tests/support/HeadlessRender.h"

namespace {

using qm::Color;
using qm::GameObject;

// Draws canvases with a headless software renderer, reads the frame back as RGB bytes and checks
// chosen pixels. SetUp puts the renderer into the world; a test then builds canvases and calls
// Capture, which runs one frame, and At and CountOther read that copy, so later changes show only
// after another Capture. Pixels count down from the top left, while boxes are placed upwards from
// the canvas's bottom left. The last test builds its own world, because its canvas must exist
// before the renderer does.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
// GoogleTest uses this to print a colour in a failed check instead of its raw bytes.
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A world drawn headless into a 960x540 screen.
class CanvasRender : public testing::Test {
  protected:
    void SetUp() override {
        render = qmtest::AddHeadlessRender(world, 960, 540);
        ASSERT_NE(render, nullptr);
        ui = &qm::UISystem::Of(world);
        ui->readInputEachFrame = false;
    }
    void Capture() {
        render->RequestCapture();
        world.Frame(1.f / 60);
        ASSERT_TRUE(render->CaptureRGB(w, h, rgb));
    }
    Rgb At(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * w + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels of a screen rectangle that are not the given colour.
    int CountOther(SDL_Rect r, Rgb c) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                n += At(x, y) == c ? 0 : 1;
        return n;
    }
    GameObject* Box(qm::Canvas* c, const std::string& name, qm::Vec2 bottomLeft, qm::Vec2 size, Color color) {
        GameObject* go = world.CreateObject(name, &c->transform());
        go->AddComponent<qm::UIRect>()->SetAnchor({0, 0}, size, bottomLeft, {0, 0});
        go->AddComponent<qm::UIImage>()->color = color;
        return go;
    }

    qm::World world;
    qm::RenderSystem* render = nullptr;
    qm::UISystem* ui = nullptr;
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
};

// A 16x16 round touch button: a dark outline, a light face (and a darker face for the pressed frame).
qm::Sprite ButtonSprite(bool pressed) {
    std::vector<uint8_t> px(16 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            float dx = static_cast<float>(x) - 7.5f, dy = static_cast<float>(y) - 7.5f;
            float d = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &px[static_cast<size_t>(y * 16 + x) * 4];
            // Skipped pixels keep the zeros of the buffer and stay transparent. Measured from the
            // centre at 7.5, the corner pixel is 10.6 away and empty, (7, 0) at 7.52 and (7, 1) at
            // 6.52 are outline, and (7, 2) at 5.52 is face.
            if (d > 7.8f) continue;
            bool edge = d > 6.4f;
            // #222034 outline; face #5fcde4, pressed #306082
            p[0] = edge ? 0x22 : (pressed ? 0x30 : 0x5f);
            p[1] = edge ? 0x20 : (pressed ? 0x60 : 0xcd);
            p[2] = edge ? 0x34 : (pressed ? 0x82 : 0xe4);
            p[3] = 255;
        }
    return qm::Sprite::FromTexture(qm::Texture::FromRGBA(16, 16, px.data(), pressed ? "pressed" : "button"));
}

TEST_F(CanvasRender, CapturedFrameShowsImagesAndText) {
    EXPECT_EQ(ui->screenSize(), (qm::Vec2{960, 540})) << "the canvas covers the renderer's screen";
    GameObject* go = world.CreateObject("hud");
    qm::Canvas* canvas = go->AddComponent<qm::Canvas>();
    canvas->FitToScreen();
    ASSERT_FLOAT_EQ(canvas->scaleFactor, 0.5f);

    // A panel (#3f3f74) at the bottom left: reference 600x300 at (40,40) -> screen x 20..320, y 370..520.
    GameObject* panel =
        Box(canvas, "panel", {40, 40}, {600, 300}, {0x3f / 255.f, 0x3f / 255.f, 0x74 / 255.f, 1});
    GameObject* label = world.CreateObject("label", &panel->transform());
    label->AddComponent<qm::UIRect>()->SetStretch();
    qm::UIText* text = label->AddComponent<qm::UIText>();
    text->text = "Quillmoor";
    text->pixelSize = 64;
    text->alignment = qm::TextAlignment::MiddleCenter;
    text->color = {1, 1, 1, 1};
    // A button picture at the top right: reference 256x256, 32 from the corner -> screen x 800..928,
    // y 16..144.
    GameObject* button = world.CreateObject("button", &canvas->transform());
    button->AddComponent<qm::UIRect>()->SetAnchor({1, 1}, {256, 256}, {-32, -32}, {1, 1});
    qm::UIImage* img = button->AddComponent<qm::UIImage>();
    img->sprite = ButtonSprite(false);
    qm::UIButton* btn = button->AddComponent<qm::UIButton>();
    btn->pressedSprite = ButtonSprite(true);
    // A second button, held down: it shows its pressed frame.
    GameObject* held = world.CreateObject("held", &canvas->transform());
    held->AddComponent<qm::UIRect>()->SetAnchor({1, 1}, {256, 256}, {-320, -32}, {1, 1});
    held->AddComponent<qm::UIImage>()->sprite = ButtonSprite(false);
    held->AddComponent<qm::UIButton>()->pressedSprite = ButtonSprite(true);
    // The held button ends 320 * 0.5 = 160 pixels from the right, so it spans x 672..800 and this
    // point is on it. The press comes before Capture and is not released, so the frame shows the
    // pressed sprite.
    ui->ProcessPointer({0, {720, 80}, qm::PointerPhase::Down});

    Capture();
    ASSERT_EQ(w, 960);
    ASSERT_EQ(h, 540);
    std::string png = std::string(QM_TEST_BINARY_DIR) + "/ui_canvas.png";
    EXPECT_TRUE(render->SavePNG(png)) << png;

    const Rgb panelColour{0x3f, 0x3f, 0x74}, black{0, 0, 0};
    EXPECT_EQ(At(25, 375), panelColour);
    EXPECT_EQ(At(315, 515), panelColour);
    EXPECT_EQ(At(19, 400), black) << "left of the panel";
    EXPECT_EQ(At(100, 521), black) << "below the panel";
    // The text is white pixels in the panel's middle band, none near its edges.
    int white = 0;
    for (int y = 370; y < 520; ++y)
        for (int x = 20; x < 320; ++x)
            white += At(x, y) == Rgb{255, 255, 255} ? 1 : 0;
    EXPECT_GT(white, 200);
    // The two 40-pixel bands leave y 410..479 for the text, so a label that is too tall or well
    // off centre fails here.
    EXPECT_EQ(CountOther({20, 370, 300, 40}, panelColour), 0) << "top band of the panel is clear";
    EXPECT_EQ(CountOther({20, 480, 300, 40}, panelColour), 0) << "bottom band of the panel is clear";
    // The button is scaled 8x with square pixels: its centre is the face colour, its corner empty.
    EXPECT_EQ(At(864, 80), (Rgb{0x5f, 0xcd, 0xe4}));
    EXPECT_EQ(At(801, 17), black);
    // 128 pixels for 16 texels make 8 each. The right edge is at 960 - 16 = 944 and the left at
    // 816, so this point is texel (6, 0), 7.65 from the centre and in the outline.
    EXPECT_EQ(At(864, 18), (Rgb{0x22, 0x20, 0x34})) << "outline at the top";
    EXPECT_EQ(At(720, 80), (Rgb{0x30, 0x60, 0x82})) << "held button shows its pressed frame";
}

TEST_F(CanvasRender, SortingOrderAndGroupAlphaOnScreen) {
    qm::Canvas* low = world.CreateObject("low")->AddComponent<qm::Canvas>();
    qm::Canvas* high = world.CreateObject("high")->AddComponent<qm::Canvas>();
    low->sortingOrder = 0;
    high->sortingOrder = 1;
    Box(low, "red", {0, 0}, {400, 400}, {1, 0, 0, 1});
    Box(high, "green", {200, 0}, {400, 400}, {0, 1, 0, 1});
    GameObject* faded = Box(low, "faded", {800, 0}, {100, 100}, {1, 1, 1, 1});
    faded->AddComponent<qm::CanvasGroup>()->alpha = 0.5f;

    Capture();
    // Red covers x 0..400 and green 200..600, so 100 is red alone and 300 is in the overlap, where
    // the sorting order decides.
    EXPECT_EQ(At(100, 500), (Rgb{255, 0, 0}));
    EXPECT_EQ(At(300, 500), (Rgb{0, 255, 0})) << "the higher canvas covers the lower";
    Rgb grey = At(850, 500);
    // Half-transparent white over black is 255 * 0.5 = 127.5; the tolerance of 2 allows for
    // rounding in the blend.
    EXPECT_NEAR(grey.r, 128, 2);
    EXPECT_EQ(grey.r, grey.g);

    // Swapping the orders swaps which one is on top (and what the raycast hits first).
    low->sortingOrder = 2;
    Capture();
    EXPECT_EQ(At(300, 500), (Rgb{255, 0, 0}));
    EXPECT_EQ(ui->RaycastTopmost({300, 500})->name(), "red");

    // A disabled canvas is not drawn.
    low->SetEnabled(false);
    Capture();
    EXPECT_EQ(At(100, 500), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(300, 500), (Rgb{0, 255, 0}));
}

TEST_F(CanvasRender, DestroyedCanvasLeavesTheScreen) {
    qm::Canvas* c = world.CreateObject("c")->AddComponent<qm::Canvas>();
    Box(c, "white", {0, 0}, {400, 400}, {1, 1, 1, 1});
    Capture();
    EXPECT_EQ(At(100, 500), (Rgb{255, 255, 255}));
    world.Destroy(c->gameObject());
    // Gives the destruction a frame to finish before the captured one. The pointer c must not be
    // used after Destroy.
    world.Frame(1.f / 60);
    Capture();
    EXPECT_EQ(At(100, 500), (Rgb{0, 0, 0}));
}

TEST(CanvasRenderLate, CanvasMadeBeforeTheRendererIsDrawn) {
    qmtest::UseHeadlessSdl();
    qm::World world;
    qm::Canvas* c = world.CreateObject("c")->AddComponent<qm::Canvas>();
    GameObject* box = world.CreateObject("box", &c->transform());
    box->AddComponent<qm::UIRect>()->SetStretch();
    box->AddComponent<qm::UIImage>()->color = {0, 0, 1, 1};
    world.Frame(1.f / 60);
    std::string error;
    auto rs = qm::RenderSystem::CreateHeadless(320, 180, &error);
    ASSERT_NE(rs, nullptr) << error;
    qm::RenderSystem* render = world.AdoptSystem(std::move(rs));
    render->RequestCapture();
    world.Frame(1.f / 60);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(render->CaptureRGB(w, h, rgb));
    ASSERT_EQ(w, 320);
    EXPECT_EQ(rgb[(90 * 320 + 160) * 3 + 2], 255) << "the stretched box fills the new screen";
    EXPECT_EQ(rgb[(179 * 320 + 319) * 3 + 2], 255);
}

} // namespace
