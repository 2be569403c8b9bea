// Drop-downs (open, pick, close, click outside) and text fields (focus, typing, limits, submit, caret).
#include "engine/ui/UIDropdown.h"
#include "engine/ui/UITextField.h"
#include "tests/engine/ui/UITestKit.h"

namespace {

using qm::Vec2;

// Screen point at the centre of an element.
Vec2 Centre(qm::GameObject* go) {
    // Uses the placement at the moment of the call, so a point taken before an element moves, or
    // before the list opens, can't stand in for a later one. The result is in screen pixels, y
    // down, as the pointer calls expect.
    SDL_FRect r = qm::PlacementOf(*go).ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

// A drop-down 400x60 at (100,600) with three options, a button elsewhere on the screen.
struct DropdownScene : qmtest::UIScene {
    // The handlers capture this, so a scene must stay where it was built and not be copied. The
    // tests make one as a local variable and pass it on by reference.
    DropdownScene() {
        canvas = MakeCanvas();
        qm::GameObject* go = MakeBox("quality", canvas->gameObject(), {100, 600}, {400, 60});
        dropdown = go->AddComponent<qm::UIDropdown>();
        dropdown->options = {"Low", "Medium", "High"};
        label = world.CreateObject("caption", &go->transform());
        label->AddComponent<qm::UIRect>()->SetStretch();
        label->AddComponent<qm::UIText>();
        dropdown->caption = label;
        // The value is an index into options and is shown through the caption, so both are set up
        // before this line. Starting at 1 leaves room to step in both directions, and the fired
        // log stays empty.
        dropdown->SetValueWithoutNotify(1);
        dropdown->onValueChanged.Add([this](const int& v) { fired.push_back(v); });
        other = MakeButton("other", canvas->gameObject(), {1200, 100}, {200, 200});
        other->onClick.Add([this] { ++otherClicks; });
    }
    // Press and release of pointer 0 at one point. Tests that care about the moment in between
    // call Down and Up themselves.
    void Click(Vec2 at) {
        Down(0, at);
        Up(0, at);
    }
    // Reads the text object on the screen and not the drop-down's value, so a value that changes
    // without its caption being refreshed is noticed.
    std::string Caption() const { return label->GetComponent<qm::UIText>()->text; }
    qm::Canvas* canvas = nullptr;
    qm::UIDropdown* dropdown = nullptr;
    qm::GameObject* label = nullptr;
    qm::UIButton* other = nullptr;
    // Values passed to onValueChanged, in order. An empty log is how the tests show that nothing
    // was chosen.
    std::vector<int> fired;
    int otherClicks = 0;
};

// Follows one choice through from the click that opens the list to the frame after it has closed,
// checking value, caption and event together.
TEST(Dropdown, ClickOpensPickClosesAndFires) {
    DropdownScene s;
    EXPECT_EQ(s.Caption(), "Medium");
    EXPECT_FALSE(s.dropdown->isOpen());
    s.Click(Centre(s.dropdown->gameObject()));
    ASSERT_TRUE(s.dropdown->isOpen());
    // The rows sit under the drop-down, as wide as it, in option order, labelled.
    SDL_FRect box = qm::PlacementOf(*s.dropdown->gameObject()).ScreenRect();
    // One pixel above the bottom edge, so the strict comparison lets the first row start right at
    // that edge: the box covers y 420..480, lastY is 479, and a row at 480 passes. After that the
    // top edges of neighbouring rows are compared.
    float lastY = box.y + box.h - 1;
    for (int i = 0; i < 3; ++i) {
        qm::GameObject* item = s.dropdown->itemObject(i);
        ASSERT_NE(item, nullptr) << i;
        SDL_FRect r = qm::PlacementOf(*item).ScreenRect();
        EXPECT_GT(r.y, lastY) << "row " << i << " below the one before";
        EXPECT_GE(r.x, box.x);
        EXPECT_LE(r.x + r.w, box.x + box.w);
        lastY = r.y;
        // The row's label is expected as its first child. A change to how rows are built that puts
        // another child in front breaks this line.
        auto* text = item->transform().children()[0]->gameObject()->GetComponent<qm::UIText>();
        EXPECT_EQ(text->text, s.dropdown->options[static_cast<size_t>(i)]);
    }
    // One past the last row gives null instead of a row, so callers can probe an index.
    EXPECT_EQ(s.dropdown->itemObject(3), nullptr);
    // The centre is worked out before the click is sent, while the row still exists. After the
    // click the list is closed.
    s.Click(Centre(s.dropdown->itemObject(2)));
    EXPECT_FALSE(s.dropdown->isOpen());
    EXPECT_EQ(s.dropdown->value(), 2);
    EXPECT_EQ(s.Caption(), "High");
    EXPECT_EQ(s.fired, (std::vector<int>{2}));
    // The children are counted after a frame has run. The one that remains is the caption made by
    // the scene.
    s.world.Frame(1.f / 60);
    EXPECT_TRUE(s.dropdown->transform().children().size() == 1u) << "the list is gone, the caption stays";
}

// Each case gets a new scene with the list already open and closes it in its own way. None of them
// may change the value, which stays 1, or fire the event.
TEST(Dropdown, WaysOfClosing) {
    struct Case {
        const char* name;
        std::function<void(DropdownScene&)> close;
        int value;
        // Clicks that reached the other button during the closing step. It is 0 even for the case
        // that clicks right on that button, because the open list keeps that click for itself.
        int otherClicks;
    };
    const Case cases[] = {
        {"picking the chosen option fires nothing",
         [](DropdownScene& s) { s.Click(Centre(s.dropdown->itemObject(1))); }, 1, 0},
        {"a click outside closes without choosing, and is the list's",
         [](DropdownScene& s) { s.Click(Centre(s.other->gameObject())); }, 1, 0},
        {"a click on the drop-down again",
         [](DropdownScene& s) { s.Click(Centre(s.dropdown->gameObject())); }, 1, 0},
        {"a down outside is enough",
         [](DropdownScene& s) {
             // Pointer 3 goes down and is not released here, which shows that the list doesn't
             // wait for the whole click. The loop cancels this pointer afterwards.
             s.Down(3, {1800, 50});
         },
         1, 0},
        {"disabled", [](DropdownScene& s) { s.dropdown->SetEnabled(false); }, 1, 0},
        {"made non-interactable",
         [](DropdownScene& s) {
             // interactable is a plain field, so setting it runs no code, and the list closes in
             // the frame that follows. SetEnabled needs no such frame.
             s.dropdown->interactable = false;
             s.world.Frame(1.f / 60);
         },
         1, 0},
        {"Close()", [](DropdownScene& s) { s.dropdown->Close(); }, 1, 0},
    };
    for (const Case& c : cases) {
        DropdownScene s;
        s.dropdown->Open();
        ASSERT_TRUE(s.dropdown->isOpen()) << c.name;
        c.close(s);
        EXPECT_FALSE(s.dropdown->isOpen()) << c.name;
        EXPECT_EQ(s.dropdown->value(), c.value) << c.name;
        EXPECT_TRUE(s.fired.empty()) << c.name;
        EXPECT_EQ(s.otherClicks, c.otherClicks) << c.name;
        // Once closed, the rest of the screen works again.
        s.Cancel(3);
        // One more click than before must arrive, which shows that the closed list leaves nothing
        // behind that still catches input.
        s.Click(Centre(s.other->gameObject()));
        EXPECT_EQ(s.otherClicks, c.otherClicks + 1) << c.name;
    }
}

// Checks both where the list is placed and what a pointer hits there, as a list that is drawn on
// top but can't be clicked would be no use.
TEST(Dropdown, ListSitsAboveEverythingAndFlipsUpNearTheBottom) {
    DropdownScene s;
    // The second canvas has a higher order and a box over the full screen, so a list that stayed
    // on its own canvas's level would lose the raycast to that box.
    qm::Canvas* top = s.MakeCanvas("hud", 5);
    s.MakeBox("cover", top->gameObject(), {0, 0}, {1920, 1080});
    // Moved to the bottom of the screen: no room below.
    s.dropdown->gameObject()->GetComponent<qm::UIRect>()->anchoredPosition = {100, 10};
    s.dropdown->Open();
    ASSERT_TRUE(s.dropdown->isOpen());
    SDL_FRect box = qm::PlacementOf(*s.dropdown->gameObject()).ScreenRect();
    SDL_FRect row = qm::PlacementOf(*s.dropdown->itemObject(0)).ScreenRect();
    // At y 10 the box covers screen y 1010..1070, leaving 10 pixels beneath it. The row must
    // therefore end at its top edge, with less than a pixel of tolerance.
    EXPECT_LT(row.y + row.h, box.y + 1) << "the list opens upwards";
    qm::GameObject* hit = s.ui->RaycastTopmost(Centre(s.dropdown->itemObject(0)));
    EXPECT_EQ(hit, s.dropdown->itemObject(0)) << "over the higher canvas";
    s.Click(Centre(s.dropdown->itemObject(0)));
    EXPECT_EQ(s.dropdown->value(), 0);
}

// Press and Step depend on the state. On a closed list Press opens it; on an open one Step moves
// the highlight and Press picks the highlighted row.
TEST(Dropdown, MenuNavigationOpensMovesAndPicks) {
    DropdownScene s;
    // Looks the row up anew at each call and needs the list to be open, since it uses the row
    // without a null check.
    auto rowColour = [&](int i) { return s.dropdown->itemObject(i)->GetComponent<qm::UIImage>()->color; };
    // -1 stands for no highlight while the list is closed.
    EXPECT_EQ(s.dropdown->highlighted(), -1);
    EXPECT_TRUE(s.dropdown->Press()) << "opens";
    ASSERT_TRUE(s.dropdown->isOpen());
    EXPECT_EQ(s.dropdown->highlighted(), 1) << "starts on the chosen option";
    EXPECT_EQ(rowColour(1), s.dropdown->chosenItemColor);
    EXPECT_TRUE(s.dropdown->Step(1));
    // The return value tells whether the highlight moved. From row 1 the first step reaches row 2,
    // the last of three, and the second step has nowhere to go.
    EXPECT_FALSE(s.dropdown->Step(1)) << "clamped at the last row";
    EXPECT_EQ(s.dropdown->highlighted(), 2);
    EXPECT_EQ(rowColour(2), s.dropdown->chosenItemColor);
    EXPECT_EQ(rowColour(1), s.dropdown->itemColor);
    EXPECT_TRUE(s.fired.empty()) << "moving the highlight chooses nothing yet";
    EXPECT_TRUE(s.dropdown->Press());
    EXPECT_FALSE(s.dropdown->isOpen());
    EXPECT_EQ(s.dropdown->value(), 2);
    // One event for the whole trip, with the final row. Passing over rows adds nothing to the log.
    EXPECT_EQ(s.fired, (std::vector<int>{2}));
}

// An index past the end is clamped to the last option, so 7 becomes 2 with three options. With no
// options left there is no valid index and the value becomes -1.
TEST(Dropdown, ValueStaysWithinTheOptions) {
    DropdownScene s;
    s.dropdown->SetValue(7);
    EXPECT_EQ(s.dropdown->value(), 2);
    // With the list closed, Step changes the value itself and not a highlight, so the step from 2
    // to 1 shows in the caption and in the log.
    EXPECT_EQ(s.dropdown->Step(1), false);
    EXPECT_EQ(s.dropdown->Step(-1), true);
    EXPECT_EQ(s.Caption(), "Medium");
    s.dropdown->options.clear();
    // Clearing the vector directly tells the drop-down nothing, so the value and caption are
    // brought into line by this call. It fires no event.
    s.dropdown->RefreshShownValue();
    EXPECT_EQ(s.dropdown->value(), -1);
    EXPECT_EQ(s.Caption(), "");
    s.dropdown->Open();
    EXPECT_FALSE(s.dropdown->isOpen()) << "nothing to choose from";
    // 2 from the clamped SetValue and 1 from the step back. The refused step, the refresh and the
    // refused Open add nothing.
    EXPECT_EQ(s.fired, (std::vector<int>{2, 1}));
}

// ---------------------------------------------------------------- text fields

// A text field 600x80 at (100,100) and a button elsewhere.
struct FieldScene : qmtest::UIScene {
    // The text object is inset by 10 on the left and right, which the caret test relies on for its
    // x positions. The text and placeholder are attached before the first SetTextWithoutNotify, so
    // that the call has both to work with.
    FieldScene() {
        canvas = MakeCanvas();
        qm::GameObject* go = MakeBox("name", canvas->gameObject(), {100, 100}, {600, 80});
        field = go->AddComponent<qm::UITextField>();
        text = world.CreateObject("text", &go->transform());
        text->AddComponent<qm::UIRect>()->SetStretch({0, 0}, {1, 1}, 10, 0, 10, 0);
        text->AddComponent<qm::UIText>()->alignment = qm::TextAlignment::MiddleLeft;
        hint = world.CreateObject("placeholder", &go->transform());
        hint->AddComponent<qm::UIRect>()->SetStretch();
        hint->AddComponent<qm::UIText>()->text = "Name...";
        field->textObject = text;
        field->placeholder = hint;
        field->SetTextWithoutNotify("");
        field->onValueChanged.Add([this](const std::string& t) { changes.push_back(t); });
        field->onSubmit.Add([this](const std::string& t) { submits.push_back(t); });
        field->onEndEdit.Add([this](const std::string& t) { ends.push_back(t); });
        other = MakeButton("other", canvas->gameObject(), {1200, 100}, {200, 200});
    }
    // The field lets go of the focus when the world is torn down, after these logs are gone.
    ~FieldScene() {
        // Members of this struct are destroyed before its base class, which holds the world. A
        // further handler that captures this needs clearing here too.
        field->onValueChanged.Clear();
        field->onSubmit.Clear();
        field->onEndEdit.Clear();
    }
    void Click(Vec2 at) {
        Down(0, at);
        Up(0, at);
    }
    // The centre of the field in the coordinates MakeBox takes, y up: 100 + 600 / 2 = 400 and 100
    // + 80 / 2 = 140.
    Vec2 OnField() const { return At(400, 140); }
    std::string Shown() const { return text->GetComponent<qm::UIText>()->text; }
    qm::Canvas* canvas = nullptr;
    qm::UITextField* field = nullptr;
    qm::GameObject *text = nullptr, *hint = nullptr;
    qm::UIButton* other = nullptr;
    std::vector<std::string> changes, submits, ends;
};

// The return value of TypeText tells whether a field took the input. The game can use a false to
// treat the key as its own.
TEST(TextField, ClickFocusesAndTypingGoesIn) {
    FieldScene s;
    EXPECT_FALSE(s.ui->TypeText("x")) << "no field has the focus: the keys are the game's";
    EXPECT_FALSE(s.ui->WantsTextInput());
    s.Down(0, s.OnField());
    EXPECT_FALSE(s.field->isFocused()) << "focus comes with the click, not the down";
    s.Up(0, s.OnField());
    ASSERT_TRUE(s.field->isFocused());
    EXPECT_TRUE(s.ui->WantsTextInput());
    // Focus alone doesn't hide the placeholder; the field is still empty at this point.
    EXPECT_TRUE(s.hint->activeSelf());
    EXPECT_TRUE(s.ui->TypeText("Me"));
    EXPECT_TRUE(s.ui->TypeText("rlin"));
    EXPECT_EQ(s.field->text(), "Merlin");
    EXPECT_EQ(s.Shown(), "Merlin");
    EXPECT_FALSE(s.hint->activeSelf()) << "the placeholder goes with the first character";
    EXPECT_TRUE(s.ui->KeyBackspace());
    EXPECT_EQ(s.field->text(), "Merli");
    // One event for each input that changed the text, not one per character: "rlin" is four
    // characters but adds a single entry.
    EXPECT_EQ(s.changes, (std::vector<std::string>{"Me", "Merlin", "Merli"}));
    // A click on the field again keeps the focus.
    s.Click(s.OnField());
    EXPECT_TRUE(s.field->isFocused());
    EXPECT_TRUE(s.ends.empty());
}

TEST(TextField, EditingTable) {
    struct Case {
        const char* name;
        // 0 means no limit, as the cases with 0 type freely.
        int limit;
        std::string start;
        std::vector<std::string> typed; // "\b" is a backspace
        std::string expected;
        // How often onValueChanged fired. Input that leaves the text as it was must not count.
        size_t changes;
    };
    // In the first case "Quill" fills all five places, so "moor" changes nothing and only one
    // event is counted. In the backspace case "ab" becomes "a", then "ac", as "d" no longer fits:
    // three events. The escapes are UTF-8 bytes, two for the accented letter and three for the
    // euro sign. A hex escape runs on over following hex digits, so take care when a letter from a
    // to f comes next.
    const Case cases[] = {
        {"limit cuts typing", 5, "", {"Quill", "moor"}, "Quill", 1},
        {"limit cuts inside one input", 3, "", {"abcdef"}, "abc", 1},
        {"limit counts characters, not bytes", 3, "", {"\xc3\xa9t\xc3\xa9!"}, "\xc3\xa9t\xc3\xa9", 1},
        {"backspace takes a whole character", 0, "", {"a\xe2\x82\xac", "\b"}, "a", 2},
        {"backspace on empty does nothing", 0, "", {"\b", "\b"}, "", 0},
        {"control characters are dropped", 0, "", {"a\nb\tc\x7f"}, "abc", 1},
        {"only control characters: no change", 0, "x", {"\r\n"}, "x", 0},
        {"backspace after the limit frees room", 2, "", {"ab", "\b", "cd"}, "ac", 3},
        {"a too-long start is cut to the limit", 4, "Quillmoor", {}, "Quil", 0},
    };
    for (const Case& c : cases) {
        FieldScene s;
        s.field->characterLimit = c.limit;
        // The limit has to be set first, because this call is what cuts the start text:
        // "Quillmoor" with a limit of 4 becomes "Quil" without an event.
        s.field->SetTextWithoutNotify(c.start);
        s.field->Focus();
        for (const std::string& t : c.typed)
            t == "\b" ? s.ui->KeyBackspace() : s.ui->TypeText(t);
        EXPECT_EQ(s.field->text(), c.expected) << c.name;
        EXPECT_EQ(s.changes.size(), c.changes) << c.name;
    }
    // Six bytes, 2 + 1 + 3, but three characters.
    EXPECT_EQ(qm::UITextField::CharacterCount("\xc3\xa9t\xe2\x82\xac"), 3);
}

// Submitting also ends the edit, so both logs receive the text once. Afterwards Submit and
// TypeText return false and the text stays as it is.
TEST(TextField, SubmitFiresAndLetsGo) {
    FieldScene s;
    s.Click(s.OnField());
    s.ui->TypeText("Morgana");
    EXPECT_TRUE(s.ui->Submit());
    EXPECT_EQ(s.submits, (std::vector<std::string>{"Morgana"}));
    EXPECT_EQ(s.ends, (std::vector<std::string>{"Morgana"}));
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_FALSE(s.ui->Submit()) << "Enter is the game's again";
    EXPECT_FALSE(s.ui->TypeText("x"));
    EXPECT_EQ(s.field->text(), "Morgana");
}

// Losing the focus keeps what was typed and fires onEndEdit exactly once, but never onSubmit,
// which is left to Submit.
TEST(TextField, WhatTakesTheFocusAway) {
    struct Case {
        const char* name;
        std::function<void(FieldScene&)> act;
    };
    const Case cases[] = {
        {"a click on a button", [](FieldScene& s) { s.Click(Centre(s.other->gameObject())); }},
        {"a down on empty screen",
         [](FieldScene& s) {
             // Only a down, without an up: the focus is lost at once, although gaining it takes a
             // full click.
             s.Down(1, {1800, 100});
         }},
        {"the field disabled", [](FieldScene& s) { s.field->SetEnabled(false); }},
        {"the field hidden", [](FieldScene& s) { s.field->gameObject()->SetActive(false); }},
        {"the field made non-interactable",
         [](FieldScene& s) {
             // As with the drop-down, a change to this plain field takes effect in the next frame.
             s.field->interactable = false;
             s.world.Frame(1.f / 60);
         }},
        {"another field focused",
         [](FieldScene& s) {
             qm::GameObject* go = s.MakeBox("second", s.canvas->gameObject(), {100, 400}, {600, 80});
             // Two fields can't have the focus together, so focusing the second ends the edit in
             // the first. The "c" typed later isn't added to the first one.
             go->AddComponent<qm::UITextField>()->Focus();
         }},
        {"ClearFocus", [](FieldScene& s) { s.ui->ClearFocus(); }},
    };
    for (const Case& c : cases) {
        FieldScene s;
        s.Click(s.OnField());
        s.ui->TypeText("ab");
        c.act(s);
        EXPECT_FALSE(s.field->isFocused()) << c.name;
        EXPECT_EQ(s.ends, (std::vector<std::string>{"ab"})) << c.name;
        EXPECT_TRUE(s.submits.empty()) << c.name;
        s.ui->TypeText("c");
        EXPECT_EQ(s.field->text(), "ab") << c.name << ": typing no longer reaches it";
    }
}

// Both ways in are tried, the click and the direct call, and both must be refused.
TEST(TextField, NotInteractableFieldTakesNoFocus) {
    FieldScene s;
    s.field->interactable = false;
    s.Click(s.OnField());
    s.field->Focus();
    EXPECT_FALSE(s.field->isFocused());
}

// The caret is drawn as a text call of its own holding "|", so it can be told apart from the
// field's text in the recorded calls.
TEST(TextField, CaretBlinksAfterTheText) {
    FieldScene s;
    s.field->caretBlinkPeriod = 1.0f;
    s.field->SetTextWithoutNotify("abc");
    // Draws again at each call, so the result shows the caret at the current time and text.
    auto caretCalls = [&] {
        qmtest::RecordingPainter p;
        s.canvas->DrawTo(p);
        std::vector<qmtest::DrawCall> out;
        for (const auto& c : p.calls)
            if (c.kind == qmtest::DrawCall::Text && c.text == "|") out.push_back(c);
        return out;
    };
    EXPECT_TRUE(caretCalls().empty()) << "no caret without the focus";
    // The blink starts in its visible half, so the caret shows right away without a frame.
    s.field->Focus();
    auto shown = caretCalls();
    ASSERT_EQ(shown.size(), 1u);
    // The text starts at x 110 (10 in from the field); at 32 px the test font is 16 wide a character, so
    // "abc" ends at 158 and the 16-wide caret is centred 2 pixels (a twelfth of the size) after it.
    EXPECT_FLOAT_EQ(shown[0].rect.x, 158 - 8 + 2);
    EXPECT_EQ(shown[0].pixelSize, 32);
    // Half a period later it is off, a whole period later on again.
    s.world.Frame(0.6f);
    EXPECT_TRUE(caretCalls().empty());
    // 0.6 + 0.5 = 1.1 seconds since the focus, which is 0.1 into the second period and so in its
    // visible half.
    s.world.Frame(0.5f);
    EXPECT_EQ(caretCalls().size(), 1u);
    s.ui->TypeText("d");
    ASSERT_EQ(caretCalls().size(), 1u);
    // Four characters of 16 end at 110 + 64 = 174, and the caret moves along by one character
    // width.
    EXPECT_FLOAT_EQ(caretCalls()[0].rect.x, 174 - 8 + 2) << "the caret follows the text";
}

} // namespace
