// Buttons under pointers: down, up and click sequences, pressed looks, interactability, several pointers.
#include <functional>

#include "tests/engine/ui/UITestKit.h"

namespace {

using qm::PointerPhase;
using qm::UIButton;
using qm::Vec2;

// Feeds pointer events to a pad with two buttons, A and B, and checks the logged down, up and
// click callbacks in order, along with the buttons' state and look. Events go straight to the UI
// system and act without a frame; a world frame is run only where a button has to notice a change
// made to it. A press belongs to the button and pointer id it began with, so held, pressed and
// clicked are separate things. Tests and table rows build their own Pad, so no press carries over.
struct Step {
    int pointer;
    PointerPhase phase;
    char place; // 'A', 'a', 'B' or '-' for empty screen
};
constexpr int kMouse = qm::kMousePointerId;

struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

const PointerPhase D = PointerPhase::Down, M = PointerPhase::Move, U = PointerPhase::Up,
                   C = PointerPhase::Cancel;

// The button found at down keeps the pointer until up or cancel. Either one gives an up, but a
// click follows only when the pointer is released over that same button: sliding from A to B gives
// A.up and nothing for B, while sliding off and back onto A still clicks.
TEST(Button, PointerSequences) {
    const SequenceCase cases[] = {
        {"tap", {{0, D, 'A'}, {0, U, 'A'}}, {"A.down", "A.up", "A.click"}},
        {"mouse click", {{kMouse, D, 'A'}, {kMouse, U, 'a'}}, {"A.down", "A.up", "A.click"}},
        {"slide within the button", {{0, D, 'A'}, {0, M, 'a'}, {0, U, 'a'}}, {"A.down", "A.up", "A.click"}},
        {"slide off, let go elsewhere", {{0, D, 'A'}, {0, M, '-'}, {0, U, '-'}}, {"A.down", "A.up"}},
        {"slide off and back",
         {{0, D, 'A'}, {0, M, '-'}, {0, M, 'A'}, {0, U, 'A'}},
         {"A.down", "A.up", "A.click"}},
        {"let go over the other button", {{0, D, 'A'}, {0, M, 'B'}, {0, U, 'B'}}, {"A.down", "A.up"}},
        {"down elsewhere, slide onto it", {{0, D, '-'}, {0, M, 'A'}, {0, U, 'A'}}, {}},
        {"touch canceled", {{0, D, 'A'}, {0, C, 'A'}}, {"A.down", "A.up"}},
        {"up that never went down", {{0, U, 'A'}, {0, M, 'A'}, {0, C, 'A'}}, {}},
        {"down again without an up",
         {{0, D, 'A'}, {0, D, 'B'}, {0, U, 'B'}},
         {"A.down", "A.up", "B.down", "B.up", "B.click"}},
        {"two fingers on two buttons",
         {{0, D, 'A'}, {1, D, 'B'}, {0, U, 'A'}, {1, U, 'B'}},
         {"A.down", "B.down", "A.up", "A.click", "B.up", "B.click"}},
        {"two fingers, released in the other order",
         {{0, D, 'A'}, {1, D, 'B'}, {1, U, 'B'}, {0, M, '-'}, {0, U, '-'}},
         {"A.down", "B.down", "B.up", "B.click", "A.up"}},
        {"two fingers on one button",
         {{0, D, 'A'}, {1, D, 'a'}, {0, U, '-'}, {1, U, 'a'}},
         {"A.down", "A.down", "A.up", "A.up", "A.click"}},
        {"mouse and finger together",
         {{kMouse, D, 'A'}, {3, D, 'B'}, {kMouse, U, 'A'}, {3, C, 'B'}},
         {"A.down", "B.down", "A.up", "A.click", "B.up"}},
        {"finger ids do not mix: another finger's up does not release",
         {{0, D, 'A'}, {1, U, 'A'}, {0, U, 'A'}},
         {"A.down", "A.up", "A.click"}},
    };
    // In the row with a second down and no up, that down first ends the hold on A without a click,
    // then starts one on B. With two fingers on A, each hold has its own down and up, and only
    // finger 1, released over the button, clicks.
    for (const SequenceCase& c : cases) {
        qmtest::Pad pad;
        for (const Step& s : c.steps)
            pad.ui->ProcessPointer({s.pointer, pad.Where(s.place), s.phase});
        EXPECT_EQ(pad.log, c.expected) << c.name;
        EXPECT_FALSE(pad.a->isHeld()) << c.name;
        EXPECT_FALSE(pad.b->isHeld()) << c.name;
        // Each row lifts or cancels the pointers it put down, so an entry left here would be one
        // the system failed to forget.
        EXPECT_TRUE(pad.ui->pointers().empty()) << c.name;
    }
}

TEST(Button, PressedStateFollowsThePointer) {
    qmtest::Pad p;
    qm::UIImage* img = p.a->targetImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(p.a->selectionState(), qm::SelectionState::Normal);

    p.Down(0, p.Where('A'));
    EXPECT_TRUE(p.a->isPressed());
    EXPECT_TRUE(p.a->IsHeldBy(0));
    EXPECT_EQ(img->stateTint, p.a->pressedTint) << "no pressed sprite: darkened";
    EXPECT_EQ(p.a->currentPointer().pointerId, 0);

    p.Move(0, p.Where('-'));
    // isHeld() lasts from down to up; isPressed() also needs the pointer over the button, and the
    // tint follows isPressed().
    EXPECT_FALSE(p.a->isPressed()) << "held, but not over it";
    EXPECT_TRUE(p.a->isHeld());
    EXPECT_EQ(img->stateTint, (qm::Color{1, 1, 1, 1}));

    p.Move(0, p.Where('A'));
    EXPECT_TRUE(p.a->isPressed());
    p.Up(0, p.Where('A'));
    EXPECT_FALSE(p.a->isPressed());
    EXPECT_EQ(img->stateTint, (qm::Color{1, 1, 1, 1}));
    EXPECT_EQ(img->color, (qm::Color{1, 1, 1, 1})) << "the game's own colour is never touched";
}

TEST(Button, PressedSpriteIsSwappedInAndOut) {
    qmtest::Pad p;
    qm::UIImage* img = p.a->targetImage();
    qm::Sprite normal, pressed;
    // The two sprites differ only in rect.x, 0 against 16, so that number tells which one is
    // showing.
    normal.rect = {0, 0, 16, 16};
    pressed.rect = {16, 0, 16, 16};
    img->sprite = normal;
    p.a->pressedSprite = pressed;

    p.Down(0, p.Where('A'));
    ASSERT_NE(img->activeSprite(), nullptr);
    EXPECT_EQ(img->activeSprite()->rect.x, 16);
    EXPECT_EQ(img->stateTint, (qm::Color{1, 1, 1, 1})) << "a pressed frame is not also darkened";
    p.Up(0, p.Where('A'));
    EXPECT_EQ(img->activeSprite()->rect.x, 0);
}

TEST(Button, LookGoesOnTheTargetObject) {
    qmtest::Pad p;
    // A button whose picture is a child (the touch area larger than the picture).
    qm::GameObject* picture = p.MakeBox("picture", p.a->gameObject(), {50, 50}, {100, 100});
    // From here targetImage() leads to the child's image, so the tint must land there and leave
    // the button's own image white.
    p.a->target = picture;
    p.a->targetImage()->color = {1, 1, 1, 1};
    p.Down(0, p.Where('A'));
    EXPECT_EQ(picture->GetComponent<qm::UIImage>()->stateTint, p.a->pressedTint);
    EXPECT_EQ(p.a->gameObject()->GetComponent<qm::UIImage>()->stateTint, (qm::Color{1, 1, 1, 1}));
}

TEST(Button, PointerOnAChildGoesToTheButton) {
    qmtest::Pad p;
    qm::GameObject* icon = p.MakeBox("icon", p.a->gameObject(), {50, 50}, {100, 100});
    // The raycast returns the topmost object hit, here the child, and SelectableFor then finds the
    // button above it in the hierarchy. Without that second step an icon would swallow its
    // button's taps.
    EXPECT_EQ(p.ui->RaycastTopmost(p.Where('A')), icon);
    EXPECT_EQ(qm::UISystem::SelectableFor(icon), p.a);
    p.Down(0, p.Where('A'));
    p.Up(0, p.Where('A'));
    EXPECT_EQ(p.log, (std::vector<std::string>{"A.down", "A.up", "A.click"}));
}

TEST(Button, WhatStopsAButton) {
    struct Case {
        const char* what;
        // Runs after the pad is built and before the tap, with no frame between, so the change has
        // to count at the very next pointer down.
        std::function<void(qmtest::Pad&)> change;
        std::vector<std::string> expected; // after a tap on A
        // Kept apart from the callbacks: a dead button's image or a covering panel still counts as
        // UI although nothing is logged. The inactive row takes the image away too, which leaves
        // the pointer on nothing.
        bool onUI;                         // the tap counted as on the UI
    };
    const Case cases[] = {
        {"nothing", [](qmtest::Pad&) {}, {"A.down", "A.up", "A.click"}, true},
        {"not interactable", [](qmtest::Pad& p) { p.a->interactable = false; }, {}, true},
        {"disabled",
         [](qmtest::Pad& p) { p.a->SetEnabled(false); },
         {},
         true}, // its image still takes the tap
        {"inactive", [](qmtest::Pad& p) { p.a->gameObject()->SetActive(false); }, {}, false},
        {"group not interactable",
         [](qmtest::Pad& p) {
             p.canvas->gameObject()->AddComponent<qm::CanvasGroup>()->interactable = false;
         },
         {},
         true},
        {"covered by a panel",
         [](qmtest::Pad& p) {
             // Added after the buttons under the same canvas, the panel lies over them and stops
             // the raycast though it has no button itself.
             p.MakeBox("panel", p.canvas->gameObject(), {0, 0}, {1920, 1080});
         },
         {},
         true},
        {"covered by a panel that lets raycasts through",
         [](qmtest::Pad& p) {
             qm::GameObject* panel = p.MakeBox("panel", p.canvas->gameObject(), {0, 0}, {1920, 1080});
             panel->AddComponent<qm::CanvasGroup>()->blocksRaycasts = false;
         },
         {"A.down", "A.up", "A.click"},
         true},
        {"covered by a higher canvas",
         [](qmtest::Pad& p) {
             p.MakeBox("dim", p.MakeCanvas("over", 1)->gameObject(), {0, 0}, {1920, 1080});
         },
         {},
         true},
        {"below a lower canvas's image",
         [](qmtest::Pad& p) {
             p.MakeBox("back", p.MakeCanvas("under", -1)->gameObject(), {0, 0}, {1920, 1080});
         },
         {"A.down", "A.up", "A.click"},
         true},
    };
    for (const Case& c : cases) {
        qmtest::Pad p;
        c.change(p);
        p.Down(0, p.Where('A'));
        EXPECT_EQ(p.ui->IsPointerOnUI(0), c.onUI) << c.what;
        p.Up(0, p.Where('A'));
        EXPECT_EQ(p.log, c.expected) << c.what;
        EXPECT_FALSE(p.ui->IsPointerOnUI(0)) << c.what << ": a pointer that is up is on nothing";
    }
}

TEST(Button, NonInteractableButtonLooksDisabled) {
    qmtest::Pad p;
    p.a->interactable = false;
    // Assigning interactable does not have to change the look at once; the tint is expected only
    // after a frame has run.
    p.world.Frame(1.f / 60);
    EXPECT_EQ(p.a->targetImage()->stateTint, p.a->disabledTint);
    p.a->interactable = true;
    p.world.Frame(1.f / 60);
    EXPECT_EQ(p.a->targetImage()->stateTint, (qm::Color{1, 1, 1, 1}));
}

TEST(Button, HeldButtonIsReleasedWhenItGoesAway) {
    // A held touch button must never stay held: each way of taking it away gives one up and no click.
    struct Case {
        const char* what;
        std::function<void(qmtest::Pad&)> takeAway;
    };
    const Case cases[] = {
        {"deactivated", [](qmtest::Pad& p) { p.a->gameObject()->SetActive(false); }},
        {"parent deactivated", [](qmtest::Pad& p) { p.canvas->gameObject()->SetActive(false); }},
        {"disabled", [](qmtest::Pad& p) { p.a->SetEnabled(false); }},
        {"destroyed", [](qmtest::Pad& p) { p.world.Destroy(p.a->gameObject()); }},
        {"made non-interactable", [](qmtest::Pad& p) { p.a->interactable = false; }},
        {"group made non-interactable",
         [](qmtest::Pad& p) {
             p.canvas->gameObject()->AddComponent<qm::CanvasGroup>()->interactable = false;
         }},
    };
    for (const Case& c : cases) {
        qmtest::Pad p;
        p.Down(0, p.Where('A'));
        c.takeAway(p);
        // Gives the button a frame to notice changes such as a cleared interactable field and let
        // go. The checks that follow use the log and the pointer list rather than p.a, because one
        // row has destroyed its object.
        p.world.Frame(1.f / 60);
        EXPECT_EQ(p.log, (std::vector<std::string>{"A.down", "A.up"})) << c.what;
        p.Up(0, p.Where('A'));
        // The finger is still down after the button has let go. Its later up must only remove the
        // pointer, not log a second A.up.
        EXPECT_EQ(p.log.size(), 2u) << c.what << ": nothing more when the finger lifts";
        EXPECT_TRUE(p.ui->pointers().empty()) << c.what;
    }
}

TEST(Button, ListenerMayDestroyOrHideItsButton) {
    qmtest::Pad p;
    p.a->onClick.Add([&] { p.a->gameObject()->SetActive(false); });
    // Up listeners run before the click is sent, so the button's state has to be looked at again
    // between the two.
    p.b->onPointerUp.Add([&] { p.b->gameObject()->SetActive(false); });
    p.Down(0, p.Where('A'));
    p.Up(0, p.Where('A'));
    p.Down(1, p.Where('B'));
    p.Up(1, p.Where('B'));
    // B was hidden by its own up: no click after that.
    EXPECT_EQ(p.log, (std::vector<std::string>{"A.down", "A.up", "A.click", "B.down", "B.up"}));
}

} // namespace
