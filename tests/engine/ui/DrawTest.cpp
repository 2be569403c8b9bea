// What a canvas draws, in which order and with which colours, recorded instead of rendered.
#include <algorithm>
#include <cstring>

#include "tests/engine/ui/UITestKit.h"

namespace {

using qm::Color;
using qm::GameObject;
using qmtest::DrawCall;
using qmtest::ExpectRect;
using qmtest::RecordingPainter;

// Records one full draw pass of the canvas. The painter is new on every call, so the list holds
// that pass alone and a test can draw, change the scene and draw again without clearing anything.
// A sprite call keeps only the address of the sprite it was handed, so read it before the scene
// changes.
std::vector<DrawCall> Draw(const qm::Canvas* c) {
    RecordingPainter p;
    c->DrawTo(p);
    return p.calls;
}

void ExpectColor(Color got, Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5f) << what;
}

TEST(CanvasDraw, TreeOrderParentsFirstSiblingsInOrder) {
    qmtest::UIScene s;
    qm::Canvas* canvas = s.MakeCanvas();
    GameObject* panel = s.MakeBox("panel", canvas->gameObject(), {0, 0}, {400, 400});
    GameObject* icon = s.MakeBox("icon", panel, {10, 10}, {16, 16});
    GameObject* label = s.MakeElement("label", panel, {0.5f, 0.5f}, {100, 40});
    label->AddComponent<qm::UIText>()->text = "hi";
    // Created before three of the panel's children but still expected last: a parent's whole
    // subtree comes before the parent's next sibling, whatever the order of creation.
    GameObject* after = s.MakeBox("after", canvas->gameObject(), {500, 0}, {10, 10});
    GameObject* hidden = s.MakeBox("hidden", panel, {0, 0}, {5, 5});
    // Three ways to draw nothing: an inactive object, a disabled image and a colour with zero
    // alpha. If one of them did draw, its call would land between the label and "after" and the
    // count would exceed four.
    hidden->SetActive(false);
    GameObject* off = s.MakeBox("off", panel, {0, 0}, {5, 5});
    off->GetComponent<qm::UIImage>()->SetEnabled(false);
    GameObject* clear = s.MakeBox("clear", panel, {0, 0}, {5, 5});
    clear->GetComponent<qm::UIImage>()->color.a = 0;
    panel->GetComponent<qm::UIImage>()->color = {1, 0, 0, 1};

    std::vector<DrawCall> calls = Draw(canvas);
    // Has to be an ASSERT: the lines below index the list, so a short one must end the test here.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, DrawCall::Fill);
    // Screen y runs down from the top of the 1080 px screen, so a box's top edge is 1080 - (bottom
    // + height): the panel gives 1080 - 400 = 680, the icon 1080 - (10 + 16) = 1054.
    ExpectRect(calls[0].rect, 0, 680, 400, 400, "panel");
    ExpectColor(calls[0].color, {1, 0, 0, 1}, "panel");
    ExpectRect(calls[1].rect, 10, 1054, 16, 16, "icon");
    EXPECT_EQ(calls[2].kind, DrawCall::Text);
    EXPECT_EQ(calls[2].text, "hi");
    ExpectRect(calls[3].rect, 500, 1070, 10, 10, "after");
    (void)icon;
    (void)after;

    // Hiding the panel hides everything under it.
    panel->SetActive(false);
    // Only "after" is left, since it hangs from the canvas and not from the panel.
    EXPECT_EQ(Draw(canvas).size(), 1u);
}

TEST(CanvasDraw, GroupAlphaMultipliesDownTheTree) {
    qmtest::UIScene s;
    qm::Canvas* canvas = s.MakeCanvas();
    GameObject* panel = s.MakeBox("panel", canvas->gameObject(), {0, 0}, {400, 400});
    GameObject* icon = s.MakeBox("icon", panel, {10, 10}, {16, 16});
    GameObject* outside = s.MakeBox("outside", canvas->gameObject(), {500, 0}, {10, 10});
    panel->AddComponent<qm::CanvasGroup>()->alpha = 0.5f;
    icon->AddComponent<qm::CanvasGroup>()->alpha = 0.5f;
    icon->GetComponent<qm::UIImage>()->color = {0.2f, 0.4f, 0.6f, 0.8f};
    // Added last although it is the outermost group. The factors now are 0.5 for "outside", 0.5 x
    // 0.5 = 0.25 for the panel and 0.5 x 0.5 x 0.5 = 0.125 for the icon, whose own alpha of 0.8
    // then gives 0.1.
    canvas->gameObject()->AddComponent<qm::CanvasGroup>()->alpha = 0.5f;

    std::vector<DrawCall> calls = Draw(canvas);
    ASSERT_EQ(calls.size(), 3u);
    ExpectColor(calls[0].color, {1, 1, 1, 0.25f}, "panel: canvas x panel");
    ExpectColor(calls[1].color, {0.2f, 0.4f, 0.6f, 0.8f * 0.125f}, "icon: colour keeps its rgb");
    ExpectColor(calls[2].color, {1, 1, 1, 0.5f}, "outside: only the canvas group");
    (void)outside;

    // A fully transparent group draws nothing at all.
    panel->GetComponent<qm::CanvasGroup>()->alpha = 0;
    // The icon goes with the panel because its product of alphas is zero too, even though its own
    // group still says 0.5.
    EXPECT_EQ(Draw(canvas).size(), 1u);
}

TEST(CanvasDraw, PressedButtonDrawsDarker) {
    qmtest::Pad p;
    // Channels that differ show that the pressed tint multiplies: 1 becomes 0.7 and 0.5 becomes
    // 0.35, while the alpha of 0.6 stays as set.
    p.a->targetImage()->color = {1, 0.5f, 1, 0.6f};
    p.Down(0, p.Where('A'));
    // No world frame runs between the press and this draw, so the tint has to show straight away.
    std::vector<DrawCall> calls = Draw(p.canvas);
    ASSERT_EQ(calls.size(), 2u);
    ExpectColor(calls[0].color, {0.7f, 0.35f, 0.7f, 0.6f}, "pressed A");
    ExpectColor(calls[1].color, {1, 1, 1, 1}, "B untouched");
}

TEST(CanvasDraw, SpritesStretchKeepAspectAndMirror) {
    qmtest::UIScene s;
    qm::Canvas* canvas = s.MakeCanvas();
    qm::Sprite wide;
    // Twice as wide as high, so keeping the aspect in a 200x200 element gives 200x100 and leaves
    // 100 px of free height. The pivot's y shares that out: 0 puts the top edge at 880, 0.5 at 830
    // and 1 at 780.
    wide.rect = {0, 0, 32, 16};
    struct Case {
        const char* what;
        bool preserveAspect;
        qm::Vec2 pivot;
        float scaleX;
        SDL_FRect expected;
        bool flipX;
    };
    // The element is 200x200 with its bottom-left corner at (100, 100): screen x 100..300, y 780..980.
    const Case cases[] = {
        {"stretched", false, {0, 0}, 1, {100, 780, 200, 200}, false},
        {"aspect kept, bottom-left pivot: at the bottom", true, {0, 0}, 1, {100, 880, 200, 100}, false},
        {"aspect kept, centre pivot: centred", true, {0.5f, 0.5f}, 1, {100, 830, 200, 100}, false},
        {"aspect kept, top pivot: at the top", true, {0.5f, 1}, 1, {100, 780, 200, 100}, false},
        {"mirrored by a negative scale", false, {0.5f, 0.5f}, -1, {100, 780, 200, 200}, true},
    };
    for (const Case& c : cases) {
        GameObject* go = s.world.CreateObject(c.what, &canvas->transform());
        qm::UIRect* r = go->AddComponent<qm::UIRect>();
        // The position moves along with the pivot so that the element covers the same square in
        // every case. With a centre pivot it is 100 + 200 x 0.5 = 200, and half the size back from
        // there is 100 again. The mirrored case needs that centre pivot: scaled by -1 around its
        // left edge, the element would land beside the square.
        r->SetAnchor({0, 0}, {200, 200}, {100 + 200 * c.pivot.x, 100 + 200 * c.pivot.y}, c.pivot);
        go->transform().SetLocalScale({c.scaleX, 1, 1});
        qm::UIImage* img = go->AddComponent<qm::UIImage>();
        img->sprite = wide;
        img->preserveAspect = c.preserveAspect;
        std::vector<DrawCall> calls = Draw(canvas);
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].kind, DrawCall::Sprite) << c.what;
        EXPECT_EQ(calls[0].sprite->rect.w, 32) << c.what;
        ExpectRect(calls[0].rect, c.expected.x, c.expected.y, c.expected.w, c.expected.h, c.what);
        EXPECT_EQ(calls[0].flipX, c.flipX) << c.what;
        s.world.Destroy(go);
        // Destruction takes effect at the end of a frame. Without this step the next case would
        // also record this element and fail its count of one.
        s.world.Frame(1.f / 60);
    }
}

TEST(CanvasDraw, TextAlignsInsideItsRect) {
    // The recording painter's font: each character px/2 wide, px high. Text lines are whole pixels.
    struct Case {
        qm::TextAlignment align;
        const char* text;
        std::vector<qm::Vec2> lineCorners; // screen top-left of each line
    };
    // The element: screen x 100..300, y 780..880 (200x100); "abcd" at 20 px is 40x20.
    using A = qm::TextAlignment;
    // Free space is 200 - 40 = 160 px across and 100 - 20 = 80 px down for "abcd", so centring
    // adds 80 to x and 40 to y, and right or lower alignment adds all of it. Lines are aligned one
    // by one: "ab" is 20 px wide and starts at 190 when centred, "cdef" at 180.
    const Case cases[] = {
        {A::UpperLeft, "abcd", {{100, 780}}},
        {A::UpperCenter, "abcd", {{180, 780}}},
        {A::UpperRight, "abcd", {{260, 780}}},
        {A::MiddleLeft, "abcd", {{100, 820}}},
        {A::MiddleCenter, "abcd", {{180, 820}}},
        {A::LowerRight, "abcd", {{260, 860}}},
        {A::LowerLeft, "abcd", {{100, 860}}},
        // Two lines 25 px apart (1.25 x 20); block 45 high, centred: starts at 780 + 27.5.
        {A::MiddleCenter, "ab\ncdef", {{190, 808}, {180, 833}}},
        {A::UpperRight, "ab\n\ncdef", {{280, 780}, {260, 830}}}, // an empty line keeps its room
    };
    for (const Case& c : cases) {
        qmtest::UIScene s;
        qm::Canvas* canvas = s.MakeCanvas();
        GameObject* go = s.MakeElement("t", canvas->gameObject(), {0, 0}, {200, 100}, {100, 200}, {0, 0});
        qm::UIText* t = go->AddComponent<qm::UIText>();
        t->text = c.text;
        t->pixelSize = 20;
        t->alignment = c.align;
        t->color = {0.9f, 0.9f, 0.1f, 1};
        std::vector<DrawCall> calls = Draw(canvas);
        // One call per line that has characters. The blank line in the last case records none, yet
        // it pushes "cdef" down by two steps of 25 px, from 780 to 830.
        ASSERT_EQ(calls.size(), c.lineCorners.size()) << c.text;
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_FLOAT_EQ(calls[i].rect.x, c.lineCorners[i].x) << c.text << " line " << i;
            EXPECT_FLOAT_EQ(calls[i].rect.y, c.lineCorners[i].y) << c.text << " line " << i;
            EXPECT_EQ(calls[i].pixelSize, 20);
        }
    }
}

TEST(CanvasDraw, WrappedTextBreaksBetweenWordsToFitItsBox) {
    // 20 px text: 10 px a character; the box is 200 wide, so 20 characters to a line.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // "Are you sure you" is 16 characters and " want" would make 21, so the line breaks there;
    // exactly 20 still fits. A word longer than the box stays whole on a line of its own, and a
    // run of spaces between words becomes one.
    const Case cases[] = {
        {"short words", {"short words"}},
        {"Are you sure you want to quit the game?", {"Are you sure you", "want to quit the", "game?"}},
        {"exactly twenty chars", {"exactly twenty chars"}},
        {"a verylongwordthatcannotfit here", {"a", "verylongwordthatcannotfit", "here"}},
        {"one\ntwo  spaced", {"one", "two spaced"}},
        {"ends\n\nafter a blank", {"ends", "", "after a blank"}},
    };
    for (const Case& c : cases) {
        qmtest::UIScene s;
        qm::Canvas* canvas = s.MakeCanvas();
        GameObject* go = s.MakeElement("t", canvas->gameObject(), {0, 0}, {200, 100}, {100, 200}, {0, 0});
        qm::UIText* t = go->AddComponent<qm::UIText>();
        t->text = c.text;
        t->pixelSize = 20;
        t->wordWrap = true;
        RecordingPainter p;
        // Asks for the lines directly instead of drawing, so blank ones can be checked as well.
        EXPECT_EQ(t->Lines(p, 20, 200), c.lines) << c.text;
        t->wordWrap = false;
        // The same width is passed but must have no effect now: the line count is the number of
        // newlines plus one, which makes 3 for "ends\n\nafter a blank".
        EXPECT_EQ(t->Lines(p, 20, 200).size(),
                  static_cast<size_t>(std::count(c.text, c.text + strlen(c.text), '\n') + 1))
            << "without wrapping only new lines break: " << c.text;
    }
}

TEST(CanvasDraw, TextSizeFollowsScaleFactorAndScale) {
    qmtest::UIScene s;
    s.ui->SetScreenSize({960, 540});
    qm::Canvas* canvas = s.MakeCanvas();
    canvas->scaleFactor = 0.5f;
    GameObject* go = s.MakeElement("t", canvas->gameObject(), {0.5f, 0.5f}, {400, 100});
    qm::UIText* t = go->AddComponent<qm::UIText>();
    t->text = "score";
    t->pixelSize = 32;
    // 32 x the canvas factor of 0.5 = 16. The object's own scale multiplies in as well, so a scale
    // of 3 gives 48 below.
    EXPECT_EQ(t->ScreenPixelSize(go->GetComponent<qm::UIRect>()->Placement()), 16);
    go->transform().SetLocalScale({3, 3, 1});
    EXPECT_EQ(Draw(canvas).at(0).pixelSize, 48);
    t->pixelSize = 1;
    // 1 x 0.5 x 0.1 is 0.05 px, which would round to nothing without the lower limit.
    go->transform().SetLocalScale({0.1f, 0.1f, 1});
    EXPECT_EQ(Draw(canvas).at(0).pixelSize, 1) << "never below one pixel";
}

} // namespace
