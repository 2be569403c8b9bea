// The controls page of the pause menu and the player's own bindings behind it: a
// press taken for an action, the swap with the action that had it, the stored form
// and a restart over it, the defaults and the full reset, a stored value that cannot
// be used, and the names the page shows for each kind of pad.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UIGraphic.h"
#include "game/player/ControlBindings.h"
#include "game/player/GamepadUiButton.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/ui/ControlsPanel.h"
#include "game/ui/MainUIController.h"
#include "tests/game/support/Harness.h"

namespace {

MainUIController* Ui() {
    return MainUIController::Instance.get();
}

class ControlsPage : public ::testing::Test {
  protected:
    void SetUp() override { Start(std::make_unique<qm::MemoryStore>()); }
    // Also called in the middle of a test, where it stands for a restart: whatever is in the store
    // is all that the new game inherits.
    void Start(std::unique_ptr<qm::KeyValueStore> store) {
        // The old game goes before the new one is built, because the controller instance and the
        // store are reached globally and two games must not overlap.
        h.reset();
        HarnessOptions o;
        o.store = std::move(store);
        h = std::make_unique<Harness>(std::move(o));
        ASSERT_TRUE(h->Load("TestingLedge"));
        h->Step(30); // on the floor
        ASSERT_NE(Ui(), nullptr);
    }
    // Takes the bare key name and adds the device; the frame after the tap lets the page act
    // before the next key.
    void Key(const char* key) {
        h->Tap(std::string("<Keyboard>/") + key);
        h->Step();
    }
    void Pad(const char* control) {
        h->Tap(std::string("<Gamepad>/") + control);
        h->Step();
    }
    // Escape, then from exit: up to the volume, up to sound, left to the camera and
    // round to controls, the last of the row.
    void OpenWithKeys() {
        Key("escape");
        h->StepSeconds(0.4);
        Key("upArrow");
        Key("upArrow");
        Key("leftArrow");
        Key("leftArrow");
        ASSERT_EQ(Selected(), "ControlsButton");
        Key("enter");
        h->StepSeconds(0.4);
        ASSERT_NE(Page(), nullptr);
        // Finding the panel does not prove it is on show, so its being active is checked as well.
        ASSERT_TRUE(Page()->gameObject()->activeInHierarchy());
        ASSERT_EQ(Selected(), "Keys MoveLeft") << "the first cell is chosen";
    }
    // One escape leaves the page and the next closes the menu, with a wait between them for the
    // page to change. It must not be called while a cell is waiting, as the first escape would
    // only end the wait.
    void CloseWithKeys() {
        Key("escape"); // to the main page
        h->StepSeconds(0.4);
        Key("escape"); // closed
        h->StepSeconds(0.5);
    }
    // Searched for at each call, since Start replaces the whole world; null when there is no
    // panel.
    ControlsPanel* Page() { return h->world().FindObjectOfType<ControlsPanel>(); }
    std::string Selected() const {
        GamepadUiButton* b = Ui()->_currentGPSelection.get();
        return b ? b->gameObject()->name() : "";
    }
    // Reads the text on the page itself, not the bindings behind it. An unknown action gives a
    // text that matches no key, so the check fails plainly.
    std::string Cell(const char* action, qm::DeviceKind device) {
        for (const ControlsPanel::Row& r : Page()->Rows)
            if (r.action == action)
                return (device == qm::DeviceKind::Keyboard ? r.KeyboardText : r.PadText)->text;
        return "(no row)";
    }
    // Counts the jumps that one tap sets off. It needs the menu closed and the wizard on the
    // floor, and the 40 frames bring him back there for the next call.
    int JumpsOn(const std::string& path) {
        int jumps = 0;
        auto id = WizardController::OnWizardJump.Add([&] { ++jumps; });
        h->Tap(path);
        h->Step(40); // up and down again, past the lock-out
        // The listener holds a reference to the local count and the event is static, so it must
        // come off before the method returns.
        WizardController::OnWizardJump.Remove(id);
        return jumps;
    }

    // Held by pointer so that Start can throw the game away and build another within one test.
    std::unique_ptr<Harness> h;
};

TEST_F(ControlsPage, AKeyPressedForAnActionBecomesItsKeyAndTheOldOneDoesNothing) {
    OpenWithKeys();
    EXPECT_EQ(Cell("Jump", qm::DeviceKind::Keyboard), "W / ↑");
    EXPECT_EQ(Cell("Jump", qm::DeviceKind::Gamepad), "A");
    // Two rows down from walk left, where the page opens.
    Key("downArrow");
    Key("downArrow");
    ASSERT_EQ(Selected(), "Keys Jump");
    Key("enter");
    EXPECT_TRUE(Page()->capturing());
    EXPECT_EQ(Cell("Jump", qm::DeviceKind::Keyboard), ControlsPanel::PressKey);
    Key("downArrow"); // taken for the jump, not a step through the menu
    EXPECT_FALSE(Page()->capturing());
    EXPECT_EQ(Selected(), "Keys Jump");
    // Only the first key of the pair is replaced; the second, the up arrow, stays.
    EXPECT_EQ(Cell("Jump", qm::DeviceKind::Keyboard), "↓ / ↑");
    Key("enter");
    Key("s");
    EXPECT_EQ(Cell("Jump", qm::DeviceKind::Keyboard), "S / ↑");
    EXPECT_EQ(Page()->StatusText->text, "Jump: S");
    // Just the changed action is stored, and only its keyboard side. The down arrow taken before
    // has left no trace, since S replaced it.
    EXPECT_EQ(qm::Store().GetString(ControlBindings::StoreKey),
              R"({"Gameplay/Jump":{"keyboard":["<Keyboard>/s","<Keyboard>/upArrow"]}})");
    CloseWithKeys();
    // With the menu still open no jump would come, and the check that W does nothing would pass
    // for the wrong reason.
    ASSERT_FALSE(Ui()->_paused);
    EXPECT_EQ(JumpsOn("<Keyboard>/s"), 1) << "the wizard in play takes it at once";
    EXPECT_EQ(JumpsOn("<Keyboard>/w"), 0);
    EXPECT_EQ(JumpsOn("<Keyboard>/upArrow"), 1) << "the second key stays";
}

TEST_F(ControlsPage, EscapeWhileWaitingKeepsTheKeyAndStaysOnThePage) {
    OpenWithKeys();
    Key("enter"); // walk left's keys
    ASSERT_TRUE(Page()->capturing());
    Key("escape");
    EXPECT_FALSE(Page()->capturing());
    EXPECT_EQ(Cell("MoveLeft", qm::DeviceKind::Keyboard), "A / ←");
    // Long enough for a change of page to show, had the same escape also been taken as a step
    // back.
    h->StepSeconds(0.4);
    EXPECT_EQ(Ui()->page(), MainUIController::Page::Settings) << "Escape only ended the waiting";
    Key("enter");
    Key("f11"); // the full screen's
    EXPECT_TRUE(Page()->capturing()) << "still waiting after a key the game keeps";
    EXPECT_EQ(Page()->StatusText->text, "F11 is kept for the menu");
    Key("escape");
    // Neither the refused key nor the two given-up waits changed a binding, so nothing was
    // written.
    EXPECT_FALSE(qm::Store().HasKey(ControlBindings::StoreKey));
}

TEST_F(ControlsPage, AKeyAnotherActionHadIsSwappedAndThePageSaysWhichMoved) {
    OpenWithKeys();
    for (int i = 0; i < 2; ++i)
        Key("downArrow");
    Key("enter");
    Key("space"); // shoot's
    EXPECT_EQ(Cell("Jump", qm::DeviceKind::Keyboard), "Space / ↑");
    // A swap, not a plain takeover: the jump gives its W for the Space it takes, so shooting is
    // not left without a key.
    EXPECT_EQ(Cell("Shoot", qm::DeviceKind::Keyboard), "W");
    EXPECT_EQ(Page()->StatusText->text, "Shoot moved to W");
    // Checks the binding itself as well, in case only the text had changed.
    EXPECT_EQ(ControlBindings::Path("Shoot", qm::DeviceKind::Keyboard), "<Keyboard>/w");
    CloseWithKeys();
    EXPECT_EQ(JumpsOn("<Keyboard>/space"), 1);
    EXPECT_EQ(JumpsOn("<Keyboard>/w"), 0) << "W shoots now";
}

TEST_F(ControlsPage, ThePadCellTakesAPadButtonNamedForThePadInUse) {
    Pad("leftShoulder"); // a pad in use
    // The type changes only what the buttons are called; the paths pressed in this test stay the
    // same for each pad.
    h->input().SetGamepadType(SDL_CONTROLLER_TYPE_PS4);
    Pad("start");
    h->StepSeconds(0.4);
    Pad("dpad/up");
    Pad("dpad/up");
    Pad("dpad/left");
    Pad("dpad/left");
    ASSERT_EQ(Selected(), "ControlsButton");
    Pad("buttonSouth");
    h->StepSeconds(0.4);
    Pad("dpad/right"); // to the pad's column
    Pad("dpad/down");
    Pad("dpad/down");
    ASSERT_EQ(Selected(), "Pad Jump");
    EXPECT_EQ(Cell("Jump", qm::DeviceKind::Gamepad), "Cross");
    Pad("buttonSouth");
    EXPECT_EQ(Cell("Jump", qm::DeviceKind::Gamepad), ControlsPanel::PressButton);
    // A pad cell takes pad buttons only, and start is kept for the menu. Both presses must leave
    // it waiting, and start must not close the menu beneath it.
    Key("s"); // not a pad button: still waiting
    EXPECT_TRUE(Page()->capturing());
    Pad("start"); // the menu's own
    EXPECT_TRUE(Page()->capturing());
    EXPECT_TRUE(Ui()->_paused) << "start was the page's while it waited";
    // The door was on the north button and the jump on the south one, so the two change places.
    Pad("buttonNorth"); // the door's
    EXPECT_EQ(Cell("Jump", qm::DeviceKind::Gamepad), "Triangle");
    EXPECT_EQ(Cell("Use", qm::DeviceKind::Gamepad), "Cross");
    EXPECT_EQ(Page()->StatusText->text, "Use a door moved to Cross");
    h->input().SetGamepadType(SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO);
    // One frame for the page to put the new names in its cells.
    h->Step();
    EXPECT_EQ(Cell("Jump", qm::DeviceKind::Gamepad), "X") << "the north button of that pad";
    Pad("select"); // back to the main page
    h->StepSeconds(0.4);
    Pad("start");
    h->StepSeconds(0.5);
    EXPECT_EQ(JumpsOn("<Gamepad>/buttonNorth"), 1);
    // The south button now opens doors, so the jump must no longer answer to it.
    EXPECT_EQ(JumpsOn("<Gamepad>/buttonSouth"), 0);
}

TEST_F(ControlsPage, APointerChoosesACellAndChoosingItAgainGivesUp) {
    OpenWithKeys();
    qm::Vec2 at = h->ScreenCentreOf("Keys Shoot");
    // Holds at by reference, so giving at a new value further down aims the next click elsewhere.
    auto click = [&] {
        h->Set("<Mouse>/position/x", at.x);
        h->Set("<Mouse>/position/y", at.y);
        h->Tap("<Mouse>/leftButton");
        h->Step();
    };
    click();
    EXPECT_TRUE(Page()->capturing());
    EXPECT_EQ(Selected(), "Keys Shoot") << "framed as the keys would frame it";
    // The second click on a waiting cell ends the wait and binds nothing; the third starts it
    // again for J.
    click();
    EXPECT_FALSE(Page()->capturing());
    click();
    Key("j");
    EXPECT_EQ(Cell("Shoot", qm::DeviceKind::Keyboard), "J");
    at = h->ScreenCentreOf("ControlsDefaultsButton");
    click();
    EXPECT_EQ(Cell("Shoot", qm::DeviceKind::Keyboard), "Space");
    // Going back to the defaults removes the key instead of writing the defaults out.
    EXPECT_FALSE(qm::Store().HasKey(ControlBindings::StoreKey)) << "the defaults need no stored value";
}

TEST_F(ControlsPage, StoredBindingsComeBackAfterARestartAndTheFullResetClearsThem) {
    OpenWithKeys();
    Key("enter");
    Key("j"); // walk left on J
    // Copied out before the restart, because Start takes the old game down.
    std::string stored = qm::Store().GetString(ControlBindings::StoreKey);
    ASSERT_FALSE(stored.empty());

    auto store = std::make_unique<qm::MemoryStore>();
    // The new store holds nothing but this value, so J can only have come from it.
    store->SetString(ControlBindings::StoreKey, stored);
    Start(std::move(store));
    EXPECT_EQ(ControlBindings::Path("MoveLeft", qm::DeviceKind::Keyboard), "<Keyboard>/j");
    WizardController* w = h->wizard();
    ASSERT_NE(w, nullptr);
    // Held rather than tapped: MoveLeft is read while the key is down.
    h->Press("<Keyboard>/j");
    h->Step(5);
    EXPECT_TRUE(w->MoveLeft) << "the new run's wizard walks on J";
    // Let go before A is tried, or J would still be moving him and the check on A would fail.
    h->Release("<Keyboard>/j");
    h->Press("<Keyboard>/a");
    h->Step(5);
    EXPECT_FALSE(w->MoveLeft);
    h->Release("<Keyboard>/a");

    GameDatamanager::ResetProgress();
    h->Step(3);
    EXPECT_FALSE(qm::Store().HasKey(ControlBindings::StoreKey));
    EXPECT_EQ(ControlBindings::Path("MoveLeft", qm::DeviceKind::Keyboard), "<Keyboard>/a");
}

TEST_F(ControlsPage, AStoredValueThatCannotBeUsedIsDroppedWithOneLineAndTheDefaultsPlay) {
    // Three ways to be unusable: text that is not JSON, an action the game does not have, and a
    // jump on Space, which is already the key for shooting.
    for (const char* bad : {"{not json", R"({"Gameplay/Fly":{"keyboard":["<Keyboard>/s"]}})",
                            R"({"Gameplay/Jump":{"keyboard":["<Keyboard>/space","<Keyboard>/upArrow"]}})"}) {
        SCOPED_TRACE(bad);
        auto store = std::make_unique<qm::MemoryStore>();
        store->SetString(ControlBindings::StoreKey, bad);
        // Emptied just before the start, so only the lines of this one are counted and not those
        // of the value before.
        qm::Log::ClearCapture();
        Start(std::move(store));
        int lines = 0;
        // The comparison adds 1 for a line that names the key and 0 for the others.
        for (const qm::LogLine& l : qm::Log::Captured())
            lines += l.text.find(ControlBindings::StoreKey) != std::string::npos;
        EXPECT_EQ(lines, 1);
        EXPECT_FALSE(qm::Store().HasKey(ControlBindings::StoreKey));
        // W is the default key for the jump, so a single jump shows that nothing of the bad value
        // was applied.
        EXPECT_EQ(JumpsOn("<Keyboard>/w"), 1);
    }
}

// The README's table of controls names what the game binds by default.
TEST(ControlsTable, TheReadmeShowsTheDefaultBindings) {
    Harness h;
    std::ifstream in(QM_TEST_FIXTURES "/../../README.md");
    ASSERT_TRUE(in) << "README.md";
    std::map<std::string, std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Takes only lines that begin with a bar and a space; rfind from position 0 is a test for
        // the start of the line.
        if (line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> cells;
        // Drops the leading bar, which would otherwise give an empty first cell and shift the
        // columns by one.
        std::stringstream s(line.substr(1));
        std::string cell;
        while (std::getline(s, cell, '|')) {
            size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
            // Trims the padding: in " Jump " a is 1 and b is 4, so 4 characters are kept. A cell
            // of spaces alone finds no position and becomes empty.
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        // Keyed by the first column. If two rows begin alike, the later one counts.
        if (!cells.empty()) rows[cells[0]] = cells;
    }
    for (const ControlBindings::Rebindable& r : ControlBindings::Actions()) {
        std::string name = r.label;
        // The table writes its actions with a small first letter, so "Use a door" is looked up as
        // "use a door". The cast to unsigned char matters because tolower is undefined for
        // negative values.
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        SCOPED_TRACE(name);
        auto it = rows.find(name);
        ASSERT_NE(it, rows.end()) << "a row for each action";
        // Name, keys and pad, in that order. The ASSERT guards the two lookups by index below.
        ASSERT_GE(it->second.size(), 3u);
        EXPECT_EQ(it->second[1], ControlBindings::Names(r.action, qm::DeviceKind::Keyboard));
        std::string pad;
        for (SDL_GameControllerType t : {SDL_CONTROLLER_TYPE_XBOXONE, SDL_CONTROLLER_TYPE_PS4,
                                         SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO}) {
            std::string n = ControlBindings::Names(r.action, qm::DeviceKind::Gamepad, t);
            // Builds the names for the three kinds of pad in the order of the list, and skips a
            // name already in the text. For the jump it starts with A and goes on with " / Cross".
            if (pad.find(n) == std::string::npos) pad += (pad.empty() ? "" : " / ") + n;
        }
        // Only the start of the cell has to match, so the README may add a remark after the names.
        EXPECT_EQ(it->second[2].substr(0, pad.size()), pad) << it->second[2];
    }
}

} // namespace
