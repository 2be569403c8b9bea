// Sliders under pointers and menu steps, toggles under clicks.
#include "engine/ui/UISlider.h"
#include "engine/ui/UIToggle.h"
#include "tests/engine/ui/UITestKit.h"

namespace {

using qm::PointerPhase;
using qm::Vec2;

// A slider 1000 reference pixels wide at (100,100): screen x 100..1100, y 940..980 (scale 1), with a fill
// stretched over it and a 20-pixel handle.
struct SliderScene : qmtest::UIScene {
    // The value starts at min, so a press at the left end, x 100, changes nothing. UpdateVisuals
    // runs once fill and handle are assigned, which puts both in place without a world frame. The
    // listener then records every later notification in order.
    SliderScene(float min = 0, float max = 1, bool whole = false) {
        canvas = MakeCanvas();
        qm::GameObject* go = MakeBox("slider", canvas->gameObject(), {100, 100}, {1000, 40});
        slider = go->AddComponent<qm::UISlider>();
        slider->minValue = min;
        slider->maxValue = max;
        slider->wholeNumbers = whole;
        slider->SetValueWithoutNotify(min);
        fill = world.CreateObject("fill", &go->transform());
        fill->AddComponent<qm::UIRect>()->SetStretch();
        fill->AddComponent<qm::UIImage>();
        handle = MakeElement("handle", go, {0, 0.5f}, {20, 60});
        handle->AddComponent<qm::UIImage>();
        slider->fill = fill;
        slider->handle = handle;
        slider->UpdateVisuals();
        slider->onValueChanged.Add([this](const float& v) { fired.push_back(v); });
    }
    // A screen point at the track's mid-height, 960. Its x maps to min + (x - 100) / 1000 * (max -
    // min), so 600 is the middle of any range.
    static Vec2 X(float x) { return {x, 960}; }
    qm::Canvas* canvas = nullptr;
    qm::UISlider* slider = nullptr;
    qm::GameObject* fill = nullptr;
    qm::GameObject* handle = nullptr;
    std::vector<float> fired;
};

// One pointer event, with its position in screen pixels. The pointer id lets a case interleave two
// fingers.
struct Drag {
    int pointer;
    PointerPhase phase;
    Vec2 at;
};

TEST(Slider, PointerDragMapsXToTheValue) {
    const PointerPhase D = PointerPhase::Down, M = PointerPhase::Move, U = PointerPhase::Up;
    auto X = SliderScene::X;
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        std::vector<Drag> drags;
        float expected;
        std::vector<float> fired;
    };
    // In the range -20 to 20, x 850 is 0.75 of the way, giving -20 + 30 = 10. With whole numbers
    // from 0 to 10, x 430 gives 3.3 and 440 gives 3.4, both 3, so only the first fires; 460 gives
    // 3.6 and fires 4. Past the right end, 1500 fires 1 and 1900 stays silent because the clamped
    // value is the same.
    const Case cases[] = {
        {"down in the middle", 0, 1, false, {{0, D, X(600)}}, 0.5f, {0.5f}},
        {"drag right to the end",
         0,
         1,
         false,
         {{0, D, X(600)}, {0, M, X(850)}, {0, M, X(1100)}},
         1,
         {0.5f, 0.75f, 1}},
        {"past the right end clamps, once",
         0,
         1,
         false,
         {{0, D, X(1000)}, {0, M, X(1500)}, {0, M, X(1900)}},
         1,
         {0.9f, 1}},
        {"past the left end clamps", 0, 1, false, {{0, D, X(600)}, {0, M, X(0)}}, 0, {0.5f, 0}},
        {"a range of its own", -20, 20, false, {{0, D, X(850)}}, 10, {10}},
        {"no rounding without whole numbers", 0, 10, false, {{0, D, X(430)}}, 3.3f, {3.3f}},
        {"whole numbers",
         0,
         10,
         true,
         {{0, D, X(430)}, {0, M, X(440)}, {0, M, X(460)}, {0, U, X(460)}},
         4,
         {3, 4}},
        {"whole numbers, small moves fire nothing",
         0,
         10,
         true,
         {{0, D, X(405)}, {0, M, X(420)}, {0, M, X(390)}},
         3,
         {3}},
        {"down where the value already is", 0, 1, false, {{0, D, X(100)}, {0, U, X(100)}}, 0, {}},
        {"the pointer keeps driving off the slider",
         0,
         1,
         false,
         {{0, D, X(600)}, {0, M, {850, 100}}},
         0.75f,
         {0.5f, 0.75f}},
        {"after the up, moves do nothing",
         0,
         1,
         false,
         {{0, D, X(600)}, {0, U, X(600)}, {0, M, X(900)}},
         0.5f,
         {0.5f}},
        {"a second pointer does not take over",
         0,
         1,
         false,
         {{0, D, X(600)}, {1, D, X(1000)}, {1, M, X(1100)}, {0, M, X(350)}},
         0.25f,
         {0.5f, 0.25f}},
        {"down outside the slider", 0, 1, false, {{0, D, X(1500)}, {0, M, X(600)}}, 0, {}},
    };
    for (const Case& c : cases) {
        SliderScene s(c.min, c.max, c.whole);
        // No world frame runs between events, so each must take effect inside ProcessPointer
        // itself.
        for (const Drag& d : c.drags)
            s.ui->ProcessPointer({d.pointer, d.at, d.phase});
        EXPECT_NEAR(s.slider->value(), c.expected, 1e-4f) << c.name;
        // The count must match before the lists are compared entry by entry. It also catches extra
        // notifications that leave the final value right.
        ASSERT_EQ(s.fired.size(), c.fired.size()) << c.name;
        for (size_t i = 0; i < c.fired.size(); ++i)
            EXPECT_NEAR(s.fired[i], c.fired[i], 1e-4f) << c.name << " #" << i;
    }
}

TEST(Slider, FillAndHandleFollowTheValue) {
    SliderScene s(0, 10, true);
    s.Down(0, SliderScene::X(350)); // 2.5 rounds to 3 (away from zero)
    ASSERT_FLOAT_EQ(s.slider->value(), 3);
    // The fill follows the rounded value, not the pointer: 3 of 10 is 300 of 1000 pixels, although
    // the press was at 250. No frame has run, so the visuals must move together with the value.
    qmtest::ExpectRect(s.fill->GetComponent<qm::UIRect>()->ScreenRect(), 100, 940, 300, 40, "fill to 30%");
    SDL_FRect h = s.handle->GetComponent<qm::UIRect>()->ScreenRect();
    EXPECT_FLOAT_EQ(h.x + h.w / 2, 400) << "handle centred on the value";
    EXPECT_FLOAT_EQ(h.h, 60) << "the handle keeps its own size";
    s.slider->SetValue(10);
    qmtest::ExpectRect(s.fill->GetComponent<qm::UIRect>()->ScreenRect(), 100, 940, 1000, 40, "full");
}

TEST(Slider, GrabbingTheHandleDragsAndLooksPressed) {
    SliderScene s;
    s.slider->SetValueWithoutNotify(0.5f);
    SDL_FRect h = s.handle->GetComponent<qm::UIRect>()->ScreenRect();
    // The handle is 60 high on a 40-high track, so it sticks out by 10 above it. Five pixels below
    // its top is y 935, while the track starts at 940.
    Vec2 onHandle{h.x + h.w / 2, h.y + 5}; // above the track: only the handle is there
    ASSERT_EQ(s.ui->RaycastTopmost(onHandle), s.handle);
    qm::UIImage* img = s.handle->GetComponent<qm::UIImage>();
    // The press hits the handle, a child object, and must still start a drag on the slider above
    // it. From there x alone sets the value, so 850 gives 0.75 as it would on the track.
    s.Down(0, onHandle);
    EXPECT_TRUE(s.slider->isDragging());
    EXPECT_EQ(img->stateTint, s.slider->pressedTint);
    s.Move(0, {850, onHandle.y});
    EXPECT_FLOAT_EQ(s.slider->value(), 0.75f);
    s.Up(0, {850, onHandle.y});
    EXPECT_FALSE(s.slider->isDragging());
    EXPECT_EQ(img->stateTint, (qm::Color{1, 1, 1, 1}));
    // With a pressed frame, the frame instead of the tint.
    qm::Sprite pressed;
    // Only the rectangle is set and there is no texture, which is enough because nothing is drawn
    // here.
    pressed.rect = {0, 0, 8, 8};
    s.slider->handlePressedSprite = pressed;
    // This press is on the track, away from the handle at 850, yet the handle must still take the
    // pressed look.
    s.Down(0, SliderScene::X(300));
    EXPECT_NE(img->overrideSprite, std::nullopt);
    EXPECT_EQ(img->stateTint, (qm::Color{1, 1, 1, 1}));
    // No up event will arrive for the hidden slider, so hiding it has to end the pressed look at
    // once, without waiting for a frame.
    s.slider->gameObject()->SetActive(false);
    EXPECT_EQ(img->overrideSprite, std::nullopt) << "let go when hidden mid-drag";
}

TEST(Slider, SlideAreaIsWhereThePointerMaps) {
    SliderScene s;
    // The handle moves inside a slide area inset by 100 on each side: screen x 200..1000.
    qm::GameObject* area = s.world.CreateObject("area", &s.slider->transform());
    area->AddComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, 100, 0, 100, 0);
    // Moving the handle under another parent is enough to change the mapping; the slider is told
    // nothing else. The numbers tell the two areas apart: x 400 is 200 / 800 = 0.25 in the slide
    // area but would be 0.3 on the full track, and 150 lies left of the area, so it clamps to 0.
    s.handle->transform().SetParent(&area->transform(), false);
    qmtest::ExpectRect(s.slider->DragArea(), 200, 940, 800, 40, "the slide area");
    s.Down(0, SliderScene::X(400));
    EXPECT_FLOAT_EQ(s.slider->value(), 0.25f);
    s.Move(0, SliderScene::X(150));
    EXPECT_FLOAT_EQ(s.slider->value(), 0);
}

TEST(Slider, MenuStepsMoveByOneStepAndClamp) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float step, start;
        int direction;
        float expected;
        bool changed;
    };
    // A step of 0 stands for the default: a tenth of the 0 to 1 range, or one with whole numbers.
    // A step of 2.4 from 5 ends on 7, since the value must stay whole. In the reversed range, left
    // heads for min, which is 10, so 5 becomes 6.
    const Case cases[] = {
        {"right by a tenth", 0, 1, false, 0, 0.5f, 1, 0.6f, true},
        {"left by a tenth", 0, 1, false, 0, 0.5f, -1, 0.4f, true},
        {"whole numbers step by one", 0, 10, true, 0, 3, 1, 4, true},
        {"own step size", 0, 100, false, 25, 50, -1, 25, true},
        {"whole numbers round the step", 0, 10, true, 2.4f, 5, 1, 7, true},
        {"clamps at the top", 0, 1, false, 0, 0.95f, 1, 1, true},
        {"at the top: no change", 0, 1, false, 0, 1, 1, 1, false},
        {"at the bottom: no change", 0, 10, true, 0, 0, -1, 0, false},
        {"a reversed range: left still goes to min", 10, 0, true, 0, 5, -1, 6, true},
    };
    for (const Case& c : cases) {
        SliderScene s(c.min, c.max, c.whole);
        s.slider->stepSize = c.step;
        s.slider->SetValueWithoutNotify(c.start);
        // Step returns whether the value moved, and the listener must agree: one notification for
        // a change, none when the slider already stands at that end.
        EXPECT_EQ(s.slider->Step(c.direction), c.changed) << c.name;
        EXPECT_NEAR(s.slider->value(), c.expected, 1e-4f) << c.name;
        EXPECT_EQ(s.fired.size(), c.changed ? 1u : 0u) << c.name;
    }
    // Starts at 0 in a range of 0 to 1, where a step right would otherwise have room to move.
    SliderScene off;
    off.slider->interactable = false;
    EXPECT_FALSE(off.slider->StepRight()) << "a disabled slider does not step";
    EXPECT_EQ(off.slider->value(), 0);
}

TEST(Slider, SetValueClampsAndNotifiesOnlyOnChange) {
    SliderScene s(0, 10, true);
    // 42 clamps to 10 and fires, the second 10 is no change, 3.4 rounds to 3 and fires, and 7 goes
    // in silently. That leaves 10 and 3 in the list.
    s.slider->SetValue(42);
    s.slider->SetValue(10);
    s.slider->SetValue(3.4f);
    s.slider->SetValueWithoutNotify(7);
    EXPECT_EQ(s.fired, (std::vector<float>{10, 3}));
    EXPECT_EQ(s.slider->value(), 7);
    // A range that shrinks under the value pulls it in on the next frame, and says so.
    s.slider->maxValue = 5;
    // maxValue is a plain field, so writing it cannot move the value by itself. The world frame is
    // what brings 7 down to 5 and notifies.
    s.world.Frame(1.f / 60);
    EXPECT_EQ(s.slider->value(), 5);
    EXPECT_EQ(s.fired.back(), 5);
    EXPECT_FLOAT_EQ(s.slider->normalizedValue(), 1);
}

TEST(Slider, NotInteractableIgnoresPointers) {
    SliderScene s;
    s.slider->interactable = false;
    s.Down(0, SliderScene::X(600));
    s.Move(0, SliderScene::X(900));
    EXPECT_EQ(s.slider->value(), 0);
    EXPECT_TRUE(s.fired.empty());
    // A disabled slider still claims the pointer, so the same touch is not free for play behind
    // it.
    EXPECT_TRUE(s.ui->IsPointerOnUI(0)) << "the pointer still went down on the UI";
}

// ---------------------------------------------------------------- toggles

struct ToggleScene : qmtest::UIScene {
    // The checkmark is assigned before the state is set, so that setting it to off can hide the
    // mark. It is a child box of 40 by 40 centred in the toggle's 80 by 80. The listener comes
    // last and sees only what the test does.
    ToggleScene() {
        canvas = MakeCanvas();
        qm::GameObject* box = MakeBox("toggle", canvas->gameObject(), {100, 100}, {80, 80});
        toggle = box->AddComponent<qm::UIToggle>();
        check = MakeBox("check", box, {20, 20}, {40, 40});
        toggle->checkmark = check;
        toggle->SetIsOnWithoutNotify(false);
        toggle->onValueChanged.Add([this](const bool& on) { fired.push_back(on); });
    }
    void Click(Vec2 at) {
        Down(0, at);
        Up(0, at);
    }
    // The centre of both boxes: 100 + 80 / 2 = 140 for the toggle and 120 + 40 / 2 = 140 for the
    // mark. A visible mark therefore takes the hit first, and a hidden one lets it reach the
    // toggle's own box.
    static Vec2 On() { return At(140, 140); }
    qm::Canvas* canvas = nullptr;
    qm::UIToggle* toggle = nullptr;
    qm::GameObject* check = nullptr;
    std::vector<bool> fired;
};

TEST(Toggle, ClickFlipsAndFires) {
    ToggleScene t;
    EXPECT_FALSE(t.check->activeSelf()) << "no checkmark while off";
    t.Click(ToggleScene::On());
    EXPECT_TRUE(t.toggle->isOn());
    EXPECT_TRUE(t.check->activeSelf());
    // A click on the checkmark (a child) goes to the toggle as well.
    t.Click(qmtest::UIScene::At(140, 140));
    EXPECT_FALSE(t.toggle->isOn());
    EXPECT_FALSE(t.check->activeSelf());
    EXPECT_EQ(t.fired, (std::vector<bool>{true, false}));
}

// Each case starts with the toggle off and must end with it off and nothing fired. Checking both
// matters, since two flips would also end in off but leave two entries in fired.
TEST(Toggle, WhatDoesNotFlipIt) {
    struct Case {
        const char* name;
        std::function<void(ToggleScene&)> act;
    };
    const Case cases[] = {
        {"down only", [](ToggleScene& t) { t.Down(0, ToggleScene::On()); }},
        {"slid off before the up",
         [](ToggleScene& t) {
             // The press begins on the toggle, but a click also needs the up to land there, and
             // (900, 900) is far outside its box.
             t.Down(0, ToggleScene::On());
             t.Move(0, qmtest::UIScene::At(900, 900));
             t.Up(0, qmtest::UIScene::At(900, 900));
         }},
        {"canceled touch",
         [](ToggleScene& t) {
             t.Down(0, ToggleScene::On());
             t.Cancel(0);
         }},
        {"not interactable",
         [](ToggleScene& t) {
             t.toggle->interactable = false;
             t.Click(ToggleScene::On());
             EXPECT_FALSE(t.toggle->Flip());
         }},
        {"setting the state it has", [](ToggleScene& t) { t.toggle->SetIsOn(false); }},
        {"setting without notice",
         [](ToggleScene& t) {
             // The checkmark must follow a silent change at once, even though no listener is told.
             // The state is then put back to off for the shared checks after the case.
             t.toggle->SetIsOnWithoutNotify(true);
             EXPECT_TRUE(t.check->activeSelf());
             t.toggle->SetIsOnWithoutNotify(false);
         }},
    };
    for (const Case& c : cases) {
        ToggleScene t;
        c.act(t);
        EXPECT_FALSE(t.toggle->isOn()) << c.name;
        EXPECT_TRUE(t.fired.empty()) << c.name;
    }
}

TEST(Toggle, FlipIsTheMenuPress) {
    ToggleScene t;
    // Flip returns true when it changed the state. It works without any pointer and notifies just
    // as a click does, so two calls give on, then off.
    EXPECT_TRUE(t.toggle->Flip());
    EXPECT_TRUE(t.toggle->Flip());
    EXPECT_EQ(t.fired, (std::vector<bool>{true, false}));
}

TEST(Toggle, ListenerMayHideTheToggle) {
    ToggleScene t;
    // Added after the scene's own listener, and it deactivates the toggle while the click is still
    // being handled. The flip must stand, be reported once, and leave no pointer behind after the
    // up.
    t.toggle->onValueChanged.Add([&](const bool&) { t.toggle->gameObject()->SetActive(false); });
    t.Click(ToggleScene::On());
    EXPECT_TRUE(t.toggle->isOn());
    EXPECT_EQ(t.fired.size(), 1u);
    EXPECT_TRUE(t.ui->pointers().empty());
}

} // namespace
