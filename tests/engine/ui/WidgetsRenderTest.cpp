// A menu drawn by the real renderer, headless: one of each widget on a nine-sliced panel. The frame is
// saved as ui_widgets.png in the test binary folder to look at.
#include <cstdlib>

#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UIPanelArt.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UITextField.h"
#include "engine/ui/UIToggle.h"
#include "tests/engine/ui/UITestKit.h"
#include "tests/support/HeadlessRender.h"

namespace {

using qm::GameObject;
using qm::Vec2;
namespace pal = qm::ui_palette;

// Colours are held as whole numbers from 0 to 255 so that a captured pixel can be compared
// exactly. The defaulted operator compares the three channels, and the stream operator below lets
// a failed EXPECT_EQ print both colours.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}
// Rounds each float channel to the nearest byte value, so 0.5 becomes 127.5 and then 128, where a
// plain cast would give 127. Alpha is dropped. CheckSprite paints with this conversion too, so the
// gold counted later has the same bytes as the gold drawn.
Rgb Of(qm::Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// A 7x6 pixel checkmark in gold with an ink outline.
qm::Sprite CheckSprite() {
    // Rows run from top to bottom. '#' is gold, 'o' is ink and '.' stays clear. Each string must
    // hold 7 characters, because the loop below reads 7 from each of the 6 rows.
    const char* rows[] = {
        "......#", //
        ".....#o", //
        "#...#o#", //
        "o#.#o#.", //
        ".o#o#..", //
        "..o#...", //
    };
    // Starting from zero gives the skipped '.' pixels an alpha of 0, so the well behind the mark
    // shows through them.
    std::vector<uint8_t> px(7 * 6 * 4, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
            char ch = rows[y][x];
            if (ch == '.') continue;
            Rgb c = ch == '#' ? Of(pal::kGold) : Of(pal::kInk);
            // Four bytes a pixel, row by row: x 5 on row 1 is pixel 1 * 7 + 5 = 12 and starts at
            // byte 48.
            uint8_t* p = &px[static_cast<size_t>(y * 7 + x) * 4];
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = 255;
        }
    return qm::Sprite::FromTexture(qm::Texture::FromRGBA(7, 6, px.data(), "check"));
}

class WidgetsRender : public testing::Test {
  protected:
    // The renderer goes in at 960x540, the size that the pixel positions in the test are worked
    // out for. The test feeds its own typing and clicks, so the UI system's reading of input on
    // each frame is turned off.
    void SetUp() override {
        render = qmtest::AddHeadlessRender(world, 960, 540);
        ASSERT_NE(render, nullptr);
        ui = &qm::UISystem::Of(world);
        ui->readInputEachFrame = false;
    }
    // Reads one pixel of the captured frame, so CaptureRGB must have filled w, h and rgb first.
    // The index is not checked, so x and y must lie inside the picture. With w at 960, pixel (182,
    // 40) starts at byte (40 * 960 + 182) * 3 = 115746.
    Rgb At(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * w + x) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Counts exact matches, so a pixel blended with its neighbour does not count. The edges are
    // cut down to whole pixels and the right and bottom ones are left out: x 10.5 with width 4
    // covers columns 10 to 13. An empty rectangle gives 0.
    int Count(SDL_FRect r, Rgb c) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                n += At(x, y) == c ? 1 : 0;
        return n;
    }
    // An element placed by its top-left corner inside its parent (reference pixels, y down from the top).
    GameObject* Element(const std::string& name, GameObject* parent, Vec2 topLeft, Vec2 size) {
        GameObject* go = world.CreateObject(name, &parent->transform());
        // Anchor and pivot are both the top-left corner, {0, 1}, since y grows upwards here. That
        // is why the distance down is negated: a top-left of {60, 140} becomes an offset of {60,
        // -140}.
        go->AddComponent<qm::UIRect>()->SetAnchor({0, 1}, size, {topLeft.x, -topLeft.y}, {0, 1});
        return go;
    }
    qm::UIImage* Framed(GameObject* go, qm::Sprite frame) {
        qm::UIImage* img = go->AddComponent<qm::UIImage>();
        qm::UseFrame(*img, std::move(frame));
        return img;
    }
    qm::UIText* Label(GameObject* parent, const std::string& text, qm::Color colour, int size = 40,
                      qm::TextAlignment align = qm::TextAlignment::MiddleLeft, float margin = 20) {
        GameObject* go = world.CreateObject("label", &parent->transform());
        // The text box fills the parent, with the margin on the left and right sides and none
        // above or below. Middle alignment therefore centres on the parent's full height, while
        // the margin holds the text off a frame's border.
        go->AddComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, margin, 0, margin, 0);
        qm::UIText* t = go->AddComponent<qm::UIText>();
        t->text = text;
        t->color = colour;
        t->pixelSize = size;
        t->alignment = align;
        return t;
    }

    // Declared before the pointers and the picture. render and ui are obtained through this world
    // and are not deleted by the fixture.
    qm::World world;
    qm::RenderSystem* render = nullptr;
    qm::UISystem* ui = nullptr;
    // Size and pixels of the last capture, three bytes a pixel. They are empty until CaptureRGB
    // succeeds, and At and Count depend on them.
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
};

TEST_F(WidgetsRender, OneOfEachOnASlicedPanel) {
    qm::Canvas* canvas = world.CreateObject("menu")->AddComponent<qm::Canvas>();
    canvas->FitToScreen(); // 0.5: one art pixel of the frames is 2 screen pixels
    // The panel: 1200x920 reference pixels in the middle -> screen 180..780 x 40..500.
    GameObject* panel = world.CreateObject("panel", &canvas->transform());
    // At a scale of 0.5 the panel is 600x460 on screen. Centred in 960x540, that leaves (960 -
    // 600) / 2 = 180 at the left and (540 - 460) / 2 = 40 at the top.
    panel->AddComponent<qm::UIRect>()->SetAnchor({0.5f, 0.5f}, {1200, 920});
    Framed(panel, qm::MenuPanelSprite());
    GameObject* title = Element("title", panel, {0, 24}, {1200, 96});
    Label(title, "Options", pal::kIce, 64, qm::TextAlignment::MiddleCenter);

    // Each row is inset by 60 on both sides: 60 + 1080 + 60 = 1200. The caption takes the first
    // 400 and the widgets start at 440, so one that is 640 wide ends flush with the row at 1080.
    // Rows are 100 high and start 120 apart, which leaves a gap of 20.
    auto row = [&](const std::string& name, float top) {
        GameObject* r = Element(name, panel, {60, top}, {1080, 100});
        GameObject* l = Element("caption", r, {0, 0}, {400, 100});
        Label(l, name, pal::kIce, 40, qm::TextAlignment::MiddleLeft, 0);
        return r;
    };

    // Volume: a slider of whole numbers 0..10 on a well, at 7.
    GameObject* volume = row("Volume", 140);
    // The 48 high track starts at 26, which puts its middle at 50, the middle of the row.
    GameObject* track = Element("slider", volume, {440, 26}, {640, 48});
    Framed(track, qm::WellSprite());
    auto* slider = track->AddComponent<qm::UISlider>();
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    GameObject* fillArea = world.CreateObject("fill area", &track->transform());
    // An inset of 16 on each side leaves 608x16 of the 640x48 track. At 7 of 10 the fill should be
    // 608 * 0.7 = 425.6 wide, or 212.8 screen pixels.
    fillArea->AddComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, 16, 16, 16, 16);
    GameObject* fill = world.CreateObject("fill", &fillArea->transform());
    fill->AddComponent<qm::UIRect>()->SetStretch();
    fill->AddComponent<qm::UIImage>()->color = pal::kBlue;
    GameObject* slideArea = world.CreateObject("slide area", &track->transform());
    // The inset of 24 is half the handle's width of 48, so a handle centred on either end of this
    // area still lies within the track's width.
    slideArea->AddComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, 24, 0, 24, 0);
    GameObject* handle = world.CreateObject("handle", &slideArea->transform());
    handle->AddComponent<qm::UIRect>()->SetAnchor({0, 0.5f}, {48, 80});
    Framed(handle, qm::ButtonSprite());
    slider->fill = fill;
    slider->handle = handle;
    // The range, the whole-number rule and both moving parts are in place before the value is set.
    slider->SetValue(7);

    // Fullscreen: a toggle, on.
    GameObject* full = row("Fullscreen", 260);
    GameObject* box = Element("toggle", full, {440, 10}, {80, 80});
    Framed(box, qm::WellSprite());
    auto* toggle = box->AddComponent<qm::UIToggle>();
    GameObject* check = world.CreateObject("check", &box->transform());
    // The insets leave 56x48 of the 80x80 box, which is 28x24 on screen. That is exactly four
    // times the 7x6 sprite, so the mark keeps its proportions and each art pixel covers 4x4 screen
    // pixels.
    check->AddComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, 12, 16, 12, 16);
    check->AddComponent<qm::UIImage>()->sprite = CheckSprite();
    toggle->checkmark = check;
    toggle->SetIsOn(true);

    // Name: a focused text field with a caret after the text.
    GameObject* name = row("Name", 380);
    GameObject* fieldBox = Element("field", name, {440, 10}, {640, 80});
    Framed(fieldBox, qm::WellSprite());
    auto* field = fieldBox->AddComponent<qm::UITextField>();
    GameObject* fieldText = world.CreateObject("text", &fieldBox->transform());
    fieldText->AddComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, 24, 0, 24, 0);
    qm::UIText* typed = fieldText->AddComponent<qm::UIText>();
    typed->color = pal::kIce;
    typed->pixelSize = 40;
    typed->alignment = qm::TextAlignment::MiddleLeft;
    field->textObject = fieldText;
    // The name typed below has 6 letters, so the limit does not cut it.
    field->characterLimit = 12;

    // A button at the bottom.
    GameObject* back = Element("back", panel, {60, 780}, {320, 100});
    Framed(back, qm::ButtonSprite());
    auto* backButton = back->AddComponent<qm::UIButton>();
    backButton->pressedSprite = qm::ButtonSprite(true);
    Label(back, "Back", pal::kInk, 48, qm::TextAlignment::MiddleCenter);

    // Quality: a drop-down, opened over what lies below it.
    GameObject* quality = row("Quality", 500);
    GameObject* dropBox = Element("dropdown", quality, {440, 10}, {640, 80});
    Framed(dropBox, qm::ButtonSprite());
    auto* dropdown = dropBox->AddComponent<qm::UIDropdown>();
    dropdown->options = {"Crisp", "Smooth", "Retro"};
    dropdown->caption = Label(dropBox, "", pal::kInk, 40)->gameObject();
    // Values count from 0, so 1 is "Smooth". The options and the caption are set first, so that
    // the index has an entry to refer to and a label to show it.
    dropdown->SetValue(1);
    dropdown->listSprite = qm::MenuPanelSprite();
    dropdown->listBorder = qm::kPanelBorder;
    dropdown->textPixelSize = 40;
    dropdown->itemHeight = 72;
    dropdown->listPadding = 12;

    // Typing goes in through the UI system; then the drop-down is clicked open (which leaves the field).
    field->Focus();
    ui->TypeText("Merlin");
    // ScreenRect is in screen pixels, the same space as the pointer position, so the middle of the
    // box needs no scaling.
    SDL_FRect drop = dropBox->GetComponent<qm::UIRect>()->ScreenRect();
    Vec2 onDrop{drop.x + drop.w / 2, drop.y + drop.h / 2};
    // Down and Up use the same pointer number and the same spot, which together make one click.
    ui->ProcessPointer({0, onDrop, qm::PointerPhase::Down});
    ui->ProcessPointer({0, onDrop, qm::PointerPhase::Up});
    ASSERT_TRUE(dropdown->isOpen());
    EXPECT_FALSE(field->isFocused()) << "the click on the drop-down took the focus";
    field->Focus(); // back, to show its caret in the picture

    // The capture is requested before the frame is drawn and read back after it. A request made
    // after Frame would have no drawn frame to pick up.
    render->RequestCapture();
    world.Frame(1.f / 60);
    ASSERT_TRUE(render->CaptureRGB(w, h, rgb));
    std::string png = std::string(QM_TEST_BINARY_DIR) + "/ui_widgets.png";
    EXPECT_TRUE(render->SavePNG(png)) << png;

    // The panel's frame at its corner is the art's own pixels, 2x2 each: the clipped corner shows the
    // background, then the outline, the highlight and the face.
    SDL_FRect p = panel->GetComponent<qm::UIRect>()->ScreenRect();
    qmtest::ExpectRect(p, 180, 40, 600, 460, "panel");
    const Rgb black{0, 0, 0};
    EXPECT_EQ(At(180, 40), black) << "clipped corner";
    // One art pixel covers 2x2 screen pixels, so (180, 40) and (181, 41) are opposite corners of
    // the same clipped pixel, and the outline begins at x 182.
    EXPECT_EQ(At(181, 41), black);
    EXPECT_EQ(At(182, 40), Of(pal::kInk)) << "outline, 2 pixels thick";
    EXPECT_EQ(At(183, 41), Of(pal::kInk));
    // Row 200 lies in the stretched part of the edge. The bands must stay one art pixel wide
    // there: ink at 180 and 181, highlight at 182 and 183, face from 184. The rows of widgets
    // start 30 screen pixels in, so they do not cover these points.
    EXPECT_EQ(At(180, 200), Of(pal::kInk)) << "down the left edge, far from the corner";
    EXPECT_EQ(At(181, 200), Of(pal::kInk));
    EXPECT_EQ(At(182, 200), Of(pal::kSky));
    EXPECT_EQ(At(184, 200), Of(pal::kNight)) << "the face after one art pixel of highlight";
    // The panel ends before x 780, so the last art pixel is 778 and 779, in ink, and the shadow is
    // the one before it, 776 and 777.
    EXPECT_EQ(At(776, 300), Of(pal::kPlum)) << "shadow down the right edge";
    EXPECT_EQ(At(779, 300), Of(pal::kInk));
    // The widgets show their state.
    SDL_FRect f = fill->GetComponent<qm::UIRect>()->ScreenRect();
    // Asking for 90 percent leaves room for the handle over the fill's right end and for edge
    // pixels that are only partly covered.
    EXPECT_GT(Count(f, Of(pal::kBlue)), static_cast<int>(f.w * f.h * 0.9f)) << "the volume fill";
    SDL_FRect fa = fillArea->GetComponent<qm::UIRect>()->ScreenRect();
    EXPECT_NEAR(f.w, fa.w * 0.7f, 1) << "filled to 7 of 10";
    // The sprite has 11 gold pixels, each drawn 4x4, so about 176 are expected. The floor of 20
    // just proves that the mark is there.
    EXPECT_GT(Count(check->GetComponent<qm::UIRect>()->ScreenRect(), Of(pal::kGold)), 20) << "the checkmark";
    SDL_FRect chosen = qm::PlacementOf(*dropdown->itemObject(1)).ScreenRect();
    // Half is enough, because the row's own text covers part of the background.
    EXPECT_GT(Count(chosen, Of(dropdown->chosenItemColor)), static_cast<int>(chosen.w * chosen.h * 0.5f))
        << "the chosen row of the open list";
    SDL_FRect t = fieldText->GetComponent<qm::UIRect>()->ScreenRect();
    EXPECT_GT(Count(t, Of(pal::kIce)), 50) << "the typed name";
}

} // namespace
