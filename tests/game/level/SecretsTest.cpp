// The moor's secrets played in the real game: the secret word at its door in the town
// (typed as a player types it), the hidden room it opens, the room-number signs of the
// level doors, and the letters that light up when the wizard touches them.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITextField.h"
#include "game/audio/SFXController.h"
#include "game/level/Door.h"
#include "game/level/RoomNumberController.h"
#include "game/level/SecretEntryController.h"
#include "game/level/SecretLetter.h"
#include "game/player/WizardController.h"
#include "game/scenery/MaterialsRepo.h"
#include "game/state/LevelManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/PauseController.h"
#include "tests/game/support/Harness.h"

namespace {

// The game's own town (not the small test town), with its secret word's door and the
// hidden room behind it.
HarnessOptions GameScenes(std::unique_ptr<qm::KeyValueStore> store = nullptr) {
    HarnessOptions o;
    // With the fixtures off, the harness loads the scenes the game ships instead of the test ones.
    o.fixtures = false;
    // Ownership passes to the harness, so a test has to fill its store before handing it over.
    o.store = std::move(store);
    return o;
}

class SecretWord : public ::testing::Test {
  protected:
    SecretWord() : h(GameScenes()) {}
    void SetUp() override {
        ASSERT_TRUE(h.Load("Town"));
        controller = SecretEntryController::Instance.get();
        ASSERT_NE(controller, nullptr);
        // With an empty list, none shown and all shown would both be 0, and the counts below would
        // pass without testing anything.
        ASSERT_FALSE(controller->HiddenWizards.empty());
        SFXController::ClearPlayed();
    }
    // The door object stands for the closed room: active means closed, and opening the room
    // switches it off.
    bool DoorShown() const { return controller->OpenSecretEntryDoor->activeSelf(); }
    // A reference that is gone is not counted here but is still part of AllWizards, so a lost
    // wizard makes the two numbers differ.
    int WizardsShown() const {
        int n = 0;
        for (const qm::Ref<qm::GameObject>& w : controller->HiddenWizards)
            if (w && w->activeSelf()) ++n;
        return n;
    }
    int AllWizards() const { return static_cast<int>(controller->HiddenWizards.size()); }
    // Checks a phrase and returns what the callback was told (-1: not called).
    int Check(const std::string& phrase) {
        // The callback writes into this local, so it must run before CheckSecretEntry returns. An
        // answer that came later would be read as -1 and fail both expected values.
        int answered = -1;
        controller->CheckSecretEntry(phrase, [&](bool ok) { answered = ok ? 1 : 0; });
        return answered;
    }

    Harness h;
    SecretEntryController* controller = nullptr;
};

TEST_F(SecretWord, TheRoomIsClosedOnANewSave) {
    EXPECT_FALSE(SecretEntryController::HasOpenedSecret());
    EXPECT_TRUE(DoorShown());
    EXPECT_EQ(WizardsShown(), 0);
}

struct PhraseCase {
    const char* phrase;
    bool opens;
};
// SecretWord is a Test already, so the parameter is added through the interface class.
// TestWithParam would bring in a second Test base.
class Phrases : public SecretWord, public ::testing::WithParamInterface<PhraseCase> {};

TEST_P(Phrases, OnlyThePhraseInAnyCaseOpensTheRoom) {
    const PhraseCase& c = GetParam();
    EXPECT_EQ(Check(c.phrase), c.opens ? 1 : 0);
    // Looking for the key itself goes further than asking whether the secret is open, since a
    // stored 0 would answer no and still leave a mark in the save.
    EXPECT_EQ(qm::Store().HasKey(SecretEntryController::SECRET_KEY), c.opens)
        << "a wrong phrase stores nothing";
    EXPECT_EQ(SecretEntryController::HasOpenedSecret(), c.opens);
    EXPECT_EQ(DoorShown(), !c.opens);
    EXPECT_EQ(WizardsShown(), c.opens ? AllWizards() : 0);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretLetterFound), c.opens ? 1 : 0);
    EXPECT_EQ(controller->ParticleSystem->isPlaying(), c.opens);
}

// Case is ignored but spaces are not: one too many in front, behind or between words fails, and so
// does a phrase without any. Nothing is trimmed before the comparison.
INSTANTIATE_TEST_SUITE_P(Cases, Phrases,
                         ::testing::Values(PhraseCase{"quirky ox jumps by moor", true},
                                           PhraseCase{"QUIRKY OX JUMPS BY MOOR", true},
                                           PhraseCase{"Quirky Ox jUMPS by Moor", true},
                                           PhraseCase{"quirky ox jumps by moor ", false},
                                           PhraseCase{" quirky ox jumps by moor", false},
                                           PhraseCase{"quirky  ox jumps by moor", false},
                                           PhraseCase{"quirky ox jumps by mor", false},
                                           PhraseCase{"quirkyoxjumpsbymoor", false}, PhraseCase{"", false}));

TEST_F(SecretWord, ASecondRightEntryPlaysNothingButShowsTheWizardsAgain) {
    ASSERT_EQ(Check("quirky ox jumps by moor"), 1);
    // Stop ends the emission and Clear drops the sparks still alive, so the system is quiet and
    // playing later could only come from the second entry.
    controller->ParticleSystem->Stop();
    controller->ParticleSystem->Clear();
    // The wizards are hidden by hand to show that a right phrase brings them back even when the
    // secret is already stored. The door is left as the first entry put it.
    for (const qm::Ref<qm::GameObject>& w : controller->HiddenWizards)
        w->SetActive(false);
    SFXController::ClearPlayed();

    EXPECT_EQ(Check("Quirky ox jumps by moor"), 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretLetterFound), 0);
    EXPECT_FALSE(controller->ParticleSystem->isPlaying());
    EXPECT_EQ(WizardsShown(), AllWizards());
    EXPECT_FALSE(DoorShown());
}

TEST(SecretRoom, AnOpenedSecretKeepsTheRoomOpenAtTheNextVisit) {
    auto store = std::make_unique<qm::MemoryStore>();
    // The key is spelled out here and not taken from the constant, so a changed key, which would
    // shut the room in existing saves, fails this test. The value goes in before the harness is
    // made, so it is there when the town loads.
    store->SetInt("SECRET_KEY", 1);
    Harness h(GameScenes(std::move(store)));
    ASSERT_TRUE(h.Load("Town"));
    SecretEntryController* c = SecretEntryController::Instance.get();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->OpenSecretEntryDoor->activeSelf());
    for (const qm::Ref<qm::GameObject>& w : c->HiddenWizards)
        EXPECT_TRUE(w->activeSelf());
}

void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event starts zeroed and at most one byte less than the buffer is copied, so the text
    // stays terminated. SDL's buffer holds 32 bytes, so a longer piece would be cut and a phrase
    // has to be sent in parts.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void PushReturn() {
    // Both the press and the release are sent, so the key isn't left held down for the frames that
    // follow.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = SDL_SCANCODE_RETURN;
        e.key.keysym.sym = SDLK_RETURN;
        SDL_PushEvent(&e);
    }
}

// The whole way as a player goes it: E at the door, the phrase typed in SDL's text
// events (as a keyboard sends it, a few letters at a time), Enter; the panel closes,
// the game goes on, the door is gone and the wizard walks into the room.
TEST_F(SecretWord, ThePhraseTypedAtTheDoorOpensTheRoomAndTheWizardWalksIn) {
    qm::GameObject* doorObject = controller->OpenSecretEntryDoor.get();
    Door* door = doorObject->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    // The rest of the test needs the kind of door that asks for a word and doesn't simply lead on.
    ASSERT_TRUE(door->SecretWordEntry);
    WizardController* w = h.wizard();
    qm::Vec3 at = doorObject->transform().position();
    // He is set down slightly above the door's foot and given 0.3 s to land and to find the door.
    w->transform().SetPosition({at.x, at.y + 0.1f, 0});
    h.StepSeconds(0.3);
    ASSERT_EQ(w->m_closestDoor.get(), door);
    // The wall beside the door keeps him out while the room is closed.
    h.Press("<Keyboard>/d");
    h.StepSeconds(1);
    h.Release("<Keyboard>/d");
    // He stops within 1.6 units of the door. E is tapped from this very spot, so he must still be
    // in the door's reach here.
    EXPECT_LT(w->transform().position().x, at.x + 1.6f) << "the closed room lets no one in";

    // Events that the window or start-up left in SDL's queue would otherwise be pumped together
    // with the typed ones.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    qm::platform::EventHandlers handlers;
    // This ties the handlers to the session. Without it the pumped text would have nowhere to go
    // and the field would stay empty.
    h.session().ConnectTyping(handlers);
    // The events are pumped before the step, so the frame that follows sees what was just typed.
    auto pump = [&] {
        qm::platform::PumpEvents(h.input(), handlers);
        h.Step();
    };
    h.Tap("<Keyboard>/e");
    // The game is paused while the panel opens, so the opening has to run on although play stands
    // still.
    h.StepSeconds(0.6);
    MainUIController* ui = MainUIController::Instance.get();
    ASSERT_TRUE(ui->SecretWordEntryPanel->gameObject()->activeSelf());
    EXPECT_TRUE(PauseController::Paused);
    // Two of the parts have a space at their edge, so a field that trimmed what it receives would
    // run words together. None is near the length of SDL's buffer.
    for (const char* part : {"QUIR", "KY OX ", "JUMPS", " BY M", "OOR"}) {
        PushText(part);
        pump();
    }
    EXPECT_EQ(ui->SecretEntryField->text(), "QUIRKY OX JUMPS BY MOOR") << "the field takes the whole phrase";
    PushReturn();
    pump();
    // Play goes on in the same frame as Enter, while the panel is given another 0.6 s below to
    // close.
    EXPECT_FALSE(PauseController::Paused);
    EXPECT_TRUE(SecretEntryController::HasOpenedSecret());
    EXPECT_FALSE(doorObject->activeSelf());
    EXPECT_EQ(WizardsShown(), AllWizards());
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretLetterFound), 1);
    h.StepSeconds(0.6);
    EXPECT_FALSE(ui->SecretWordEntryPanel->gameObject()->activeSelf());

    const float before = w->transform().position().x;
    h.Press("<Keyboard>/d");
    h.StepSeconds(1.5);
    h.Release("<Keyboard>/d");
    // The larger of the two bounds counts: he must gain 3 units on this walk and also end 3 past
    // the door, well beyond the 1.6 where the wall held him before.
    EXPECT_GT(w->transform().position().x, std::max(before + 3.f, at.x + 3.f)) << "into the open room";
}

// Room-number signs: the digit of the level's number, from the found set once its
// secret is found.
struct NumberCase {
    Levels level;
    // A place in the sets of ten digit pictures, counted from 0, or -1 for a level without a
    // number.
    int index;
};
class RoomNumberIndex : public ::testing::TestWithParam<NumberCase> {};

// The digits 1 to 9 give 0 to 8, and 0 comes last: W02L10 ends in 0 and gives 9. Town ends in a
// letter and gives -1, so a caller has to check before using the result as an index.
TEST_P(RoomNumberIndex, IsTheLastCharacterOfTheLevelsName) {
    EXPECT_EQ(RoomNumberController::NumberIndex(GetParam().level), GetParam().index)
        << NameOfLevel(GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Levels, RoomNumberIndex,
                         ::testing::Values(NumberCase{Levels::W02L01, 0}, NumberCase{Levels::W02L09, 8},
                                           NumberCase{Levels::W02L10, 9}, NumberCase{Levels::W03L04, 3},
                                           NumberCase{Levels::W01L07, 6}, NumberCase{Levels::Town, -1},
                                           NumberCase{Levels::None, -1}));

TEST(RoomNumbers, TheSignShowsTheFoundOrNotFoundDigitOfItsLevel) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    // A second repository is not made if the scene has brought its own.
    if (!MaterialsRepo::Instance) h.world().CreateObject("MaterialsRepo")->AddComponent<MaterialsRepo>();
    MaterialsRepo* repo = MaterialsRepo::Instance.get();
    ASSERT_NE(repo, nullptr);
    ASSERT_EQ(repo->FoundNumbers.size(), 10u);
    ASSERT_EQ(repo->NotFoundNumbers.size(), 10u);
    // The signs are compared by picture name below, which tells found from not found just when the
    // two sets share no name at the same place.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_NE(repo->FoundNumbers[i].name, repo->NotFoundNumbers[i].name) << "two sets for " << i + 1;
    for (PixelLevel& e : LevelManager::Instance->GetAllLevels())
        if (e.LevelName == Levels::W03L10) e.SecretFound = true;
    struct Case {
        Levels level;
        bool found;
        const qm::Sprite* expected;
    };
    // W03L10 is the level marked above and ends in 0, hence place 9. W03L04 is left unfound and
    // has place 3.
    for (Case c : {Case{Levels::W03L10, true, &repo->FoundNumbers[9]},
                   Case{Levels::W03L04, false, &repo->NotFoundNumbers[3]}}) {
        qm::GameObject* go = h.world().Instantiate(qm::Prefab("RoomNumber"), {2, 0, 0});
        auto* sign = go->GetComponent<RoomNumberController>();
        // The level is set after the prefab is made but before the first step, so the sign has it
        // when it picks its picture.
        sign->Level = c.level;
        h.Step();
        EXPECT_EQ(sign->showsFound(), c.found) << NameOfLevel(c.level);
        const qm::Sprite* shown = go->GetComponent<qm::SpriteRenderer>()->sprite();
        ASSERT_NE(shown, nullptr) << NameOfLevel(c.level);
        EXPECT_EQ(shown->name, c.expected->name) << NameOfLevel(c.level);
    }
}

// A letter in the wizard's way: walked into, back out and in again.
TEST(SecretLetters, ALetterLightsOnceWhenTouchedAndBreathesOnAfterwards) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.StepSeconds(0.5);
    WizardController* w = h.wizard();
    qm::Vec3 p = w->transform().position();
    // The letter starts 2.5 units ahead, out of touch, and a little above his feet, where a walk
    // to the right runs into it.
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("SecretLetter"), {p.x + 2.5f, p.y + 0.6f, 0});
    SecretLetter* letter = go->GetComponent<SecretLetter>();
    letter->Letter = "Q";
    letter->TargetColor = {0.5f, 0.8f, 1, 1};
    // The first frame turns the letter's text into the picture of the same name.
    h.Step();
    qm::SpriteRenderer* r = letter->SpriteRenderer.get();
    ASSERT_NE(r->sprite(), nullptr);
    EXPECT_EQ(r->sprite()->name, "Q");
    EXPECT_EQ(r->color.a, 0) << "unseen until touched";
    EXPECT_FLOAT_EQ(r->color.b, 1) << "in its own colour";
    SFXController::ClearPlayed();

    h.Press("<Keyboard>/d");
    h.StepSeconds(0.7);
    h.Release("<Keyboard>/d");
    ASSERT_TRUE(letter->_showning) << "the wizard walked into it";
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretLetterFound), 1);
    ASSERT_NE(letter->Sparkle.get(), nullptr);
    EXPECT_EQ(letter->Sparkle->startColor, letter->TargetColor) << "sparks in the letter's colour";
    h.Press("<Keyboard>/a");
    h.StepSeconds(0.7);
    h.Release("<Keyboard>/a");
    // The first sparks must have died away by now, or the loop below would take them for a second
    // burst.
    ASSERT_FALSE(letter->Sparkle->isPlaying());
    bool sparkedAgain = false;
    h.Press("<Keyboard>/d");
    // These 42 steps last the same 0.7 s as the first walk. The sparks are looked at after each
    // one, since a short burst could be over by the end.
    for (int i = 0; i < 42; ++i) {
        h.Step();
        sparkedAgain = sparkedAgain || letter->Sparkle->isPlaying();
    }
    h.Release("<Keyboard>/d");
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretLetterFound), 1) << "touched twice, heard once";
    EXPECT_FALSE(sparkedAgain) << "and sparked once";

    // Sampled through the pulse: full after the first second, down to 0.6 a second
    // later, full again after another.
    std::vector<float> alphas;
    // The wait lets the first rise from 0 finish, as its low values would spoil the minimum. The
    // 240 samples then cover 4 s, two full pulses of 2 s.
    h.StepSeconds(2.5);
    for (int i = 0; i < 240; ++i) {
        h.Step();
        alphas.push_back(r->color.a);
    }
    float low = 1, high = 0;
    for (float a : alphas) {
        low = std::min(low, a);
        high = std::max(high, a);
    }
    EXPECT_NEAR(low, SecretLetter::kPulseLow, 0.02f);
    EXPECT_NEAR(high, 1, 0.02f);
}

} // namespace
