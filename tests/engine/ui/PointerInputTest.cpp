// Pointers from the input system: touches (each finger its own pointer) and the mouse's left button,
// injected through the same queue as SDL events and read by the canvases once per frame.
#include "engine/input/InputSystem.h"
#include "tests/engine/ui/UITestKit.h"

namespace {

using qm::InputSystem;

// One injected input change, applied before the frame it belongs to.
struct Act {
    enum Kind { Began, Moved, Ended, Canceled, MouseAt, MouseDown, MouseUp, MouseAsTouch } kind;
    int finger = 0;
    char place = '-';
};
using Frame = std::vector<Act>;

struct InputCase {
    const char* name;
    std::vector<Frame> frames;
    std::vector<std::string> expected;
};

void Apply(InputSystem& in, const qmtest::Pad& pad, const Act& a) {
    qm::Vec2 p = pad.Where(a.place);
    switch (a.kind) {
    case Act::Began:
        in.TouchBegan(a.finger, p.x, p.y);
        break;
    case Act::Moved:
        in.TouchMoved(a.finger, p.x, p.y);
        break;
    case Act::Ended:
        in.TouchEnded(a.finger, p.x, p.y);
        break;
    case Act::Canceled:
        in.TouchCanceled(a.finger);
        break;
    case Act::MouseAt:
        in.SetControl("<Mouse>/position/x", p.x);
        in.SetControl("<Mouse>/position/y", p.y);
        break;
    case Act::MouseDown:
        in.SetControl("<Mouse>/leftButton", 1);
        break;
    case Act::MouseUp:
        in.SetControl("<Mouse>/leftButton", 0);
        break;
    case Act::MouseAsTouch:
        in.SetMouseAsTouch(true);
        break;
    }
}

const InputCase kInputCases[] = {
    {"tap over two frames", {{{Act::Began, 0, 'A'}}, {{Act::Ended, 0, 'A'}}}, {"A.down", "A.up", "A.click"}},
    {"tap within one frame", {{{Act::Began, 0, 'A'}, {Act::Ended, 0, 'A'}}}, {"A.down", "A.up", "A.click"}},
    {"finger slides off",
     {{{Act::Began, 0, 'A'}}, {{Act::Moved, 0, '-'}}, {{Act::Ended, 0, '-'}}},
     {"A.down", "A.up"}},
    {"finger slides within",
     {{{Act::Began, 0, 'A'}}, {{Act::Moved, 0, 'a'}}, {{Act::Ended, 0, 'a'}}},
     {"A.down", "A.up", "A.click"}},
    {"touch canceled", {{{Act::Began, 0, 'A'}}, {{Act::Canceled, 0}}}, {"A.down", "A.up"}},
    {"two fingers on two buttons at once",
     {{{Act::Began, 0, 'A'}, {Act::Began, 1, 'B'}}, {{Act::Ended, 0, 'A'}}, {{Act::Ended, 1, 'B'}}},
     {"A.down", "B.down", "A.up", "A.click", "B.up", "B.click"}},
    {"second finger lands while the first holds",
     {{{Act::Began, 4, 'A'}},
      {{Act::Began, 7, 'B'}},
      {{Act::Ended, 7, 'B'}},
      {{Act::Moved, 4, '-'}},
      {{Act::Ended, 4, '-'}}},
     {"A.down", "B.down", "B.up", "B.click", "A.up"}},
    {"mouse click",
     {{{Act::MouseAt, 0, 'A'}, {Act::MouseDown}}, {{Act::MouseUp}}},
     {"A.down", "A.up", "A.click"}},
    {"mouse click within one frame",
     {{{Act::MouseAt, 0, 'A'}, {Act::MouseDown}, {Act::MouseUp}}},
     {"A.down", "A.up", "A.click"}},
    {"mouse dragged off",
     {{{Act::MouseAt, 0, 'A'}, {Act::MouseDown}}, {{Act::MouseAt, 0, '-'}}, {{Act::MouseUp}}},
     {"A.down", "A.up"}},
    {"mouse pressed elsewhere, released on the button",
     {{{Act::MouseAt, 0, '-'}, {Act::MouseDown}}, {{Act::MouseAt, 0, 'A'}}, {{Act::MouseUp}}},
     {}},
    {"mouse moving without a button", {{{Act::MouseAt, 0, 'A'}}, {{Act::MouseAt, 0, 'B'}}}, {}},
    {"mouse and a finger together",
     {{{Act::MouseAt, 0, 'A'}, {Act::MouseDown}, {Act::Began, 0, 'B'}},
      {{Act::MouseUp}},
      {{Act::Ended, 0, 'B'}}},
     {"B.down", "A.down", "A.up", "A.click", "B.up", "B.click"}},
    {"mouse acting as a finger counts once",
     {{{Act::MouseAsTouch}, {Act::MouseAt, 0, 'A'}, {Act::MouseDown}}, {{Act::MouseUp}}},
     {"A.down", "A.up", "A.click"}},
};

TEST(PointerInput, SequencesFromTheInputSystem) {
    for (const InputCase& c : kInputCases) {
        qmtest::Pad pad;
        pad.ui->readInputEachFrame = true;
        pad.MakeCanvas("second canvas"); // the pointer step still runs once a frame
        InputSystem input;
        InputSystem::SetCurrent(&input);
        for (const Frame& f : c.frames) {
            for (const Act& a : f)
                Apply(input, pad, a);
            input.Update();
            pad.world.Frame(1.f / 60);
        }
        // Two quiet frames: a touch that ended in the last frame is gone, nothing else happens.
        for (int i = 0; i < 2; ++i) {
            input.Update();
            pad.world.Frame(1.f / 60);
        }
        EXPECT_EQ(pad.log, c.expected) << c.name;
        EXPECT_TRUE(pad.ui->pointers().empty()) << c.name;
    }
}

TEST(PointerInput, SameInputFrameIsReadOnce) {
    // The game loop feeds the UI right after the input update, so that play code knows in its own Update
    // which touches belong to the UI; the canvases' own reading of that frame then does nothing.
    qmtest::Pad pad;
    pad.ui->readInputEachFrame = true;
    InputSystem input;
    InputSystem::SetCurrent(&input);
    input.TouchBegan(0, pad.Where('A').x, pad.Where('A').y);
    input.Update();
    pad.ui->ProcessInput(input);
    EXPECT_TRUE(pad.ui->IsPointerOnUI(0));
    pad.ui->ProcessInput(input); // no new input frame: nothing new
    pad.world.Frame(1.f / 60);
    pad.world.Frame(1.f / 60); // the world runs on without input updates
    EXPECT_EQ(pad.log, (std::vector<std::string>{"A.down"}));
    EXPECT_TRUE(pad.a->isPressed());
}

TEST(PointerInput, TouchesTheScreenForgetsAreCanceled) {
    qmtest::Pad pad;
    InputSystem input;
    input.TouchBegan(2, pad.Where('A').x, pad.Where('A').y);
    input.Update();
    pad.ui->ProcessInput(input);
    // A fresh input system (the device was reset): finger 2 is no longer known.
    InputSystem fresh;
    fresh.Update();
    pad.ui->ProcessInput(fresh);
    EXPECT_EQ(pad.log, (std::vector<std::string>{"A.down", "A.up"}));
    EXPECT_FALSE(pad.a->isHeld());
}

TEST(PointerInput, PointerOnEmptyScreenIsNotOnTheUI) {
    qmtest::Pad pad;
    InputSystem input;
    input.TouchBegan(0, pad.Where('-').x, pad.Where('-').y);
    input.TouchBegan(1, pad.Where('B').x, pad.Where('B').y);
    input.Update();
    pad.ui->ProcessInput(input);
    EXPECT_FALSE(pad.ui->IsPointerOnUI(0)) << "free for play";
    EXPECT_TRUE(pad.ui->IsPointerOnUI(1));
    EXPECT_TRUE(pad.ui->IsOverUI(pad.Where('A')));
    EXPECT_FALSE(pad.ui->IsOverUI(pad.Where('-')));
}

} // namespace
