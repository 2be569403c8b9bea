// Typing into the secret-word panel the way a player types: SDL text-input events and
// the Backspace and Enter keys, through the platform's event pump.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITextField.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// Queues SDL events by hand and lets the platform's pump pass them to handlers that the session
// has connected, so typing takes the same path as real input. Each pump in the test is followed by
// a game step, and the field, the pause state and SDL's text input are checked between them. The
// word check is replaced by one that records the word and refuses it.
void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event is zeroed and its last byte is never written, so the text stays terminated even
    // when it is cut.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void PushKey(SDL_Scancode code) {
    // The release follows the press so that the key is not left held for later frames.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&e);
    }
}

TEST(SecretWordTyping, TypedTextBackspaceAndEnterReachTheFocusedField) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    // Drops events left in the queue, so the pumps below see what this test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    qm::platform::EventHandlers handlers;
    h.session().ConnectTyping(handlers);
    auto pump = [&] {
        qm::platform::PumpEvents(h.input(), handlers);
        h.Step();
    };
    MainUIController* ui = MainUIController::Instance.get();
    std::string submitted;
    bool checked = false;
    // The hook is static and captures locals by reference, so it must be cleared before the test
    // ends.
    MainUIController::SecretEntryCheck = [&](const std::string& word, std::function<void(bool)> answer) {
        submitted = word;
        checked = true;
        answer(false);
    };

    pump();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field wants typing yet";
    ui->ShowSecretEntryPanel();
    EXPECT_TRUE(PauseController::Paused);
    qm::UITextField* field = ui->SecretEntryField.get();
    EXPECT_TRUE(field->isFocused());
    pump();
    EXPECT_TRUE(SDL_IsTextInputActive()) << "on while the field has the focus";

    PushText("qu");
    PushText("ill");
    // Two bytes in UTF-8: the field then holds six characters in seven bytes, and Backspace has to
    // remove both bytes.
    PushText("é");
    pump();
    EXPECT_EQ(field->text(), "quillé");
    PushKey(SDL_SCANCODE_BACKSPACE);
    pump();
    EXPECT_EQ(field->text(), "quill") << "one character, not one byte";
    PushKey(SDL_SCANCODE_ESCAPE); // not the field's: but the menu waits while typing goes on
    pump();
    EXPECT_FALSE(ui->_paused);
    PushKey(SDL_SCANCODE_RETURN);
    pump();
    EXPECT_TRUE(checked);
    EXPECT_EQ(submitted, "quill");
    EXPECT_FALSE(PauseController::Paused) << "the panel lets the game go on";
    pump();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "off again once the field has let go";
    h.StepSeconds(0.6);
    EXPECT_FALSE(ui->SecretWordEntryPanel->gameObject()->activeSelf());
    // With no field focused, Enter is the game's key again.
    PushKey(SDL_SCANCODE_RETURN);
    // Pumped and updated without a game step, so the press is read in the very frame it arrives.
    qm::platform::PumpEvents(h.input(), handlers);
    h.input().Update();
    EXPECT_TRUE(h.input().WasPressedThisFrame(*qm::FindControl("<Keyboard>/enter")));
    MainUIController::SecretEntryCheck = nullptr;
}

} // namespace
