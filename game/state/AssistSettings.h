#pragma once
// The assists of the pause menu: a slower game (50 to 100 % in steps of 10, through the
// clock's time scale, see GameSpeed) and invincibility. Each is stored under its own key;
// a stored value out of range is brought to the nearest end with one error line naming
// the key. Switching either on during a speed run marks the run as assisted.
#include <string>

class AssistSettings {
  public:
    static constexpr int MinGameSpeed = 50, MaxGameSpeed = 100, GameSpeedStep = 10;
    static std::string GameSpeedKey;  // the base game speed in percent
    static std::string InvincibleKey; // 1: the wizard takes no damage

    // Percent, on a step between the ends.
    static int GetGameSpeed();
    // Rounds to the nearest step within the ends, stores it and applies it to the live
    // clock; returns the speed set.
    static int SetGameSpeed(int percent);
    static bool GetInvincible();
    static void SetInvincible(bool on);
    // Either assist is on: the game is slower than full speed, or the wizard invincible.
    static bool AnyOn();
};
