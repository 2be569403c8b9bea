#pragma once
// Gameplay moments reported to the analytics service (engine/analytics), one operation per event. Each
// adds its parameters in a fixed order with their types and hands the event to whatever sinks the session
// installed; nothing waits for an answer.
#include <string>
#include <vector>

#include "engine/analytics/Analytics.h"

class AnalyticsManager {
  public:
    // "death" with the active scene's name as "level".
    static void TrackDeath();
    // "wizard_selected" with the costume's "index" (an integer).
    static void WizardSelected(int index);
    // "enemy_death" with the enemy's cleaned "name".
    static void TrackEnemyDeath(const std::string& name);
    // "potion_used" with the potion bought in the merchant's wagon, "Health" or "Power".
    static void PotionUsed(const std::string& type);
    // "speedrun_start" with the difficulty's name as "type".
    static void TrackSpeedrunStart(const std::string& type);
    // "speedrun_end": the difficulty, the run time as minutes:seconds, the scene it ended in, and
    // whether it was completed (a boolean).
    static void TrackSpeedrunEnd(const std::string& type, const std::string& time, const std::string& world,
                                 bool success);
    static void Send(const std::string& name, std::vector<qm::analytics::Param> parameters = {});

    // The player's "send anonymous play statistics": off until the player turns it on (on the privacy
    // notice or the pause menu's privacy page), kept in the store. While it is off no event leaves the
    // device, whatever address the game was given; turned on, the events from then on are sent.
    static constexpr const char* SEND_STATISTICS_KEY = "SendPlayStatistics";
    static bool SendingStatistics();
    static void SetSendingStatistics(bool on);
    // Lets events leave the device exactly while the stored choice is on: at the start of a run, and
    // after the store was emptied.
    static void ApplyStoredChoice();
};
