// The secrets as the game's own scenes hold them: the letters of the hidden phrase stand
// where their list (tools/levels/secret_letters.txt) puts them and spell the phrase in
// level order, every level door of a world's room has its room-number sign, and the town
// has its secret word's door, the hidden room behind it and the coffee stairs.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Door.h"
#include "game/level/RoomNumberController.h"
#include "game/level/SecretCoffeeStairs.h"
#include "game/level/SecretEntryController.h"
#include "game/level/SecretLetter.h"
#include "game/player/WizardController.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"

namespace {

// Level name to its letters, from the list.
std::map<std::string, std::string> LetterPlan() {
    std::map<std::string, std::string> plan;
    // The path starts from the fixtures directory, so the working directory does not matter. If
    // the file cannot be opened, the loop below never runs and the plan comes back empty.
    std::ifstream in(std::string(QM_TEST_FIXTURES) + "/../../tools/levels/secret_letters.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string level, letter;
        words >> level >> letter;
        // A level may fill several lines: its letters are joined in file order. That order has to
        // be left to right in the level, because the scene test compares it with the letters
        // sorted by x. Words after the second on a line are ignored.
        plan[level] += letter;
    }
    return plan;
}

TEST(SecretLetterPlan, ReadInLevelOrderSpellsTheSecretWord) {
    std::map<std::string, std::string> plan = LetterPlan();
    ASSERT_FALSE(plan.empty()) << "the list of letters is readable";
    std::string spelled;
    // The order comes from kLevelNames, since the map itself iterates alphabetically by name. A
    // level without letters adds nothing.
    for (size_t i = 0; i < kLevelNames.size(); ++i) {
        auto it = plan.find(std::string(kLevelNames[i]));
        if (it != plan.end()) spelled += it->second;
    }
    std::string phrase;
    // Spaces are dropped and the rest is put in upper case, so a phrase "ab c" is compared as
    // "ABC" and the list must hold capitals. The cast to unsigned char is needed because toupper
    // is undefined for negative char values.
    for (const char* c = SecretEntryController::SECRETWORD; *c; ++c)
        if (*c != ' ') phrase += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    EXPECT_EQ(spelled, phrase);
    // A name in the list that is no level would be passed over by the loop above and show only as
    // a wrong phrase; this check names it.
    for (const auto& [level, letters] : plan)
        EXPECT_TRUE(LevelFromName(level).has_value()) << level << " is a level";
}

TEST(SecretLetterPlan, EveryLevelOfTheGameHoldsTheLettersTheListGivesIt) {
    std::map<std::string, std::string> plan = LetterPlan();
    Harness h(GameContent());
    int placed = 0;
    for (const std::string& scene : GameSceneList()) {
        if (IsMenuScene(scene)) continue;
        ASSERT_TRUE(h.Load(scene)) << scene;
        std::vector<SecretLetter*> letters = h.world().FindObjectsOfType<SecretLetter>(true);
        // Sorted by x so that the letters read left to right, whatever order the world returns
        // them in.
        std::sort(letters.begin(), letters.end(), [](SecretLetter* a, SecretLetter* b) {
            return a->transform().position().x < b->transform().position().x;
        });
        std::string found;
        for (SecretLetter* l : letters) {
            found += l->Letter;
            const qm::SpriteRenderer* r = l->SpriteRenderer.get();
            ASSERT_NE(r, nullptr) << scene;
            ASSERT_NE(r->sprite(), nullptr) << scene << ": the letter " << l->Letter << " has a picture";
            // No frame is stepped after the load, so this is the colour the letter starts with.
            EXPECT_EQ(r->color.a, 0) << scene << ": unseen until touched";
        }
        auto it = plan.find(scene);
        // A scene the list does not mention must hold no letters, so a stray one fails here as
        // well as a missing one.
        EXPECT_EQ(found, it == plan.end() ? "" : it->second) << scene;
        placed += static_cast<int>(letters.size());
    }
    // Without this floor, an empty list and scenes without letters would agree with each other and
    // pass.
    EXPECT_GE(placed, 5) << "the first world's letters are in place";
}

// Each letter stands where a wizard walking the floor of its hollow touches it.
TEST(SecretLetterPlan, AWalkThroughEachHollowLightsItsLetter) {
    std::map<std::string, std::string> plan = LetterPlan();
    Harness h(GameContent());
    for (const auto& [scene, letters] : plan) {
        // The list may name a level that has no scene; it is passed over here.
        if (!h.world().HasScene(scene)) continue;
        SCOPED_TRACE(scene);
        ASSERT_TRUE(h.Load(scene));
        h.StepSeconds(0.3);
        for (SecretLetter* l : h.world().FindObjectsOfType<SecretLetter>()) {
            const qm::Vec3 at = l->transform().position();
            // He starts 1.75 units left of the letter and a little above it, drops for 0.6 s, then
            // walks right through it. The check before the key press shows that the walk, and not
            // the landing, lights the letter.
            h.wizard()->transform().SetPosition({at.x - 1.75f, at.y + 0.25f, 0});
            h.StepSeconds(0.6); // down onto the floor
            ASSERT_FALSE(l->_showning) << "not yet touched";
            h.Press("<Keyboard>/d");
            h.StepSeconds(0.8);
            // Released before the next letter, or he would already be walking while he drops at
            // his new place.
            h.Release("<Keyboard>/d");
            EXPECT_TRUE(l->_showning) << "the letter " << l->Letter;
        }
    }
}

class RoomNumberSigns : public ::testing::TestWithParam<const char*> {};

TEST_P(RoomNumberSigns, EveryLevelDoorOfTheRoomHasItsNumber) {
    Harness h(GameContent());
    ASSERT_TRUE(h.Load(GetParam()));
    int doors = 0;
    for (Door* d : h.world().FindObjectsOfType<Door>()) {
        const int index = RoomNumberController::NumberIndex(d->LeadsTo);
        // The door to the town is no level door, so it needs no sign and is left out of the count.
        if (d->LeadsTo == Levels::Town) continue;
        ++doors;
        qm::Transform* sign = d->transform().Find("RoomNumber");
        ASSERT_NE(sign, nullptr) << NameOfLevel(d->LeadsTo);
        auto* number = sign->gameObject()->GetComponent<RoomNumberController>();
        EXPECT_EQ(number->Level, d->LeadsTo);
        const qm::Sprite* shown = sign->gameObject()->GetComponent<qm::SpriteRenderer>()->sprite();
        ASSERT_NE(shown, nullptr) << NameOfLevel(d->LeadsTo);
        // Sprite names count from 1 and the index from 0: index 0 must show "hidden1".
        EXPECT_EQ(shown->name, "hidden" + std::to_string(index + 1)) << "a new save has found nothing";
    }
    // Also keeps the loop from passing when it finds no doors at all.
    EXPECT_EQ(doors, 10);
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomNumberSigns, ::testing::Values("LevelSelectW01", "LevelSelectW02"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(TownSecrets, TheTownHasTheSecretWordsDoorItsRoomAndTheCoffeeStairs) {
    Harness h(GameContent());
    ASSERT_TRUE(h.Load("Town"));
    SecretEntryController* room = SecretEntryController::Instance.get();
    ASSERT_NE(room, nullptr);
    ASSERT_NE(room->OpenSecretEntryDoor.get(), nullptr) << "the room knows its door";
    Door* door = room->OpenSecretEntryDoor->GetComponent<Door>();
    ASSERT_NE(door, nullptr);
    EXPECT_TRUE(door->SecretWordEntry);
    EXPECT_LT(door->transform().position().x, room->transform().position().x) << "the door before the room";
    ASSERT_NE(SecretCoffeeStairs::Instance.get(), nullptr);
    EXPECT_TRUE(SecretCoffeeStairs::Instance->Stairs->activeInHierarchy());
}

// From the street at the foot of the coffee stairs, walking and jumping up them, the
// wizard comes to the secret word's door.
TEST(TownSecrets, TheCoffeeStairsLeadUpToTheSecretWordsDoor) {
    Harness h(GameContent());
    ASSERT_TRUE(h.Load("Town"));
    h.StepSeconds(0.3);
    Door* door = SecretEntryController::Instance->OpenSecretEntryDoor->GetComponent<Door>();
    const qm::Vec3 foot = SecretCoffeeStairs::Instance->transform().position();
    h.wizard()->transform().SetPosition({foot.x - 2, foot.y + 0.1f, 0});
    h.StepSeconds(0.5);
    h.Press("<Keyboard>/d");
    // Right stays held while he jumps every 0.45 s, for at most eight jumps or about 3.6 s. The
    // loop ends as soon as the door is his closest one, so that he does not walk on past it.
    for (int i = 0; i < 8 && h.wizard()->m_closestDoor.get() != door; ++i) {
        h.Tap("<Keyboard>/w");
        h.StepSeconds(0.45);
    }
    h.Release("<Keyboard>/d");
    EXPECT_EQ(h.wizard()->m_closestDoor.get(), door)
        << "at the door, x " << h.wizard()->transform().position().x;
    // Being closest to the door does not tell how high he stands, so the climb of more than 3.5
    // units from the foot is checked separately.
    EXPECT_GT(h.wizard()->transform().position().y, foot.y + 3.5f) << "up on the old wall's ledge";
}

} // namespace
