/*
 * Gives automated play-throughs shortcuts to doors, cheats and checks. The door commands scan the
 * scene's doors, take the first match and pass it to MoveTo, which places this object there
 * without walking or opening anything. Failed searches and checks throw WizardTestError, but
 * GoToTheNormalLevelExit, KillBoss and SetInvincable quietly do nothing when they find no target.
 */
#include "game/devtools/WizardTestHelper.h"

#include <cctype>
#include <regex>

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/BossBase.h"
#include "game/level/Door.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/WizardManager.h"

namespace {
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string LowerName(Levels level) {
    return Lower(NameOfLevel(level));
}

WizardManager& Manager() {
    // Turns a missing manager into a readable test failure instead of a null dereference.
    if (!WizardManager::Instance) throw WizardTestError("No wizard manager in this run");
    return *WizardManager::Instance;
}
} // namespace

WizardTestHelper& WizardTestHelper::On(qm::GameObject& go) {
    // Repeated calls on one object return the same helper.
    if (WizardTestHelper* h = go.GetComponent<WizardTestHelper>()) return *h;
    return *go.AddComponent<WizardTestHelper>();
}

void WizardTestHelper::MoveTo(const qm::GameObject& target) {
    const qm::Vec3 at = target.transform().position();
    qm::Vec3 p = transform().position();
    // Only x and y come from the target; the object keeps its own z.
    transform().SetPosition({at.x, at.y, p.z});
    // Clears the speed he had before the jump, which would otherwise carry him away from the door.
    if (auto* body = gameObject()->GetComponent<qm::Rigidbody2D>()) body->SetVelocity({0, 0});
}

void WizardTestHelper::GoToDoorThatLeadsTo(const std::string& level) {
    for (Door* d : world().FindObjectsOfType<Door>())
        if (LowerName(d->LeadsTo) == level) return MoveTo(*d->gameObject());
    throw WizardTestError("No door found for level: " + level);
}

void WizardTestHelper::GoToDoorThatUnlocks(const std::string& level) {
    for (Door* d : world().FindObjectsOfType<Door>())
        if (LowerName(d->Unlocks) == level) return MoveTo(*d->gameObject());
    throw WizardTestError("No door found that unlocks level: " + level);
}

void WizardTestHelper::GoToTheNormalLevelExit() {
    // Used as a search, so the pattern may sit anywhere in the name: "w02l03" passes, while
    // "levelselectw02" fails because no "l" and digits follow the world number.
    static const std::regex kActionLevel("w0[1-4]l[0,1][0-9]");
    for (Door* d : world().FindObjectsOfType<Door>())
        if (d->Unlocks != Levels::None && std::regex_search(LowerName(d->Unlocks), kActionLevel))
            return MoveTo(*d->gameObject());
}

void WizardTestHelper::KillBoss() {
    // Goes through ApplyDamage rather than removing the boss, so the boss's own handling of damage
    // runs.
    if (BossBase* boss = world().FindObjectOfType<BossBase>()) boss->ApplyDamage(BossDamage);
}

void WizardTestHelper::SetInvincable() {
    // Nothing in this class switches the flag off again.
    if (WizardController* w = WizardController::Instance.get()) w->InTesting = true;
}

void WizardTestHelper::AddCoins() {
    GameDatamanager::AddCoins(CoinsAdded);
}

// The shops' doors are found by their kind: the health and power counters of the merchant's
// wagon and the wardrobe's sixth costume.
void WizardTestHelper::GoToDoorWhere(const char* what, const std::function<bool(const Door&)>& is) {
    // `what` serves only the error text, as in "No health counter in this scene".
    for (Door* d : world().FindObjectsOfType<Door>())
        if (is(*d)) return MoveTo(*d->gameObject());
    throw WizardTestError(std::string("No ") + what + " in this scene");
}

void WizardTestHelper::GoToHealthShop() {
    GoToDoorWhere("health counter", [](const Door& d) { return d.HealthPotion; });
}

void WizardTestHelper::GoToPowerShop() {
    GoToDoorWhere("power counter", [](const Door& d) { return d.DamagePotion; });
}

void WizardTestHelper::GoToCostumeDoor() {
    // The index counts from 0, so 5 is the sixth costume.
    GoToDoorWhere("door of costume 5", [](const Door& d) { return d.Costume && d.CostumeIndex == 5; });
}

void WizardTestHelper::CheckHealthIs2() {
    const int health = Manager().GetHealth();
    // The match is exact: 3 fails just as 1 does.
    if (health != 2) throw WizardTestError("Health should be 2 but is: " + std::to_string(health));
}

void WizardTestHelper::CheckPowerIs2() {
    const int power = Manager().GetDamage();
    if (power != 2) throw WizardTestError("Power should be 2 but is: " + std::to_string(power));
}

void WizardTestHelper::CheckCostumeIs5() {
    const int index = Manager().GetCostumeIndex();
    if (index != 5) throw WizardTestError("Wizard index should be 5 but is: " + std::to_string(index));
}
