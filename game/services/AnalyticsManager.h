#pragma once
// Gameplay events reported to the analytics service. Until a service is wired
// in, events are written to the log and kept for tests.
#include <string>
#include <vector>

class AnalyticsManager {
  public:
    // Parameters in the order they were added (values as text).
    struct Sent {
        std::string name;
        std::vector<std::pair<std::string, std::string>> parameters;
    };

    // "death" with the active scene's name as "level".
    static void TrackDeath();
    static void WizardSelected(int index);
    static void TrackEnemyDeath(const std::string& name);
    // "potion_used" with the potion bought in the merchant's wagon, "Health" or "Power".
    static void PotionUsed(const std::string& type);
    // "speedrun_start" with the difficulty's name as "type".
    static void TrackSpeedrunStart(const std::string& type);
    // "speedrun_end": the difficulty, the run time as minutes:seconds, the scene it ended in, and
    // whether it was completed.
    static void TrackSpeedrunEnd(const std::string& type, const std::string& time, const std::string& world,
                                 bool success);
    static void Send(const std::string& name,
                     std::vector<std::pair<std::string, std::string>> parameters = {});

    static const std::vector<Sent>& SentEvents();
    static void ClearSent();
};
