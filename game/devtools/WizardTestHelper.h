#pragma once
// Commands for automated play-throughs, on the wizard: move him to a door by where it leads
// or what it unlocks, to the level's normal exit or to the shops' counters and a costume's door; beat the
// boss, make him invincible, add coins; and check his health, power and costume. A command that cannot do
// what it is asked raises a WizardTestError with a message that says why.
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"

class Door;

class WizardTestError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class WizardTestHelper : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WizardTestHelper)
    static constexpr int BossDamage = 9999;
    static constexpr int CoinsAdded = 9999;

    // The helper on an object, added when it has none.
    static WizardTestHelper& On(qm::GameObject& go);

    // `level` is the lower-case name of the level ("levelselectw02").
    void GoToDoorThatLeadsTo(const std::string& level);
    void GoToDoorThatUnlocks(const std::string& level);
    // The first door that unlocks a world's action level (not a room); nothing when none.
    void GoToTheNormalLevelExit();
    void KillBoss();
    void SetInvincable();
    void AddCoins();
    void GoToHealthShop();
    void GoToPowerShop();
    void GoToCostumeDoor();
    void CheckHealthIs2();
    void CheckPowerIs2();
    void CheckCostumeIs5();

  private:
    void MoveTo(const qm::GameObject& target);
    void GoToDoorWhere(const char* what, const std::function<bool(const Door&)>& is);
};
