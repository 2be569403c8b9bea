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
};
