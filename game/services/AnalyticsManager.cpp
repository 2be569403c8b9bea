/*
 * Turns gameplay moments into named events that all pass through Send, and keeps the player's
 * choice about sharing them in the store. The choice is not checked when an event is sent;
 * ApplyStoredChoice hands it to the engine as a flag instead.
 */
#include "game/services/AnalyticsManager.h"

#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"

void AnalyticsManager::Send(const std::string& name, std::vector<qm::analytics::Param> parameters) {
    qm::analytics::Send({name, std::move(parameters)});
}

void AnalyticsManager::TrackDeath() {
    // Without a current world the event still goes out, with an empty level.
    qm::World* w = qm::World::CurrentOrNull();
    Send("death", {{"level", w ? w->activeSceneName() : std::string()}});
}
void AnalyticsManager::WizardSelected(int index) {
    Send("wizard_selected", {{"index", std::int64_t{index}}});
}
void AnalyticsManager::PotionUsed(const std::string& type) {
    Send("potion_used", {{"type", type}});
}
void AnalyticsManager::TrackSpeedrunStart(const std::string& type) {
    Send("speedrun_start", {{"type", type}});
}
void AnalyticsManager::TrackSpeedrunEnd(const std::string& type, const std::string& time,
                                        const std::string& world, bool success) {
    Send("speedrun_end", {{"type", type}, {"time", time}, {"world", world}, {"success", success}});
}
void AnalyticsManager::TrackEnemyDeath(const std::string& name) {
    Send("enemy_death", {{"name", name}});
}

bool AnalyticsManager::SendingStatistics() {
    // A missing key reads as 0, so only a stored 1 counts as on.
    return qm::Store().GetInt(SEND_STATISTICS_KEY, 0) == 1;
}
void AnalyticsManager::SetSendingStatistics(bool on) {
    qm::Store().SetInt(SEND_STATISTICS_KEY, on ? 1 : 0);
    // Reads the choice back from the store, so the write has to come first.
    ApplyStoredChoice();
}
void AnalyticsManager::ApplyStoredChoice() {
    qm::analytics::SetSharingAllowed(SendingStatistics());
}
